/*
 * Loads robots from files, built-in definitions or stations and computes their kinematics and
 * dynamics on numpy arrays. Each numeric method follows one path: check the arguments and allocate
 * the result while the GIL is held, take raw pointers, then let eachRange run the loop. Item i
 * writes only its own slice of the output, so ranges need no lock among themselves. The robot's
 * own kinematics serves single calls, and batches borrow copies from KinSpares. An origin travels
 * with every robot so that pickling can send the recipe and rebuild from it.
 */
#include "python/src/py_robot.h"

#include <filesystem>

#include <pybind11/stl.h>

#include "engine/core/error.h"
#include "engine/kin/dynamics.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_load.h"
#include "python/src/parallel.h"
#include "python/src/py_station.h"
#include "tools/cli/robot_input.h"
#include "tools/cli/xacro_input.h"

namespace vantor::py {
namespace {

// Row r, column c of a numpy 4×4 from the engine's column-major matrix, and back.
void putMat(const M4& m, double* out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r * 4 + c] = m.at(r, c);
}
M4 matOf(const double* in) {
  M4 m;
  // Element (1, 2) is read from in[6] and stored in m.m[9]. Values are narrowed to float here, so
  // a target pose has single precision whatever the array held.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[c * 4 + r] = static_cast<float>(in[r * 4 + c]);
  return m;
}

void requireFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload makes a path that cannot be examined count as missing instead of
  // throwing a filesystem error. The Python error has to be set before error_already_set is built,
  // because that exception picks up the pending one.
  if (!std::filesystem::is_regular_file(path, ec)) {
    PyErr_SetString(PyExc_FileNotFoundError, ("no such robot file: " + path).c_str());
    throw pyb::error_already_set();
  }
}

}  // namespace

// Hands out the spare returned last, or builds a new one when none is left. The list therefore
// grows only as far as the number of ranges that ever ran at once. The caller owns the result and
// must pass it to give() to have it reused.
std::unique_ptr<Kin> KinSpares::take() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!spare_.empty()) {
      std::unique_ptr<Kin> k = std::move(spare_.back());
      spare_.pop_back();
      return k;
    }
  }
  // Building happens outside the lock, so several workers can do it at the same time. Group and
  // placement are copied as well as the model; without them a spare would answer for another chain
  // or another base position than the robot's own kinematics.
  const Kin& kin = *rb_->kin;
  auto k = std::make_unique<Kin>(kin.model);
  k->setGroup(kin.group.base, kin.group.tip);
  k->placement = kin.placement;
  return k;
}

// Takes ownership back. The kinematics is not reset, so a later user must not count on its scratch
// or random state.
void KinSpares::give(std::unique_ptr<Kin> kin) {
  std::lock_guard<std::mutex> lock(mutex_);
  spare_.push_back(std::move(kin));
}

template <class Body>
void PyRobot::eachRange(size_t n, bool batch, Body body) const {
  if (!batch) return body(*rb_->kin, size_t{0}, size_t{1});
  // From here on body must not touch Python objects, which is why callers take data pointers
  // before this call. A batch of one row also comes this way, and an empty batch returns without
  // calling body.
  pyb::gil_scoped_release release;
  parallelFor(n, [&](size_t b, size_t e) {
    std::unique_ptr<Kin> own = spares_->take();
    try {
      body(*own, b, e);
    } catch (...) {
      // The copy goes back on failure too, so a bad pose does not cost the next call a rebuild.
      // The rethrown exception reaches parallelFor, which turns it into an Error; a single call
      // lets the original type through.
      spares_->give(std::move(own));
      throw;
    }
    spares_->give(std::move(own));
  });
}

PyRobot PyRobot::fromFile(const std::string& path, const std::optional<std::string>& root,
                          const std::map<std::string, std::string>& args) {
  // Checked ahead of the loaders so that a missing file is a FileNotFoundError in Python. Only the
  // xacro loader receives root and args; for other files they are merely kept in the origin.
  requireFile(path);
  RobotModel model = cli::isXacroFile(path) ? cli::loadXacroRobot(path, root, args).model : cli::loadRobotFile(path);
  return PyRobot(std::make_unique<RobotInstance>(std::make_shared<RobotModel>(std::move(model)), RobotConfig{}),
                 {RobotOrigin::Kind::file, path, root, args, 0});
}

PyRobot PyRobot::builtin(const std::string& id) {
  // An unknown id is answered with the list of known ones, to help with a misspelling.
  const BuiltinDef* def = BUILTIN().byId(id);
  if (!def) {
    std::string known;
    for (const BuiltinDef& d : BUILTIN()) known += (known.empty() ? "" : ", ") + d.id;
    throw pyb::value_error("no built-in robot " + id + " (there are " + known + ")");
  }
  return PyRobot(std::make_unique<RobotInstance>(std::make_shared<RobotModel>(URDF::parse(def->urdf)),
                                                 builtinConfig(*def)),
                 {RobotOrigin::Kind::builtin, id, std::nullopt, {}, 0});
}

PyRobot PyRobot::remake(const RobotOrigin& o) {
  switch (o.kind) {
    case RobotOrigin::Kind::builtin: return builtin(o.source);
    case RobotOrigin::Kind::file: return fromFile(o.source, o.root, o.args);
    case RobotOrigin::Kind::station: break;
  }
  // The station is parsed again from its stored bytes. Going by index finds the same robot even
  // when two in the station share a name.
  return PyStation(o.source).robot(pyb::int_(o.index));
}

pyb::list PyRobot::jointNames() const {
  pyb::list out;
  for (const KinDof& d : rb_->kin->dofs) out.append(d.name);
  return out;
}

pyb::list PyRobot::groupJoints() const {
  pyb::list out;
  // The group stores indices into dofs, so names come out in group order, which may differ from
  // the order of joint_names.
  for (int d : rb_->kin->group.dofs) out.append(rb_->kin->dofs[d].name);
  return out;
}

pyb::tuple PyRobot::group() const { return pyb::make_tuple(rb_->kin->group.base, rb_->kin->group.tip); }

Array PyRobot::limits() const {
  const Kin& k = *rb_->kin;
  Array out({static_cast<pyb::ssize_t>(k.n), pyb::ssize_t{2}});
  double* p = out.mutable_data();
  for (int d = 0; d < k.n; ++d) {
    auto [lo, hi] = k.limits(d);
    p[2 * d] = lo;
    p[2 * d + 1] = hi;
  }
  return out;
}

Array PyRobot::home() const {
  Array out(static_cast<pyb::ssize_t>(rb_->home.size()));
  std::copy(rb_->home.begin(), rb_->home.end(), out.mutable_data());
  return out;
}

pyb::tuple PyRobot::placement() const {
  const Pose& p = rb_->placement;
  return pyb::make_tuple(pyb::make_tuple(p.xyz.x, p.xyz.y, p.xyz.z), pyb::make_tuple(p.rpy.x, p.rpy.y, p.rpy.z));
}

Array PyRobot::fk(const pyb::object& qv, const std::optional<std::string>& link) const {
  const Rows q = rowsOf(qv, rb_->kin->n, "q");
  int li = -1;
  if (link) {
    // Looked up before the loop so that an unknown name stays a ValueError; thrown inside a batch
    // range it would come out as a RuntimeError. li stays -1 when no link is asked for, and the
    // tool centre point is answered instead.
    li = rb_->kin->linkIndex(*link);
    if (li < 0) throw pyb::value_error("no link " + *link + " in " + rb_->name);
  }
  Array out = newArray(q.n, {4, 4}, q.batch);
  double* o = out.mutable_data();
  const M4 tool = rb_->toolMat();
  const size_t n = rb_->kin->n;
  eachRange(q.n, q.batch, [&](const Kin& kin, size_t b, size_t e) {
    Fk f;
    for (size_t i = b; i < e; ++i) {
      kin.fk(std::span<const double>(q.row(i), n), f);
      // A link can exist by name and still have no transform in this result, so has must be tested
      // before L[li] is used.
      if (li >= 0 && !f.has[li]) throw Error("link " + *link + " is not reached from the root");
      putMat(li >= 0 ? f.L[li] : kin.tcpMat(f, tool), o + 16 * i);
    }
  });
  return out;
}

Array PyRobot::jacobian(const pyb::object& qv) const {
  const Rows q = rowsOf(qv, rb_->kin->n, "q");
  const int m = rb_->kin->group.n;
  Array out = newArray(q.n, {6, m}, q.batch);
  double* o = out.mutable_data();
  const M4 tool = rb_->toolMat();
  const size_t n = rb_->kin->n;
  eachRange(q.n, q.batch, [&](const Kin& kin, size_t b, size_t e) {
    Jacobian jac;
    for (size_t i = b; i < e; ++i) {
      kin.jacobian(std::span<const double>(q.row(i), n), tool, jac);
      // J is copied flat, so the (6, m) result relies on it holding 6 × m numbers row by row. With
      // m = 6, the matrix of item 2 starts at offset 72.
      std::copy(jac.J.begin(), jac.J.end(), o + 6 * m * i);
    }
  });
  return out;
}

// Solves each target from a seed and returns the joints with a success flag. The seed may be left
// out (home is used), be one row shared by all poses, or have one row per pose.
pyb::tuple PyRobot::ik(const pyb::object& pose, const pyb::object& seedv, bool global, uint64_t rng) const {
  const Rows targets = rowsOf(pose, 4, "pose", true);
  const size_t n = rb_->kin->n;
  std::optional<Rows> seeds;
  if (!seedv.is_none()) {
    seeds = rowsOf(seedv, n, "seed");
    // Only a batched seed is counted. A seed of shape (1, n) therefore also goes with a single
    // pose.
    if (seeds->batch && seeds->n != targets.n)
      throw pyb::value_error("seed has " + std::to_string(seeds->n) + " rows for " + std::to_string(targets.n) + " poses");
  }
  Array q = newArray(targets.n, {static_cast<pyb::ssize_t>(n)}, targets.batch);
  // An empty shape makes a zero-dimensional array that still holds one element, so oko[0] is valid
  // for a single pose.
  pyb::array_t<bool> ok(targets.batch ? std::vector<pyb::ssize_t>{static_cast<pyb::ssize_t>(targets.n)}
                                      : std::vector<pyb::ssize_t>{});
  double* qo = q.mutable_data();
  bool* oko = ok.mutable_data();
  const M4 tool = rb_->toolMat();
  const std::vector<double>& home = rb_->home;
  eachRange(targets.n, targets.batch, [&](const Kin& kin, size_t b, size_t e) {
    for (size_t i = b; i < e; ++i) {
      std::span<const double> seed = seeds ? std::span<const double>(seeds->row(seeds->batch ? i : 0), n)
                                           : std::span<const double>(home);
      const M4 target = matOf(targets.row(i));
      IkResult r;
      if (global) {
        // Every pose from the same random source state, so a batch answers what single calls do.
        kin.seedRandom(rng);
        r = kin.ikGlobal(target, seed, tool);
      } else {
        r = kin.ik(target, seed, tool);
      }
      // The joints are copied whether or not the solve succeeded, so a row means something as a
      // solution only where ok is true.
      std::copy(r.q.begin(), r.q.end(), qo + n * i);
      oko[i] = r.ok;
    }
  });
  if (!targets.batch) return pyb::make_tuple(q, pyb::bool_(oko[0]));
  return pyb::make_tuple(q, ok);
}

Array PyRobot::rnea(const pyb::object& qv, const pyb::object& qdv, const pyb::object& qddv, bool gravity) const {
  const size_t n = rb_->kin->n;
  const Rows q = rowsOf(qv, n, "q");
  // The dynamics has its own joint count, so q is n wide while qd, qdd and the result are m wide.
  const size_t m = Dyn(*rb_->kin).size();
  // Velocities and accelerations of the planning group's joints (dynamics order), one row or one per q.
  auto rates = [&](const pyb::object& v, const char* what) {
    Rows r = rowsOf(v, m, what);
    // Unlike the seed of ik, one row is not spread over a batch, and the batch flags must agree:
    // qd of shape (1, m) is refused for a q of shape (n,).
    if (r.batch != q.batch || r.n != q.n)
      throw pyb::value_error(std::string(what) + " must have as many rows as q");
    return r;
  };
  const Rows qd = rates(qdv, "qd"), qdd = rates(qddv, "qdd");
  Array out = newArray(q.n, {static_cast<pyb::ssize_t>(m)}, q.batch);
  double* o = out.mutable_data();
  eachRange(q.n, q.batch, [&](const Kin& kin, size_t b, size_t e) {
    // Dyn is tied to the kinematics of this range, so it is made here and not shared. For each
    // item the order is fixed: fk fills f, segments reads f to fill sg, and rnea reads sg.
    Dyn dyn(kin);
    Fk f;
    Segments sg;
    for (size_t i = b; i < e; ++i) {
      kin.fk(std::span<const double>(q.row(i), n), f);
      dyn.segments(f, M4::identity(), sg);
      dyn.rnea(sg, std::span<const double>(qd.row(i), m), std::span<const double>(qdd.row(i), m), gravity,
               std::span<double>(o + m * i, m));
    }
  });
  return out;
}

Array PyRobot::massMatrix(const pyb::object& qv) const {
  const size_t n = rb_->kin->n;
  const Rows q = rowsOf(qv, n, "q");
  const size_t m = Dyn(*rb_->kin).size();
  Array out = newArray(q.n, {static_cast<pyb::ssize_t>(m), static_cast<pyb::ssize_t>(m)}, q.batch);
  double* o = out.mutable_data();
  eachRange(q.n, q.batch, [&](const Kin& kin, size_t b, size_t e) {
    Dyn dyn(kin);
    Fk f;
    Segments sg;
    for (size_t i = b; i < e; ++i) {
      kin.fk(std::span<const double>(q.row(i), n), f);
      dyn.segments(f, M4::identity(), sg);
      // Each item owns m × m numbers: with m = 6, item 2 fills offsets 72 to 107.
      dyn.massMatrix(sg, std::span<double>(o + m * m * i, m * m));
    }
  });
  return out;
}

void bindRobot(pyb::module_& m) {
  using namespace pybind11::literals;
  pyb::class_<PyRobot>(m, "Robot", "A robot's kinematics and dynamics on numpy arrays.")
      .def(pyb::init([](const pyb::object& path, const std::optional<std::string>& root,
                        const std::map<std::string, std::string>& args) {
             // os.fspath takes strings and path objects and raises TypeError for other types, such
             // as a number.
             return PyRobot::fromFile(pyb::str(pyb::module_::import("os").attr("fspath")(path)), root, args);
           }),
           "path"_a, "root"_a = pyb::none(), "args"_a = std::map<std::string, std::string>{})
      .def_static("builtin", &PyRobot::builtin, "id"_a)
      .def_property_readonly("name", &PyRobot::name)
      .def_property_readonly("dofs", &PyRobot::dofs)
      .def_property_readonly("joint_names", &PyRobot::jointNames)
      .def_property_readonly("group_joints", &PyRobot::groupJoints)
      .def_property_readonly("group", &PyRobot::group)
      .def_property_readonly("limits", &PyRobot::limits)
      .def_property_readonly("home", &PyRobot::home)
      .def_property_readonly("placement", &PyRobot::placement)
      .def("fk", &PyRobot::fk, "q"_a, "link"_a = pyb::none())
      .def("jacobian", &PyRobot::jacobian, "q"_a)
      .def(
          "ik", [](const PyRobot& r, const pyb::object& pose, const pyb::object& seed) { return r.ik(pose, seed, false, 0); },
          "pose"_a, "seed"_a = pyb::none())
      .def(
          "ik_global",
          [](const PyRobot& r, const pyb::object& pose, uint64_t rng, const pyb::object& seed) {
            return r.ik(pose, seed, true, rng);
          },
          "pose"_a, "rng"_a = 0, "seed"_a = pyb::none())
      .def("rnea", &PyRobot::rnea, "q"_a, "qd"_a, "qdd"_a, "gravity"_a = true)
      .def("mass_matrix", &PyRobot::massMatrix, "q"_a)
      .def(pyb::pickle(
          [](const PyRobot& r) {
            const RobotOrigin& o = r.origin();
            // The reader below expects these five fields in this order. The kind travels as its
            // number, so reordering the enum would change the meaning of existing pickles. For a
            // file only the path is sent, and the receiving process must be able to read it.
            return pyb::make_tuple(static_cast<int>(o.kind), pyb::bytes(o.source), o.root, o.args, o.index);
          },
          [](const pyb::tuple& t) {
            if (t.size() != 5) throw pyb::value_error("not a pickled vantor.Robot");
            RobotOrigin o{static_cast<RobotOrigin::Kind>(t[0].cast<int>()), t[1].cast<std::string>(),
                          t[2].cast<std::optional<std::string>>(), t[3].cast<std::map<std::string, std::string>>(),
                          t[4].cast<size_t>()};
            return PyRobot::remake(o);
          }))
      .def("__repr__", [](const PyRobot& r) { return "<vantor.Robot " + r.name() + ", " + std::to_string(r.dofs()) + " dofs>"; });
}

}  // namespace vantor::py
