#pragma once
// vantor.Robot: one robot's kinematics and dynamics on numpy arrays. A robot is held as an engine
// RobotInstance without meshes; batch calls give every worker its own copy of the kinematics,
// whose scratch buffers make one Kin single-threaded.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/robot/robot_instance.h"
#include "python/src/arrays.h"

namespace vantor::py {

class PyRobot {
public:
  explicit PyRobot(std::unique_ptr<RobotInstance> rb) : rb_(std::move(rb)) {}
  // A URDF or xacro file, as vantor-cli load reads it.
  static PyRobot fromFile(const std::string& path, const std::optional<std::string>& root,
                          const std::map<std::string, std::string>& args);
  static PyRobot builtin(const std::string& id);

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
  std::shared_ptr<RobotInstance> rb_;
};

// Registers vantor.Robot.
void bindRobot(pyb::module_& m);

}  // namespace vantor::py
