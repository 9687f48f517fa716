"""vantor.Robot: the same numbers as vantor-cli, batches equal to single calls, clear errors."""
import json

import numpy as np
import pytest

import vantor
from conftest import cli, fixture_robot

ARMS = [("ur_description/urdf/ur5e.xacro"), ("panda_description/urdf/panda.urdf")]


def mat_of_cli(m16):
    """The CLI's column-major 16 numbers as a row-major 4×4."""
    return np.array(m16, dtype=float).reshape(4, 4).T


@pytest.mark.parametrize("relative", ARMS)
def test_agrees_with_the_cli(relative, tmp_path):
    path = fixture_robot(relative)
    r = vantor.Robot(path)
    rng = np.random.default_rng(3)
    lo, hi = r.limits[:, 0], r.limits[:, 1]
    qs = lo + (hi - lo) * rng.uniform(0.2, 0.8, size=(3, r.dofs))
    qfile = tmp_path / "q.json"
    qfile.write_text(json.dumps(qs.tolist()))

    fk = cli("fk", path, "--q-file", qfile)
    np.testing.assert_allclose(r.fk(qs), [mat_of_cli(x["tcp"]) for x in fk], atol=1e-9)
    jac = cli("jac", path, "--q-file", qfile)
    m = len(r.group_joints)
    np.testing.assert_allclose(r.jacobian(qs), [np.reshape(x["J"], (6, m)) for x in jac], atol=1e-9)
    mass = cli("mass", path, "--q-file", qfile)
    np.testing.assert_allclose(r.mass_matrix(qs), [np.reshape(x["M"], (m, m)) for x in mass], atol=1e-9)

    qd, qdd = np.linspace(-0.5, 0.5, m), np.linspace(1.0, -1.0, m)
    rnea = cli("rnea", path, "--q-file", qfile, "--qd", json.dumps(qd.tolist()), "--qdd", json.dumps(qdd.tolist()))
    np.testing.assert_allclose(r.rnea(qs, np.tile(qd, (3, 1)), np.tile(qdd, (3, 1))), [x["tau"] for x in rnea], atol=1e-9)

    # Inverse kinematics back to the frames the CLI computed, from home as the CLI seeds it.
    targets = [x["tcp"] for x in fk]
    tfile = tmp_path / "targets.json"
    tfile.write_text(json.dumps(targets))
    ik = cli("ik", path, "--target-file", tfile)
    q, ok = r.ik(np.array([mat_of_cli(t) for t in targets]))
    np.testing.assert_allclose(q, [x["q"] for x in ik], atol=1e-9)
    assert list(ok) == [x["ok"] for x in ik]
    # Global restarts from the same random source seed.
    g = cli("ik", path, "--target", json.dumps(targets[1]), "--global", "--rng", 7)
    qg, okg = r.ik_global(mat_of_cli(targets[1]), rng=7)
    np.testing.assert_allclose(qg, g["q"], atol=1e-9)
    assert okg == g["ok"]


def test_batches_answer_what_single_calls_do():
    r = vantor.Robot.builtin("mx58_2")
    lo, hi = r.limits[:, 0], r.limits[:, 1]
    # Enough rows to be split over the worker pool.
    qs = lo + (hi - lo) * np.random.default_rng(5).uniform(0.25, 0.75, size=(150, r.dofs))
    m = len(r.group_joints)
    qd = np.random.default_rng(6).normal(size=(150, m))

    T = r.fk(qs)
    assert T.shape == (150, 4, 4)
    J, M, tau = r.jacobian(qs), r.mass_matrix(qs), r.rnea(qs, qd, qd)
    for i in (0, 77, 149):
        np.testing.assert_array_equal(T[i], r.fk(qs[i]))
        np.testing.assert_array_equal(J[i], r.jacobian(qs[i]))
        np.testing.assert_array_equal(M[i], r.mass_matrix(qs[i]))
        np.testing.assert_array_equal(tau[i], r.rnea(qs[i], qd[i], qd[i]))

    q, ok = r.ik(T)
    assert q.shape == (150, r.dofs) and ok.shape == (150,) and ok.dtype == bool
    for i in (0, 149):
        qi, oki = r.ik(T[i])
        np.testing.assert_array_equal(q[i], qi)
        assert oki == ok[i]

    # Global restarts from a fixed random source: the same answer in a batch, alone and again.
    poses = T[:70]
    qg, okg = r.ik_global(poses, rng=11)
    assert okg.all()
    np.testing.assert_array_equal(qg, r.ik_global(poses, rng=11)[0])
    for i in (3, 69):
        qi, oki = r.ik_global(poses[i], rng=11)
        np.testing.assert_array_equal(qg[i], qi)
    np.testing.assert_allclose(r.fk(qg)[:, :3, 3], poses[:, :3, 3], atol=1e-4)


def test_a_link_frame_includes_the_robots_placement():
    r = vantor.Robot.builtin("mx58_2")
    assert r.dofs == len(r.joint_names) == r.home.shape[0]
    assert r.limits.shape == (r.dofs, 2) and (r.limits[:, 0] < r.limits[:, 1]).all()
    (x, y, z), (_, _, yaw) = r.placement
    c, s = np.cos(yaw), np.sin(yaw)
    placed = np.array([[c, -s, 0, x], [s, c, 0, y], [0, 0, 1, z], [0, 0, 0, 1]])
    np.testing.assert_allclose(r.fk(r.home, link=r.group[0]), placed, atol=1e-6)


@pytest.mark.parametrize(
    "call, error, words",
    [
        (lambda r: r.fk(np.zeros(r.dofs + 1)), ValueError, "shape"),
        (lambda r: r.fk(np.zeros((3, 2))), ValueError, "shape"),
        (lambda r: r.fk([[0.0] * r.dofs] * 2 + [[0.0]]), ValueError, "array"),
        (lambda r: r.fk(np.full(r.dofs, np.nan)), ValueError, "finite"),
        (lambda r: r.jacobian(np.vstack([np.zeros(r.dofs), np.full(r.dofs, np.inf)])), ValueError, "entry 1"),
        (lambda r: r.ik(np.eye(3)), ValueError, "shape"),
        (lambda r: r.ik(np.eye(4), seed=np.zeros((2, r.dofs))), ValueError, "rows"),
        (lambda r: r.rnea(np.zeros((4, r.dofs)), np.zeros((3, 6)), np.zeros((4, 6))), ValueError, "rows"),
        (lambda r: r.fk(np.zeros(r.dofs), link="no_such_link"), ValueError, "no_such_link"),
        (lambda r: r.fk("abc"), ValueError, "numbers"),
        (lambda r: vantor.Robot("/no/such/robot.urdf"), FileNotFoundError, "/no/such/robot.urdf"),
        (lambda r: vantor.Robot.builtin("nope"), ValueError, "nope"),
    ],
)
def test_bad_input_raises_a_clear_error(call, error, words):
    r = vantor.Robot.builtin("mx58_2")
    with pytest.raises(error, match=words):
        call(r)


def test_a_broken_robot_file_raises_the_readers_message(tmp_path):
    bad = tmp_path / "bad.urdf"
    bad.write_text("<robot name='x'><link name='a'/><joint name='j' type='revolute'><parent link='a'/>")
    with pytest.raises(RuntimeError) as info:
        vantor.Robot(str(bad))
    assert str(info.value)
