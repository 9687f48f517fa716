from os import PathLike
from typing import Any, Mapping, Optional, Sequence, Tuple, Union, overload

import numpy as np
from numpy.typing import ArrayLike, NDArray

__version__: str

class Robot:
    """A robot's kinematics and dynamics. Joint vectors have `dofs` entries in `joint_names` order;
    the Jacobian and the dynamics cover the planning group (`group_joints`, the same joints for a
    plain arm). Every method takes one vector/pose or an N-row batch."""

    def __init__(self, path: Union[str, PathLike], root: Optional[str] = None, args: Mapping[str, str] = {}) -> None:
        """A URDF or xacro file; root: the folder files are read from; args: xacro argument values.
        FileNotFoundError for a missing file, RuntimeError with the reader's message for a bad one."""
    @staticmethod
    def builtin(id: str) -> Robot:
        """A built-in robot by its id (as `vantor-cli --builtin` takes it); ValueError for an unknown id."""
    @property
    def name(self) -> str: ...
    @property
    def dofs(self) -> int: ...
    @property
    def joint_names(self) -> list[str]: ...
    @property
    def group_joints(self) -> list[str]: ...
    @property
    def group(self) -> Tuple[str, str]:
        """Base and tip link of the planning group."""
    @property
    def limits(self) -> NDArray[np.float64]:
        """(dofs, 2): lower and upper limit of each joint (rad or m)."""
    @property
    def home(self) -> NDArray[np.float64]:
        """(dofs,): the home joint vector, as the studio has it."""
    @property
    def placement(self) -> Tuple[Tuple[float, float, float], Tuple[float, float, float]]:
        """Where the robot's root stands: xyz (m), rpy (rad)."""
    def fk(self, q: ArrayLike, link: Optional[str] = None) -> NDArray[np.float64]:
        """(4, 4) | (N, 4, 4): the tool-centre frame (or the link's frame) in the world, row-major.
        ValueError for a wrong shape, a value that is not finite or an unknown link."""
    def jacobian(self, q: ArrayLike) -> NDArray[np.float64]:
        """(6, m) | (N, 6, m): rows vx vy vz wx wy wz at the tool-centre point, world frame."""
    def ik(self, pose: ArrayLike, seed: Optional[ArrayLike] = None) -> Tuple[NDArray[np.float64], Union[bool, NDArray[np.bool_]]]:
        """Local inverse kinematics of the planning group from seed (default: home); pose (4, 4) | (N, 4, 4),
        seed (dofs,) | (N, dofs). Answers q (dofs,) | (N, dofs) and ok bool | (N,)."""
    def ik_global(self, pose: ArrayLike, rng: int = 0, seed: Optional[ArrayLike] = None) -> Tuple[NDArray[np.float64], Union[bool, NDArray[np.bool_]]]:
        """As ik, restarting from random seeds drawn from a source seeded with rng for every pose:
        the same rng gives the same answer, in a batch or alone."""
    def rnea(self, q: ArrayLike, qd: ArrayLike, qdd: ArrayLike, gravity: bool = True) -> NDArray[np.float64]:
        """(m,) | (N, m) joint efforts (N·m or N) by Newton–Euler; qd, qdd: (m,) | (N, m)."""
    def mass_matrix(self, q: ArrayLike) -> NDArray[np.float64]:
        """(m, m) | (N, m, m) joint-space mass matrix with the default armature on the diagonal."""

class Station:
    """A station file held as its document. robot(), run() and render() open it in an engine of
    their own; edits (placements, programs) change the document, which to_bytes() answers."""

    def __init__(self, path_or_bytes: Union[str, PathLike, bytes]) -> None:
        """FileNotFoundError for a missing file; ValueError saying what is wrong for a bad station."""
    @property
    def name(self) -> str: ...
    @property
    def robots(self) -> list[str]: ...
    def robot(self, which: Union[int, str] = 0) -> Robot:
        """The station's robot with its placement applied: fk answers world frames."""
    @property
    def scene(self) -> list[dict[str, Any]]: ...
    @property
    def programs(self) -> dict[str, Optional[str]]: ...
    def set_placement(self, robot: Union[int, str], xyz: Sequence[float], rpy: Sequence[float]) -> None: ...
    def placement(self, robot: Union[int, str]) -> Tuple[Tuple[float, float, float], Tuple[float, float, float]]: ...
    def set_program(self, robot: Union[int, str], text: str) -> None: ...
    def to_bytes(self) -> bytes: ...
    def run(self, robot: Union[int, str, None] = None, max_time: float = 600.0, dt: float = 0.0166,
            override: float = 0.5) -> dict[str, Any]:
        """Runs the robot's program (default: the active robot's) as `vantor-cli run --station` does:
        dict(state, cycle_time, stops, errors, log, t (N,), q (N, dofs), tcp (N, 3))."""
    @overload
    def render(self, width: int = 800, height: int = 600, png: bool = False, robot: Union[int, str, None] = None) -> NDArray[np.uint8]: ...
    @overload
    def render(self, width: int, height: int, png: bool, robot: Union[int, str, None] = None) -> Union[bytes, NDArray[np.uint8]]: ...

def compile(text: str) -> list[dict[str, Any]]:
    """The compiler's messages: dict(line (from 1), col (0: not given), severity, message)."""
