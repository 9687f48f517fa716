#pragma once
// Display units and the number format of everything shown to the user. Internal values are always
// SI; metric display shows millimetres and degrees, the other metres and radians.
#include <string>
#include <string_view>

namespace vantor {

class Units {
public:
  bool metric = true;

  double lin(double m) const;    // a length for display
  double linIn(double v) const;  // an entered length, to metres
  double ang(double r) const;    // an angle for display
  double angIn(double v) const;  // an entered angle, to radians
  std::string_view linU() const { return metric ? "mm" : "m"; }
  std::string_view angU() const { return metric ? "°" : "rad"; }
  int linDp() const { return metric ? 1 : 4; }
  int angDp() const { return metric ? 2 : 4; }

  // The same for a joint value given the joint's type: a "prismatic" joint is a length, every
  // other joint an angle.
  double jv(std::string_view jointType, double v) const;
  double jvIn(std::string_view jointType, double v) const;
  std::string_view ju(std::string_view jointType) const;
  int jdp(std::string_view jointType) const;
};

// v in fixed point with dp decimals (0 … 20); exact halves round away from zero. A non-finite value
// prints as "—", and a result that rounds to zero never keeps a minus sign ("-0.00" → "0.00").
std::string fmt(double v, int dp);

}  // namespace vantor
