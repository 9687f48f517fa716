"""The studies' command line: a study described by a JSON file whose fields are the study
function's arguments; the table goes to PREFIX.csv, the whole answer to PREFIX.json, a summary to
standard output and progress to standard error."""
import argparse
import csv
import json
import sys
from pathlib import Path

from vantor._cluster import print_progress

REACH_FIELDS = ("robot", "points", "orientations", "rng", "chunk", "heatmap")
SWEEP_FIELDS = ("station", "parameters", "measure", "robot", "max_time", "maximize")


class SpecError(ValueError):
    pass


def _parser():
    p = argparse.ArgumentParser(prog="python3 -m vantor.studies", description="Reachability maps and station sweeps on Dask.")
    p.add_argument("study", choices=("reach", "sweep"))
    p.add_argument("spec", metavar="SPEC.json")
    p.add_argument("--workers", type=int, help="worker processes of the local cluster (default: one per core)")
    p.add_argument("--scheduler", metavar="ADDR", help="a running Dask scheduler, e.g. tcp://host:8786")
    p.add_argument("--out", metavar="PREFIX", required=True, help="writes PREFIX.csv and PREFIX.json")
    return p


def _read_spec(path, fields, study):
    try:
        spec = json.loads(Path(path).read_text(encoding="utf-8"))
    except FileNotFoundError:
        raise SpecError(f"{path}: no such file") from None
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as e:
        raise SpecError(f"{path}: not a JSON study description ({e})") from None
    if not isinstance(spec, dict):
        raise SpecError(f"{path}: a study description is a JSON object")
    unknown = sorted(set(spec) - set(fields))
    if unknown:
        raise SpecError(f"{path}: unknown field {unknown[0]!r} for a {study} study (use {', '.join(fields)})")
    return spec


def _beside(spec_path, value):
    """A path of the description, read from the description's folder when relative."""
    p = Path(value)
    return p if p.is_absolute() else Path(spec_path).resolve().parent / p


def _cell(v):
    if v is None:
        return ""
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, (list, tuple, dict)):
        return json.dumps(v)
    return v


def write_csv(path, rows):
    columns = []
    for r in rows:
        columns += [k for k in r if k not in columns]
    with open(path, "w", newline="", encoding="utf-8") as f:
        w = csv.DictWriter(f, fieldnames=columns)
        w.writeheader()
        for r in rows:
            w.writerow({k: _cell(r.get(k)) for k in columns})


def _reach(args, progress):
    from vantor.studies import reachability

    spec = _read_spec(args.spec, REACH_FIELDS, "reach")
    for need in ("robot", "points"):
        if need not in spec:
            raise SpecError(f"{args.spec}: a reach study needs {need!r}")
    robot = spec["robot"]
    if isinstance(robot, dict) and "path" in robot:
        robot = dict(robot, path=_beside(args.spec, robot["path"]))
        if robot.get("root"):
            robot["root"] = _beside(args.spec, robot["root"])
    elif isinstance(robot, str) and robot.endswith((".urdf", ".xacro", ".xml")):
        robot = _beside(args.spec, robot)
    heatmap = spec.get("heatmap")
    if heatmap in ("png", "html"):
        heatmap = f"{args.out}.{heatmap}"
    elif heatmap:
        heatmap = _beside(args.spec, heatmap)
    result = reachability(robot, spec["points"], spec.get("orientations"), rng=spec.get("rng", 0),
                          chunk=spec.get("chunk"), workers=args.workers, scheduler=args.scheduler, progress=progress,
                          heatmap=heatmap)
    write_csv(f"{args.out}.csv", result.rows())
    Path(f"{args.out}.json").write_text(json.dumps(result.to_json()) + "\n", encoding="utf-8")
    summary = result.summary()
    if heatmap:
        summary["heatmap"] = str(heatmap)
    return summary


def _sweep(args, progress):
    from vantor.studies import sweep

    spec = _read_spec(args.spec, SWEEP_FIELDS, "sweep")
    for need in ("station", "parameters"):
        if need not in spec:
            raise SpecError(f"{args.spec}: a sweep study needs {need!r}")
    rows = sweep(_beside(args.spec, spec["station"]), spec["parameters"], spec.get("measure", "cycle_time"),
                 robot=spec.get("robot"), max_time=spec.get("max_time", 600.0), maximize=bool(spec.get("maximize")),
                 workers=args.workers, scheduler=args.scheduler, progress=progress, as_frame=False)
    write_csv(f"{args.out}.csv", rows)
    Path(f"{args.out}.json").write_text(json.dumps({"study": "sweep", "rows": rows}) + "\n", encoding="utf-8")
    best = rows[0] if rows and rows[0]["measure"] is not None else None
    return {"study": "sweep", "variants": len(rows), "failed": sum(r["error"] is not None for r in rows),
            "best": best}


def main(argv):
    args = _parser().parse_args(argv)
    if args.workers is not None and args.workers < 1:
        print("vantor.studies: --workers needs at least 1", file=sys.stderr)
        return 2
    if Path(f"{args.out}.json").resolve() == Path(args.spec).resolve():
        print(f"vantor.studies: --out {args.out} would write over {args.spec}", file=sys.stderr)
        return 2
    progress = print_progress(sys.stderr, args.study)
    try:
        summary = (_reach if args.study == "reach" else _sweep)(args, progress)
    except (ValueError, TypeError, OSError) as e:
        print(f"vantor.studies: {e}", file=sys.stderr)
        return 1
    summary.update(csv=f"{args.out}.csv", json=f"{args.out}.json")
    print(json.dumps(summary, indent=2))
    return 0
