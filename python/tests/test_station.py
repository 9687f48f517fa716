"""vantor.Station: reading and editing a station file, runs as vantor-cli runs them, pictures."""
import json
import os

import numpy as np
import pytest

import vantor
from conftest import cli

PROGRAM = "moveabsj [20, -15, 30, 0, 20, 0]\nwait 0.1\nmoveabsj [0, 0, 0, 0, 0, 0]\n"


def station_file(program=PROGRAM):
    return {
        "meta": {},
        "data": {
            "format": "tolvar-station",
            "name": "Cell",
            "robots": [
                {"key": "arm", "name": "Arm", "source": {"kind": "builtin", "id": "mx58_2"}, "prog": {"text": program}},
                {"key": "other", "name": "Other", "source": {"kind": "builtin", "id": "mx58_2"},
                 "placement": {"xyz": [2, 0, 0], "rpy": [0, 0, 0]}, "prog": None},
            ],
        },
    }


@pytest.fixture
def station_path(tmp_path):
    path = tmp_path / "cell.station"
    path.write_text(json.dumps(station_file()))
    return path


def test_reads_robots_programs_and_placements(station_path):
    s = vantor.Station(station_path)
    assert s.name == "Cell"
    assert s.robots == ["Arm", "Other"]
    assert s.programs == {"Arm": PROGRAM, "Other": None}
    assert s.scene == []
    assert s.placement("Other") == ((2.0, 0.0, 0.0), (0.0, 0.0, 0.0))
    # The station's robots carry their placements: their frames are world frames.
    other, arm = s.robot("Other"), s.robot("Arm")
    assert other.placement == ((2.0, 0.0, 0.0), (0.0, 0.0, 0.0))
    np.testing.assert_allclose(other.fk(other.home)[:3, 3], arm.fk(arm.home)[:3, 3] + [2, 0, 0], atol=1e-5)


def test_edits_survive_the_bytes(station_path):
    s = vantor.Station(station_path)
    s.set_placement("Arm", (0.5, -0.25, 0.0), (0.0, 0.0, 1.0))
    s.set_program(1, "wait 0.2\n")
    again = vantor.Station(s.to_bytes())
    assert again.placement(0) == ((0.5, -0.25, 0.0), (0.0, 0.0, 1.0))
    assert again.programs["Other"] == "wait 0.2\n"
    assert again.run(robot="Other")["cycle_time"] == pytest.approx(0.2, abs=0.02)


def test_run_agrees_with_the_cli(station_path):
    r = vantor.Station(station_path).run()
    c = cli("run", "--station", station_path)
    assert r["state"] == c["state"] == "finished"
    assert r["cycle_time"] == c["cycleTime"]
    assert r["stops"] == c["stops"]
    assert [(x["level"], x["msg"]) for x in r["log"]] == [(x["level"], x["msg"]) for x in c["log"]]
    n = len(r["t"])
    assert r["q"].shape == (n, vantor.Robot.builtin("mx58_2").dofs) and r["tcp"].shape == (n, 3)
    assert r["t"][-1] == pytest.approx(r["cycle_time"])
    # The trace passes through the program's joint target (degrees) and comes back.
    arm = r["q"][:, :6]
    assert np.abs(arm - np.radians([20, -15, 30, 0, 20, 0])).max(axis=1).min() < 1e-3
    np.testing.assert_allclose(arm[-1], 0, atol=1e-6)


def test_a_program_that_does_not_compile_reports_its_errors(tmp_path):
    s = vantor.Station(json.dumps(station_file("movel P9\n")).encode())
    r = s.run()
    assert r["state"] != "finished"
    assert any("unknown target" in e for e in r["errors"])
    assert vantor.compile("movel P9\n") == [
        {"line": 1, "col": 0, "severity": "error", "message": 'line 1: unknown target "P9": teach it first'}
    ]
    assert vantor.compile("wait 0.1\n") == []


def test_render_gives_an_image_or_a_png(station_path):
    s = vantor.Station(station_path)
    img = s.render(width=64, height=48)
    assert img.shape == (48, 64, 3) and img.dtype == np.uint8
    assert img.std() > 0  # something is drawn, not a blank frame
    png = s.render(width=64, height=48, png=True)
    assert png[:8] == b"\x89PNG\r\n\x1a\n"


@pytest.mark.parametrize(
    "source, error, words",
    [
        (b"not json", ValueError, "not a Vantor station"),
        (json.dumps({"data": {"format": "other"}}).encode(), ValueError, "not a Vantor station"),
        ("/no/such/cell.station", FileNotFoundError, "/no/such/cell.station"),
    ],
)
def test_bad_stations_raise(source, error, words):
    with pytest.raises(error, match=words):
        vantor.Station(source)


def test_unknown_robots_and_bad_values_raise(station_path):
    s = vantor.Station(station_path)
    for call in (lambda: s.placement("Nobody"), lambda: s.robot(5), lambda: s.set_placement(0, (0, 0), (0, 0, 0)),
                 lambda: s.set_placement(0, (0, float("nan"), 0), (0, 0, 0)), lambda: s.run(max_time=-1)):
        with pytest.raises(ValueError):
            call()


def test_robots_and_stations_travel_by_pickle(station_path, tmp_path):
    """Dask's workers get their robots and stations pickled: each comes back the same."""
    import pickle

    s = vantor.Station(station_path)
    s.set_placement("Other", (1, 1, 0), (0, 0, 0.5))
    urdf = tmp_path / "two.urdf"
    urdf.write_text(
        "<robot name='two'><link name='a'/><link name='b'/><link name='c'/>"
        "<joint name='j1' type='revolute'><parent link='a'/><child link='b'/><axis xyz='0 0 1'/>"
        "<limit lower='-3' upper='3' effort='1' velocity='1'/></joint>"
        "<joint name='j2' type='revolute'><parent link='b'/><child link='c'/><origin xyz='1 0 0'/><axis xyz='0 0 1'/>"
        "<limit lower='-3' upper='3' effort='1' velocity='1'/></joint></robot>")
    for robot in (vantor.Robot.builtin("mx58_2"), s.robot("Other"), vantor.Robot(urdf)):
        again = pickle.loads(pickle.dumps(robot))
        assert again.name == robot.name and again.placement == robot.placement
        np.testing.assert_array_equal(again.fk(robot.home), robot.fk(robot.home))
    again = pickle.loads(pickle.dumps(s))
    assert again.to_bytes() == s.to_bytes()
