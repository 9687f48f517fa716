"""How a study names its robot so that a worker in another process, maybe on another machine, can
load the same one: a built-in id, or a robot file with the files of its package carried as bytes
(workers share no disk with the client). Each worker process loads a given robot once."""
import atexit
import hashlib
import os
import pickle
import shutil
import tempfile
from pathlib import Path

# A package this large is more likely a wrong folder (a home directory) than a robot.
_MAX_PACKAGE_BYTES = 256 * 1024 * 1024

_loaded = {}
_unpacked = []


class RobotRef:
    """A picklable recipe for a vantor.Robot. Build one with builtin(), files() or robot_ref()."""

    def __init__(self, kind, payload, label):
        self.kind = kind
        self.payload = payload
        self.label = label
        data = pickle.dumps((kind, payload))
        self.key = hashlib.sha1(data).hexdigest()
        self.size = len(data)

    @staticmethod
    def builtin(robot_id):
        return RobotRef("builtin", str(robot_id), str(robot_id))

    @staticmethod
    def files(path, root=None, args=None):
        """The robot file at path, with every file under root packed: by default its ROS package (the
        nearest folder up from it with a package.xml), else the file's folder. A robot that reads
        files of other packages names the folder that holds them all as root."""
        path = Path(path).resolve()
        if not path.is_file():
            raise FileNotFoundError(f"{path}: no such robot file")
        top = Path(root).resolve() if root else _package_of(path)
        if not top.is_dir():
            raise FileNotFoundError(f"{top}: no such folder")
        base = Path(os.path.commonpath([top, path.parent]))
        files, total = {}, 0
        for folder, dirs, names in os.walk(base):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(names):
                full = Path(folder) / name
                data = full.read_bytes()
                total += len(data)
                if total > _MAX_PACKAGE_BYTES:
                    raise ValueError(f"{base}: the robot package is larger than 256 MiB; name its own folder as root")
                files[full.relative_to(base).as_posix()] = data
        payload = {
            "files": files,
            "entry": path.relative_to(base).as_posix(),
            "root": top.relative_to(base).as_posix() if root else None,
            "args": {str(k): str(v) for k, v in (args or {}).items()},
        }
        return RobotRef("files", payload, path.name)

    def load(self):
        """The robot, loaded once per process."""
        robot = _loaded.get(self.key)
        if robot is None:
            robot = _loaded[self.key] = self._load()
        return robot

    def _load(self):
        import vantor

        if self.kind == "builtin":
            return vantor.Robot.builtin(self.payload)
        if self.kind == "pickled":
            return pickle.loads(self.payload)
        folder = Path(tempfile.mkdtemp(prefix="vantor-robot-"))
        _unpacked.append(folder)
        for rel, data in self.payload["files"].items():
            target = folder / rel
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
        root = self.payload["root"]
        return vantor.Robot(str(folder / self.payload["entry"]), root=str(folder / root) if root is not None else None,
                            args=self.payload["args"])


def _package_of(path):
    for folder in path.parents:
        if (folder / "package.xml").is_file():
            return folder
    return path.parent


def robot_ref(robot):
    """A RobotRef for what a study was given: a RobotRef, a built-in id, a robot file's path, a dict
    {"builtin": id} or {"path": file, "root": folder, "args": {...}}, or a robot object that pickles."""
    if isinstance(robot, RobotRef):
        return robot
    if isinstance(robot, dict):
        if "builtin" in robot:
            return RobotRef.builtin(robot["builtin"])
        if "path" in robot:
            return RobotRef.files(robot["path"], robot.get("root"), robot.get("args"))
        raise ValueError('a robot is {"builtin": ID} or {"path": FILE, "root": FOLDER, "args": {...}}')
    if isinstance(robot, os.PathLike):
        return RobotRef.files(robot)
    if isinstance(robot, str):
        if robot.endswith((".urdf", ".xacro", ".xml")) or os.sep in robot:
            return RobotRef.files(robot)
        return RobotRef.builtin(robot)
    try:
        data = pickle.dumps(robot)
    except Exception as e:
        raise TypeError("a loaded Robot cannot travel to other processes: give the study its built-in id "
                        "or its file path instead") from e
    return RobotRef("pickled", data, getattr(robot, "name", "robot"))


@atexit.register
def _remove_unpacked():
    for folder in _unpacked:
        shutil.rmtree(folder, ignore_errors=True)
