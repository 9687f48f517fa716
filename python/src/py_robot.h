#pragma once
// vantor.Robot: one robot's kinematics and dynamics on numpy arrays. A robot is held as an engine
// RobotInstance without meshes; batch calls give every worker its own copy of the kinematics,
// whose scratch buffers make one Kin single-threaded.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/robot/robot_instance.h"
#include "python/src/arrays.h"

namespace vantor::py {

// How a robot was made, so that a copy can be made again in another process (pickling, which Dask's
// workers need): a built-in id, a file with its root and xacro arguments, or a station's bytes and
// the robot's index in it.
struct RobotOrigin {
  enum class Kind { builtin, file, station } kind = Kind::builtin;
  std::string source;  // id, path or station bytes
  std::optional<std::string> root;
  std::map<std::string, std::string> args;
  size_t index = 0;
};

// Copies of a robot's kinematics for the pool's workers, kept between calls: building one costs
// as much as a few hundred forward kinematics.
class KinSpares {
public:
  explicit KinSpares(std::shared_ptr<const RobotInstance> rb) : rb_(std::move(rb)) {}
  std::unique_ptr<Kin> take();
  void give(std::unique_ptr<Kin> kin);

private:
  std::shared_ptr<const RobotInstance> rb_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Kin>> spare_;
};

class PyRobot {
public:
  PyRobot(std::unique_ptr<RobotInstance> rb, RobotOrigin origin)
      : rb_(std::move(rb)), spares_(std::make_shared<KinSpares>(rb_)), origin_(std::move(origin)) {}
  // A URDF or xacro file, as vantor-cli load reads it.
  static PyRobot fromFile(const std::string& path, const std::optional<std::string>& root,
                          const std::map<std::string, std::string>& args);
  static PyRobot builtin(const std::string& id);
  static PyRobot remake(const RobotOrigin& origin);
  const RobotOrigin& origin() const { return origin_; }

  const RobotInstance& instance() const { return *rb_; }
  std::string name() const { return rb_->name; }
  int dofs() const { return rb_->kin->n; }
  pyb::list jointNames() const;
  pyb::list groupJoints() const;
  pyb::tuple group() const;
  Array limits() const;
  Array home() const;
  pyb::tuple placement() const;

  Array fk(const pyb::object& q, const std::optional<std::string>& link) const;
  Array jacobian(const pyb::object& q) const;
  pyb::tuple ik(const pyb::object& pose, const pyb::object& seed, bool global, uint64_t rng) const;
  Array rnea(const pyb::object& q, const pyb::object& qd, const pyb::object& qdd, bool gravity) const;
  Array massMatrix(const pyb::object& q) const;

private:
  // Runs body(kin, begin, end) over ranges covering [0, n): for one item inline with the robot's
  // own kinematics, for a batch on the pool with the GIL released and a kinematics per range.
  template <class Body>
  void eachRange(size_t n, bool batch, Body body) const;

  std::shared_ptr<RobotInstance> rb_;
  std::shared_ptr<KinSpares> spares_;
  RobotOrigin origin_;
};

// Registers vantor.Robot.
void bindRobot(pyb::module_& m);

}  // namespace vantor::py
