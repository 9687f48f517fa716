#pragma once
// What the drawer's Jacobian and Readouts tabs show, as plain functions: tones of joints and torques,
// the kinematics figures from the singular values, and the clipboard texts.
#include <span>
#include <string>
#include <vector>

#include "engine/motion/controller.h"

namespace vantor {

enum class Tone { ok, warn, fault };

// A chain joint near a limit: within 1.5 % of its range fault, within 6 % warning.
Tone limitTone(double q, double lo, double hi);
// Torque above 85 % of the effort limit warning, above 100 % fault; a joint without limit is ok.
Tone torqueTone(double tau, double effortLimit);

// sv: the Jacobian's singular values, largest first.
std::string manipulabilityText(std::span<const double> sv);
std::string conditionText(std::span<const double> sv);
std::string smallestSvText(std::span<const double> sv);
struct SingularityLine {
  std::string text;
  Tone tone = Tone::ok;
  double margin = 0;  // 0 … 1; the bar's fill
};
// "At singularity" / "Near singularity" / "Clear"; fewer than 6 joints: "n/a (< 6 DOF)".
SingularityLine singularity(std::span<const double> sv, int joints);

// "Position", "Velocity", "Effort PID".
std::string controllerText(CtlMode m);
// Largest |reference − actual| over the dofs (rad or m).
double trackingError(std::span<const double> ref, std::span<const double> q, std::span<const int> dofs);

// A Jacobian column head: names longer than 10 characters cut to 9 + "…".
std::string columnHead(const std::string& jointName);
// The 6 × n Jacobian (row-major) as a NumPy array literal with 6 decimals.
std::string jacobianNumpy(std::span<const double> J, int n);
// "x y z roll pitch yaw" in m and rad with 6 decimals.
std::string poseCopyText(std::span<const double> pose);

}  // namespace vantor
