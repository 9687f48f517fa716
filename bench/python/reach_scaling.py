"""Speed-up of a 4 000-point reachability study of the built-in robot on 1, 2, 4 and 8 local workers
(as many of those as the machine has cores). Each cluster is started and its workers have loaded
the robot before the clock starts, so the time is the study's alone.

    PYTHONPATH=build/release/python python3 bench/python/reach_scaling.py [--robot ID] [--repeat N]
"""
import argparse
import json
import os
import time

from distributed import Client, LocalCluster

from vantor.studies import RobotRef, grid, reachability


def warm(client, ref):
    client.run(lambda: ref.load() and None)


def timed(client, ref, points, repeat):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        result = reachability(ref, points, client=client, rng=0)
        best = min(best, time.perf_counter() - start)
    return best, result


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--robot", default="mx58_2", help="built-in robot id")
    p.add_argument("--repeat", type=int, default=2)
    args = p.parse_args()
    ref = RobotRef.builtin(args.robot)
    reach = ref.load()
    home = reach.fk(reach.home)[:3, 3]
    span = max(0.3, float(abs(home).max()) * 1.5)
    points = grid([-span, -span, 0.0], [span, span, span], [20, 20, 10])
    cores = os.cpu_count() or 1
    counts = [n for n in (1, 2, 4, 8) if n <= cores]
    rows, base, first = [], None, None
    for n in counts:
        with LocalCluster(n_workers=n, threads_per_worker=1, processes=True, dashboard_address="127.0.0.1:0") as cluster, \
                Client(cluster) as client:
            warm(client, ref)
            seconds, result = timed(client, ref, points, args.repeat)
        if base is None:
            base, first = seconds, result.ok
        elif not (result.ok == first).all():
            raise SystemExit(f"{n} workers gave another map than 1 worker")
        speedup = base / seconds
        rows.append({"workers": n, "seconds": round(seconds, 3), "speedup": round(speedup, 2),
                     "efficiency": round(speedup / n, 2)})
        print(f"{n} workers: {seconds:.3f} s, speed-up {speedup:.2f} ({100 * speedup / n:.0f} % of linear)", flush=True)
    print(json.dumps({"robot": ref.label, "points": int(points.size // 3), "cores": cores, "runs": rows}, indent=2))


if __name__ == "__main__":
    main()
