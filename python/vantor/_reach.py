"""Reachability maps: which points a robot's TCP reaches in which orientations, by global IK with a
fixed random source, so the map is the same however the points are split between workers."""
import numpy as np

# Below the module's threshold for its thread pool: a task stays on its worker's one core.
_IK_BATCH = 32


def grid(lo, hi, shape):
    """Points of a regular grid from corner lo to corner hi, shape (nx, ny, nz, 3)."""
    lo, hi = np.asarray(lo, float), np.asarray(hi, float)
    shape = tuple(int(n) for n in shape)
    if lo.shape != (3,) or hi.shape != (3,) or len(shape) != 3 or min(shape) < 1:
        raise ValueError("a grid is min [x, y, z], max [x, y, z] and shape [nx, ny, nz] with counts of at least 1")
    axes = [np.linspace(lo[i], hi[i], shape[i]) for i in range(3)]
    return np.stack(np.meshgrid(*axes, indexing="ij"), axis=-1)


def as_points(points):
    """An array (..., 3) of points from an array, a list or a grid {"min", "max", "shape"}."""
    if isinstance(points, dict):
        if not {"min", "max", "shape"} <= set(points):
            raise ValueError('a grid of points is {"min": [x, y, z], "max": [x, y, z], "shape": [nx, ny, nz]}')
        return grid(points["min"], points["max"], points["shape"])
    pts = np.asarray(points, dtype=float)
    if pts.ndim < 1 or pts.shape[-1] != 3 or pts.size == 0:
        raise ValueError(f"points must be an array of shape (..., 3), got {pts.shape}")
    if not np.isfinite(pts).all():
        raise ValueError("points must be finite numbers")
    return pts


def rpy_matrix(rpy):
    """Rotation of roll, pitch and yaw about the fixed x, y and z axes: Rz(yaw) Ry(pitch) Rx(roll)."""
    r, p, y = rpy
    cr, sr, cp, sp, cy, sy = np.cos(r), np.sin(r), np.cos(p), np.sin(p), np.cos(y), np.sin(y)
    return np.array([[cy * cp, cy * sp * sr - sy * cr, cy * sp * cr + sy * sr],
                     [sy * cp, sy * sp * sr + cy * cr, sy * sp * cr - cy * sr],
                     [-sp, cp * sr, cp * cr]])


def as_rotations(orientations, robot):
    """Rotations (M, 3, 3) from rotation matrices, poses (their rotation) or roll-pitch-yaw rows; the
    TCP's orientation at the robot's home when none are given. A 3 x 3 array is three roll-pitch-yaw
    rows: one rotation matrix is given as a list of one."""
    if orientations is None:
        return np.asarray(robot.fk(robot.home), float)[:3, :3][None]
    o = np.asarray(orientations, dtype=float)
    if o.shape in ((3,), (4, 4)):
        o = o[None]
    if not np.isfinite(o).all():
        raise ValueError("orientations must be finite numbers")
    if o.ndim == 2 and o.shape[1] == 3:
        return np.stack([rpy_matrix(row) for row in o])
    if o.ndim == 3 and o.shape[1:] in ((3, 3), (4, 4)):
        return o[:, :3, :3].copy()
    raise ValueError(f"orientations must be roll-pitch-yaw rows (M, 3), rotations (M, 3, 3) or poses (M, 4, 4), got {o.shape}")


def reach_task(ref, points, rotations, rng):
    """For each point and rotation, whether global IK reaches that pose: bool (len(points), M)."""
    robot = ref.load()
    m = len(rotations)
    poses = np.tile(np.eye(4), (len(points) * m, 1, 1))
    poses[:, :3, :3] = np.tile(rotations, (len(points), 1, 1))
    poses[:, :3, 3] = np.repeat(points, m, axis=0)
    ok = np.empty(len(poses), dtype=bool)
    for start in range(0, len(poses), _IK_BATCH):
        _, hit = robot.ik_global(poses[start:start + _IK_BATCH], rng=rng)
        ok[start:start + _IK_BATCH] = hit
    return ok.reshape(len(points), m)


class ReachMap:
    """A reachability study's answer. ok[..., j] tells whether the point reaches orientation j; score
    is the fraction of orientations reached, reachable whether every one is."""

    def __init__(self, robot, points, rotations, ok):
        self.robot = robot
        self.points = points
        self.rotations = rotations
        self.ok = ok

    @property
    def shape(self):
        return self.points.shape[:-1]

    @property
    def score(self):
        return self.ok.mean(axis=-1)

    @property
    def reachable(self):
        return self.ok.all(axis=-1)

    def rows(self):
        """One dict per point, in the points' order."""
        flat, score, every = self.points.reshape(-1, 3), self.score.reshape(-1), self.reachable.reshape(-1)
        return [{"index": i, "x": float(p[0]), "y": float(p[1]), "z": float(p[2]), "score": float(s), "reachable": bool(r)}
                for i, (p, s, r) in enumerate(zip(flat, score, every))]

    def summary(self):
        return {"study": "reach", "robot": self.robot, "shape": list(self.shape), "points": int(self.score.size),
                "orientations": len(self.rotations), "reachable": int(self.reachable.sum()),
                "reached_somehow": int((self.score > 0).sum())}

    def to_json(self):
        return dict(self.summary(), score=self.score.tolist(), reachable_grid=self.reachable.tolist())

    def heatmap(self, path):
        """Writes the map as a PNG picture or, for a .html path, a page holding it."""
        from vantor._heatmap import write_heatmap
        return write_heatmap(self, path)
