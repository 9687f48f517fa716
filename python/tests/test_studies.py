"""Studies on Dask: reachability maps answer what single IK calls do on any number of workers, sweeps
rank the runs vantor-cli run gives, a dead worker loses nothing, and vantor-cli study writes its files."""
import copy
import json
import math
import os
import signal
import subprocess

import numpy as np
import pytest
from distributed import Client, LocalCluster

import vantor
from vantor import studies
from vantor._reach import reach_task, rpy_matrix
from vantor._sweep import variants, with_moves
from conftest import cli, fixture_robot

ROBOT = "mx58_2"
# The built-in robot's TCP at home in the world, for a robot placed at the origin, pointing down.
HOME_XYZ = (-0.398, -0.110, 0.148)
TOOL_DOWN = (math.pi, 0.0, math.pi)
PROGRAM = "movej A speed=300\nmovel B speed=150 z10\nmovel C speed=200\nmovel A speed=100\n"


def station_doc(program=PROGRAM):
    def target(name, dx, dy, dz):
        xyz = [HOME_XYZ[0] + dx, HOME_XYZ[1] + dy, HOME_XYZ[2] + dz]
        return {"name": name, "wobj": "wobj0", "pose": {"xyz": xyz, "rpy": list(TOOL_DOWN)}}

    robot = {"key": "arm", "name": "Arm", "source": {"kind": "builtin", "id": ROBOT},
             "placement": {"xyz": [0, 0, 0], "rpy": [0, 0, 0]},
             "prog": {"text": program, "targets": [target("A", 0, 0, 0.03), target("B", -0.04, -0.03, 0.03),
                                                   target("C", 0.02, 0.04, 0.0)]}}
    return {"meta": {}, "data": {"format": "tolvar-station", "robots": [robot]}}


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address="127.0.0.1:0") as cluster, \
            Client(cluster) as c:
        yield c


def single_calls(robot, points, rotations, rng=0):
    """Whether each (point, rotation) pose is reached, one ik_global call per pose."""
    out = np.zeros((len(points), len(rotations)), dtype=bool)
    for i, p in enumerate(points):
        for j, rot in enumerate(rotations):
            pose = np.eye(4)
            pose[:3, :3], pose[:3, 3] = rot, p
            out[i, j] = bool(robot.ik_global(pose, rng=rng)[1])
    return out


def test_reach_grid_is_the_same_on_one_and_four_workers():
    points = studies.grid([-0.5, -0.5, 0.0], [0.5, 0.5, 0.45], [20, 20, 10])
    maps = []
    for n in (1, 4):
        with LocalCluster(n_workers=n, threads_per_worker=1, processes=True, dashboard_address="127.0.0.1:0") as cluster, \
                Client(cluster) as c:
            maps.append(studies.reachability(ROBOT, points, client=c, rng=0))
    one, four = maps
    assert one.ok.shape == (20, 20, 10, 1)
    assert 0 < one.reachable.sum() < one.reachable.size
    np.testing.assert_array_equal(one.ok, four.ok)


def test_reach_answers_what_single_ik_calls_do_for_every_orientation(client):
    robot = vantor.Robot.builtin(ROBOT)
    points = studies.grid([0.2, -0.2, 0.05], [0.45, 0.2, 0.3], [4, 3, 2])
    rpy = [TOOL_DOWN, (math.pi, 0.0, 0.0), (math.pi / 2, 0.0, 0.0)]
    got = studies.reachability(ROBOT, points, rpy, client=client, rng=3, chunk=5)
    rotations = np.stack([rpy_matrix(r) for r in rpy])
    want = single_calls(robot, points.reshape(-1, 3), rotations, rng=3).reshape(4, 3, 2, 3)
    np.testing.assert_array_equal(got.ok, want)
    assert want.any() and not want.all()
    np.testing.assert_allclose(got.score, want.mean(axis=-1))


@pytest.mark.parametrize("relative", ["ur_description/urdf/ur5e.xacro", "panda_description/urdf/panda.urdf"])
def test_reach_of_a_robot_file_loads_its_package_on_the_workers_from_bytes(client, relative):
    path = fixture_robot(relative)
    points = studies.grid([0.2, -0.3, 0.1], [0.6, 0.3, 0.5], [3, 3, 2])
    down = [(math.pi, 0.0, 0.0)]
    got = studies.reachability(str(path), points, down, client=client)
    want = single_calls(vantor.Robot(str(path)), points.reshape(-1, 3), rpy_matrix(down[0])[None])
    np.testing.assert_array_equal(got.ok, want.reshape(3, 3, 2, 1))
    assert want.any()


def test_a_killed_worker_costs_no_result():
    points = studies.grid([-0.5, -0.5, 0.0], [0.5, 0.5, 0.4], [10, 10, 8])
    ref = studies.RobotRef.builtin(ROBOT)
    robot = vantor.Robot.builtin(ROBOT)
    rotations = np.asarray(robot.fk(robot.home))[:3, :3][None]
    want = reach_task(ref, points.reshape(-1, 3), rotations, 0).reshape(10, 10, 8, 1)
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address="127.0.0.1:0") as cluster, \
            Client(cluster) as c:
        pids = list(c.run(os.getpid).values())
        killed = []

        def kill_one(done, total):
            if not killed:
                os.kill(pids[0], signal.SIGKILL)
                killed.append(pids[0])

        got = studies.reachability(ref, points, client=c, chunk=16, progress=kill_one)
    assert killed
    np.testing.assert_array_equal(got.ok, want)


def placements():
    return [[x / 100, y / 100, 0.0] for x in range(-4, 4) for y in range(-2, 3)]


def test_placement_sweep_ranks_forty_runs_as_vantor_cli_run_times_them(client, tmp_path):
    doc = station_doc()
    rows = studies.sweep(json.dumps(doc).encode(), {"xyz": placements()}, client=client, as_frame=False)
    assert len(rows) == 40
    assert sorted(r["index"] for r in rows) == list(range(40))
    assert all(r["error"] is None for r in rows), [r["error"] for r in rows if r["error"]]
    times = [r["cycle_time"] for r in rows]
    assert times == sorted(times) and times[0] < times[-1]
    for row in (rows[0], rows[17], rows[-1]):
        alone = copy.deepcopy(doc)
        alone["data"]["robots"][0]["placement"]["xyz"] = placements()[row["index"]]
        path = tmp_path / f"placed{row['index']}.station"
        path.write_text(json.dumps(alone))
        run = cli("run", "--station", path)
        assert run["state"] == "finished"
        assert run["cycleTime"] == pytest.approx(row["cycle_time"], abs=1e-9), row


def test_sweep_ranks_speeds_zones_and_programs_and_puts_failures_last(client):
    station = vantor.Station(json.dumps(station_doc()).encode())
    rows = studies.sweep(station, [
        {"speed": 100, "label": "slow"},
        {"speed": 400, "label": "fast"},
        {"speed": 400, "zone": "z20", "label": "fast flying"},
        {"program": "movel Nowhere\n", "label": "broken"},
        {"xyz": [3.0, 0.0, 0.0], "label": "far away"},
        {"override": 1.0, "label": "full override"},
    ], client=client, as_frame=False)
    labels = [r["label"] for r in rows]
    assert labels.index("fast flying") < labels.index("fast") < labels.index("slow")
    assert labels.index("full override") < labels.index("slow")
    assert set(labels[-2:]) == {"broken", "far away"}
    failed = {r["label"]: r for r in rows[-2:]}
    assert failed["broken"]["error"].startswith("does not compile") and failed["broken"]["measure"] is None
    assert failed["far away"]["error"] and failed["far away"]["measure"] is None
    assert all(r["error"] is None for r in rows[:-2])


def test_sweep_answers_a_data_frame_when_pandas_is_there(client):
    pandas = pytest.importorskip("pandas")
    frame = studies.sweep(json.dumps(station_doc()).encode(), {"speed": [100, 300]}, client=client)
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame["speed"]) == [300, 100]


@pytest.mark.parametrize("text, speed, zone, want", [
    ("movel A speed=100 # slow\n", 300, None, "movel A speed=100 speed=300 # slow\n"),
    ("  MoveJ A\nwait 1\n", None, 10, "  MoveJ A z10\nwait 1\n"),
    ("joint 2 = 30\nhome\n", 50, "fine", "joint 2 = 30 speed=50 fine\nhome speed=50 fine\n"),
    ("movel_x = 3\nhomeward = 1\n# movel A\n", 50, "z5", "movel_x = 3\nhomeward = 1\n# movel A\n"),
])
def test_with_moves_sets_every_moves_speed_and_zone(text, speed, zone, want):
    assert with_moves(text, speed, zone) == want


def test_changed_moves_still_compile():
    text = with_moves("var n = 2\nmovec B, C speed=200 fine\nmoveabsj [0, 0, 0, 0, 0, 0]\n", 250, "z15")
    assert not [m for m in vantor.compile(text) if m["severity"] == "error" and "target" not in m["message"]]


@pytest.mark.parametrize("parameters, message", [
    ({"xyz": [[0, 0, 0]], "sped": [1]}, "unknown sweep parameter 'sped'"),
    ([{"zone": "z7"}], "unknown zone 'z7'"),
    ([{"speed": 0}], "speed is a TCP speed"),
    ([{"xyz": [0, 0]}], "xyz needs three finite numbers"),
    ({"speed": []}, "needs a non-empty list"),
    ([], "at least one variant"),
])
def test_bad_sweep_parameters_are_refused(parameters, message):
    with pytest.raises(ValueError, match=message):
        variants(parameters)


def test_a_dict_of_lists_is_every_combination_first_key_slowest():
    assert variants({"speed": [1, 2], "zone": ["fine", "z5"]}) == [
        {"speed": 1, "zone": "fine"}, {"speed": 1, "zone": "z5"}, {"speed": 2, "zone": "fine"}, {"speed": 2, "zone": "z5"}]


def study(*args):
    return subprocess.run([os.environ["VANTOR_CLI"], "study", *map(str, args)], capture_output=True, text=True,
                          timeout=300)


def test_vantor_cli_study_writes_the_table_and_the_answer(tmp_path):
    (tmp_path / "cell.station").write_text(json.dumps(station_doc()))
    (tmp_path / "reach.json").write_text(json.dumps(
        {"robot": ROBOT, "points": {"min": [-0.5, -0.5, 0.0], "max": [0.5, 0.5, 0.4], "shape": [4, 4, 2]},
         "heatmap": "png"}))
    (tmp_path / "sweep.json").write_text(json.dumps(
        {"station": "cell.station", "parameters": {"speed": [100, 400], "zone": ["fine", "z10"]}}))

    r = study("reach", tmp_path / "reach.json", "--workers", 2, "--out", tmp_path / "map")
    assert r.returncode == 0, r.stderr
    assert "reach: 1/" in r.stderr
    answer = json.loads((tmp_path / "map.json").read_text())
    assert answer["shape"] == [4, 4, 2] and np.asarray(answer["score"]).shape == (4, 4, 2)
    assert len((tmp_path / "map.csv").read_text().splitlines()) == 1 + 32
    assert (tmp_path / "map.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert json.loads(r.stdout)["reachable"] == answer["reachable"]

    r = study("sweep", tmp_path / "sweep.json", "--workers", 2, "--out", tmp_path / "table")
    assert r.returncode == 0, r.stderr
    rows = json.loads((tmp_path / "table.json").read_text())["rows"]
    csv_lines = (tmp_path / "table.csv").read_text().splitlines()
    assert len(rows) == 4 and len(csv_lines) == 5
    assert csv_lines[1].split(",")[0] == str(rows[0]["index"])
    assert json.loads(r.stdout)["best"] == rows[0]


def test_vantor_cli_study_runs_on_a_scheduler_it_is_given(client, tmp_path):
    (tmp_path / "cell.station").write_text(json.dumps(station_doc()))
    (tmp_path / "sweep.json").write_text(json.dumps({"station": "cell.station", "parameters": [{"speed": 250}]}))
    r = study("sweep", tmp_path / "sweep.json", "--scheduler", client.scheduler.address, "--out", tmp_path / "t")
    assert r.returncode == 0, r.stderr
    assert json.loads(r.stdout)["best"]["speed"] == 250


@pytest.mark.parametrize("spec, args, code, message", [
    ({"robot": ROBOT, "pointz": []}, ["--out", "x"], 1, "unknown field 'pointz'"),
    ({"points": [[0, 0, 0]]}, ["--out", "x"], 1, "needs 'robot'"),
    ({"robot": ROBOT, "points": [[0, 0]]}, ["--out", "x"], 1, "shape (..., 3)"),
    ({"robot": ROBOT, "points": [[0, 0, 0]]}, [], 2, "missing option --out"),
    ({"robot": ROBOT, "points": [[0, 0, 0]]}, ["--out", "x", "--workers", "0"], 2, "--workers"),
])
def test_vantor_cli_study_refuses_bad_input(tmp_path, spec, args, code, message):
    (tmp_path / "spec.json").write_text(json.dumps(spec))
    r = study("reach", tmp_path / "spec.json", *[tmp_path / a if a == "x" else a for a in args])
    assert r.returncode == code
    assert message in r.stderr
    assert r.stdout == ""
