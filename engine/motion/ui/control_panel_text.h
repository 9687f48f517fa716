#pragma once
// The Control panel's texts as plain functions: the mode descriptions, how gains are shown and the
// summaries of its sections.
#include <string>

#include "engine/motion/controller.h"

namespace vantor {

class RobotInstance;
class Units;

std::string modeTitle(CtlMode m);  // "Position", "Velocity", "Effort"
std::string modeDescription(CtlMode m);
// Decimals of a gain: 0 from 100 up, 1 from 1 up, else 3.
int gainDp(double v);
// "8 Hz target".
std::string pidSummary(double bandwidthHz);
// "gravity", "computed torque", both joined by " + ", or "off".
std::string feedForwardSummary(bool gravity, bool computedTorque);
// The angle unit + "/s".
std::string velocitySummary(const Units& u);
// "250 mm/s · 45.84 °/s": both Cartesian jog limits with their units per second.
std::string cartLimitsSummary(const Units& u, double linMs, double angRads);
// "0.50 kg payload".
std::string payloadSummary(double kg);
// How many links that some joint moves got their inertia estimated from the geometry (the base and
// whatever is fixed to it do not count: their mass never enters the dynamics).
int movingEstimatedLinks(const RobotInstance& rb);
// The estimated-inertia warning for that many moving links.
std::string estimatedInertiaText(int links);

}  // namespace vantor
