#pragma once
// What expressions read while a program runs: its variables, the digital I/O and the reference
// joints of the robot the line runs on.
#include <numbers>
#include <vector>

#include "engine/motion/controller.h"
#include "engine/motion/io.h"
#include "engine/program/execution.h"
#include "engine/program/expr.h"
#include "engine/program/robot_lookup.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

class RunEnv : public ExprEnv {
public:
  RunEnv(const std::vector<double>& vars, const IO& io, const ExecContext* cx) : vars_(vars), io_(io), cx_(cx) {}

  double var(int slot) const override {
    return slot >= 0 && slot < static_cast<int>(vars_.size()) ? vars_[slot] : 0;
  }
  double di(int i) const override { return i >= 0 && i < IO::count ? io_.di[i] : 0; }
  double dout(int i) const override { return i >= 0 && i < IO::count ? io_.dout[i] : 0; }
  double joint(int n) const override {
    const Kin& kin = *cx_->rb->kin;
    const int d = jointDof(n, kin);
    const double v = cx_->ctl->ref.q[d];
    return kin.dofs[d].prismatic ? v * 1000 : v * 180 / std::numbers::pi;
  }

private:
  const std::vector<double>& vars_;
  const IO& io_;
  const ExecContext* cx_;
};

}  // namespace vantor
