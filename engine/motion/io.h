#pragma once
// The controller's eight digital outputs and eight digital inputs, shared by every robot of the
// station. Readers use the arrays directly; writers go through setDO and setDI, which announce a
// change with the "io" event. An output that drives the active robot's gripper commands it.
#include <array>
#include <string>

namespace vantor {

struct MotionContext;

class IO {
public:
  static constexpr int count = 8;

  explicit IO(MotionContext& e);

  // `do` is a keyword: the outputs are dout, the inputs di.
  std::array<int, count> dout{};
  std::array<int, count> di{};
  std::array<std::string, count> doNames;
  std::array<std::string, count> diNames;

  // v reduced to 0 or 1; an unchanged value does nothing. Output Ctl.gripperDO opens or closes the gripper.
  void setDO(int i, double v);
  void setDI(int i, double v);

private:
  MotionContext& e_;
};

}  // namespace vantor
