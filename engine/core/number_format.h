#pragma once
// The number format of every value written into URDF and other robot-description text.
#include <string>

namespace vantor {

// v rounded to 10 significant digits, printed as the shortest text that reads back as that value:
// fixed notation for 1e-6 ≤ |v| < 1e21 (no trailing zeros or point), exponent notation otherwise
// (1e-7, 2.5e-8, 1e+21). Negative zero prints as 0.
std::string nf(double v);

}  // namespace vantor
