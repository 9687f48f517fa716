"""Batch forward kinematics through the module: 100 000 joint vectors of a 6-axis arm in one call.

    PYTHONPATH=build/release/python python3 bench/python/batch_fk.py [N] [REPEATS] [ROBOT_FILE]

Prints the best and median wall time of REPEATS calls (the first call, which starts the worker pool,
is left out) and the time per configuration. The robot is the built-in arm unless a URDF or xacro file
is given.
"""
import statistics
import sys
import time

import numpy as np

import vantor


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    robot = vantor.Robot(sys.argv[3]) if len(sys.argv) > 3 else vantor.Robot.builtin("mx58_2")
    lo, hi = robot.limits[:, 0], robot.limits[:, 1]
    q = lo + (hi - lo) * np.random.default_rng(1).random((n, robot.dofs))
    robot.fk(q[:1000])
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        robot.fk(q)
        times.append(time.perf_counter() - start)
    best, median = min(times), statistics.median(times)
    print(f"batch fk of {n} configurations ({robot.name}, {robot.dofs} dofs): "
          f"best {best * 1e3:.1f} ms, median {median * 1e3:.1f} ms, {best / n * 1e9:.0f} ns each")


if __name__ == "__main__":
    main()
