"""Vantor's engine for scripts and notebooks.

Robots (kinematics and dynamics on numpy arrays), stations (their robots, scene and programs, headless
runs and pictures) and the program compiler. Every call that takes one joint vector or pose also takes
an N-row batch and answers arrays with the leading N; batches run on the engine's worker pool with the
GIL released.
"""
import os as _os

# The built-in robots' meshes: beside the package in a build tree, else as the installed tree has them.
if "VANTOR_ASSETS_DIR" not in _os.environ:
    _here = _os.path.dirname(_os.path.abspath(__file__))
    for _candidate in (_os.path.join(_here, "assets"), _os.path.join(_here, "..", "..", "..", "..", "share", "vantor", "assets")):
        if _os.path.isdir(_os.path.join(_candidate, "meshes")):
            _os.environ["VANTOR_ASSETS_DIR"] = _os.path.realpath(_candidate)
            break

from ._vantor import Robot, Station, compile, __version__  # noqa: E402

__all__ = ["Robot", "Station", "compile", "__version__"]
