"""Batch studies on Dask's distributed scheduler: reachability maps and station sweeps.

Each study is split into tasks for a distributed.Client: by default a LocalCluster of worker
processes on this machine, or the client / scheduler address given. Workers import vantor
themselves and get stations as bytes, so they need no disk in common with the caller. A task whose
worker dies is run again on another one.

    python3 -m vantor.studies reach|sweep SPEC.json [--workers N] [--scheduler ADDR] --out PREFIX
"""
import math
import os
from pathlib import Path

import numpy as np

from vantor._cluster import default_workers, run_tasks, shipped, study_client
from vantor._reach import ReachMap, as_points, as_rotations, grid, reach_task
from vantor._robot_ref import RobotRef, robot_ref
from vantor._sweep import ranked, sweep_task, variants, with_moves

__all__ = ["reachability", "sweep", "grid", "RobotRef", "ReachMap", "with_moves"]


def _task_points(total, workers, chunk):
    """Which points each task takes: every T-th one, so that each task has its share of the costly
    unreachable points wherever they lie, and no task is the last one left running."""
    if chunk is None:
        chunk = max(1, min(256, math.ceil(total / (8 * max(1, workers)))))
    tasks = math.ceil(total / max(1, int(chunk)))
    return [np.arange(k, total, tasks) for k in range(tasks)]


def _worker_count(client, made_here, workers):
    if made_here:
        return int(workers or default_workers())
    return max(1, len(client.scheduler_info().get("workers", {})))


def reachability(robot, points, orientations=None, client=None, *, rng=0, chunk=None, workers=None,
                 scheduler=None, progress=None, heatmap=None):
    """Which points the robot's TCP reaches in which orientations.

    robot: a built-in id, a robot file path, {"builtin": id}, {"path", "root", "args"}, a RobotRef,
    or a loaded vantor.Robot (pickled: one made from a file then needs that file on the workers, where
    a path carries the file's package to them).
    points: an array (..., 3) in metres in the robot's base frame, or a grid {"min", "max", "shape"};
    the answer keeps its leading shape. orientations: roll-pitch-yaw rows (M, 3), rotations
    (M, 3, 3) or poses (M, 4, 4); the TCP's orientation at home when None. rng seeds global IK, so
    the same study gives the same map on any number of workers. chunk: points per task.
    heatmap: a .png or .html path to draw the map to. Returns a ReachMap."""
    ref = robot_ref(robot)
    pts = as_points(points)
    rotations = as_rotations(orientations, ref.load())
    flat = pts.reshape(-1, 3)
    with study_client(client, scheduler, workers) as c:
        tasks = _task_points(len(flat), _worker_count(c, client is None and not scheduler, workers), chunk)
        robot_arg = shipped(c, ref, ref.size)
        parts = run_tasks(c, reach_task, [(robot_arg, flat[idx], rotations, int(rng)) for idx in tasks], progress,
                          name="reach")
    ok = np.empty((len(flat), len(rotations)), dtype=bool)
    for idx, part in zip(tasks, parts):
        ok[idx] = part
    ok = ok.reshape(pts.shape[:-1] + (len(rotations),))
    result = ReachMap(ref.label, pts, rotations, ok)
    if heatmap:
        result.heatmap(heatmap)
    return result


def _station_bytes(station):
    if isinstance(station, (bytes, bytearray)):
        return bytes(station)
    if isinstance(station, (str, os.PathLike)):
        path = Path(station)
        if not path.is_file():
            raise FileNotFoundError(f"{path}: no such station file")
        return path.read_bytes()
    if hasattr(station, "to_bytes"):
        return station.to_bytes()
    raise TypeError("a station is a vantor.Station, a station file's path or its bytes")


def _table(rows, as_frame):
    if as_frame is False:
        return rows
    try:
        import pandas
    except ImportError:
        if as_frame:
            raise
        return rows
    return pandas.DataFrame(rows)


def sweep(station, parameters, measure="cycle_time", client=None, *, robot=None, max_time=600.0, maximize=False,
          workers=None, scheduler=None, progress=None, as_frame=None):
    """Runs every variant of a station and ranks them, best first.

    station: a vantor.Station, a station file's path or its bytes. parameters: a list of variants or
    a dict of value lists whose every combination is a variant. A variant's fields: xyz and rpy (the
    robot's placement, metres and radians; the one not given stays), speed (mm/s for every move),
    zone (fine, z0 … z200, for every move), override (the run's speed scale, 0.01 … 1), program (a
    new program text), robot (whose placement and program change; default the robot argument, else
    the first robot), label (kept in the row). measure: "cycle_time", another key of the run's
    answer, or a function of it; lower is better unless maximize. A run that does not compile, has a
    protective stop or does not finish within max_time seconds has its reason in "error" and ranks
    last. Returns a pandas DataFrame when pandas is installed (unless as_frame=False), else a list
    of dicts; "index" is the variant's place in parameters."""
    data = _station_bytes(station)
    todo = variants(parameters)
    with study_client(client, scheduler, workers) as c:
        station_arg = shipped(c, data, len(data))
        calls = [(station_arg, i, v, robot, float(max_time), measure) for i, v in enumerate(todo)]
        rows = run_tasks(c, sweep_task, calls, progress, name="sweep")
    return _table(ranked(rows, maximize), as_frame)


if __name__ == "__main__":
    import sys

    from vantor._study_cli import main

    sys.exit(main(sys.argv[1:]))
