"""Sweeps: variants of one station (a robot's placement, the programmed speed and zone of every
move, or another program text), each run headless on a worker from the station's bytes."""
import itertools
import math
import re

ZONES = ("fine", "z0", "z1", "z5", "z10", "z15", "z20", "z30", "z40", "z50", "z60", "z80", "z100", "z150", "z200")
FIELDS = ("robot", "xyz", "rpy", "speed", "zone", "override", "program", "label")
_MOVE = re.compile(r"^\s*((movej|movel|movec|home|moveabsj)\b|joint\s+\d)", re.IGNORECASE)


def variants(parameters):
    """The list of variants: parameters as given when it is a list of dicts, else every combination of
    a dict of lists, the first key varying slowest."""
    if isinstance(parameters, dict):
        keys = list(parameters)
        for k in keys:
            if not isinstance(parameters[k], (list, tuple)) or not parameters[k]:
                raise ValueError(f"parameter {k!r} needs a non-empty list of values to combine")
        out = [dict(zip(keys, combo)) for combo in itertools.product(*(parameters[k] for k in keys))]
    elif isinstance(parameters, (list, tuple)):
        out = [dict(v) for v in parameters]
    else:
        raise ValueError("parameters are a list of variants (dicts) or a dict of value lists to combine")
    if not out:
        raise ValueError("a sweep needs at least one variant")
    for v in out:
        unknown = sorted(set(v) - set(FIELDS))
        if unknown:
            raise ValueError(f"unknown sweep parameter {unknown[0]!r} (use {', '.join(FIELDS)})")
        _check(v)
    return out


def _check(v):
    for key in ("xyz", "rpy"):
        if key in v:
            vals = v[key]
            if len(vals) != 3 or not all(isinstance(x, (int, float)) and math.isfinite(x) for x in vals):
                raise ValueError(f"{key} needs three finite numbers, got {vals!r}")
    if "speed" in v and not (isinstance(v["speed"], (int, float)) and v["speed"] > 0):
        raise ValueError(f"speed is a TCP speed in mm/s above 0, got {v['speed']!r}")
    if "zone" in v:
        zone_word(v["zone"])
    if "override" in v and not (isinstance(v["override"], (int, float)) and 0.01 <= v["override"] <= 1):
        raise ValueError(f"override is a speed scale 0.01 … 1, got {v['override']!r}")


def zone_word(zone):
    word = f"z{zone:g}" if isinstance(zone, (int, float)) else str(zone).lower()
    if word not in ZONES:
        raise ValueError(f"unknown zone {zone!r} (use {', '.join(ZONES)})")
    return word


def with_moves(text, speed=None, zone=None):
    """The program with every move's speed and zone set: a later option overrides an earlier one, so
    the new ones go after the line's own, before any comment."""
    extra = (f" speed={speed:g}" if speed is not None else "") + (f" {zone_word(zone)}" if zone is not None else "")
    out = []
    for line in text.splitlines(keepends=True):
        body, nl = (line[:-1], "\n") if line.endswith("\n") else (line, "")
        code, hash_, comment = body.partition("#")
        if extra and _MOVE.match(code):
            stripped = code.rstrip()
            code = stripped + extra + code[len(stripped):]
        out.append(code + hash_ + comment + nl)
    return "".join(out)


def apply_variant(station, variant, robot):
    """Changes the station as the variant says; the robot name it changed."""
    name = variant.get("robot", robot)
    if name is None:
        names = station.robots
        if not names:
            raise ValueError("the station has no robot")
        name = names[0]
    if "xyz" in variant or "rpy" in variant:
        xyz, rpy = station.placement(name)
        station.set_placement(name, list(variant.get("xyz", xyz)), list(variant.get("rpy", rpy)))
    text = variant.get("program")
    if text is None and ("speed" in variant or "zone" in variant):
        text = station.programs.get(name)
        if text is None:
            raise ValueError(f"robot {name} has no program whose moves could change")
    if text is not None:
        station.set_program(name, with_moves(text, variant.get("speed"), variant.get("zone")))
    return name


def failure(result, max_time):
    """Why a run does not count, or None: a program that does not compile, a protective stop, or a
    program still running at the end."""
    if result.get("errors"):
        return "does not compile: " + str(result["errors"][0])
    if result.get("stops"):
        return "stopped: " + str(result["stops"][0])
    state = result.get("state")
    if state is not None and state != "finished":
        return f"ended {state}"
    if state is None and result.get("cycle_time", 0) >= max_time:
        return f"did not finish within {max_time:g} s"
    return None


def sweep_task(station_bytes, index, variant, robot, max_time, measure):
    """One variant run: its row of the table, the error in it rather than raised."""
    import vantor

    row = {"index": index}
    row.update((k, v) for k, v in variant.items() if k != "program")
    if "program" in variant:
        row["program"] = "given"
    try:
        station = vantor.Station(station_bytes)
        name = apply_variant(station, variant, robot)
        extra = {"override": float(variant["override"])} if "override" in variant else {}
        result = station.run(robot=variant.get("robot", robot), max_time=max_time, **extra)
        row.update(robot=name, cycle_time=float(result["cycle_time"]), stops=len(result.get("stops") or []))
        row["error"] = failure(result, max_time)
        value = result["cycle_time"] if measure == "cycle_time" else (
            measure(result) if callable(measure) else result[measure])
        row["measure"] = None if row["error"] else float(value)
    except Exception as e:  # one bad variant is a row with its reason, not a lost sweep
        row.update(cycle_time=None, stops=None, error=str(e) or type(e).__name__, measure=None)
    return row


def ranked(rows, maximize=False):
    """Best first; failed variants last, in their order."""
    def key(r):
        m = r["measure"]
        return (m is None, 0 if m is None else (-m if maximize else m), r["index"])
    return sorted(rows, key=key)
