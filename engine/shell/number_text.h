#pragma once
// The rules of a number box, apart from its widget: reading what was typed, bounding it, showing
// it, and when a value counts as committed.
#include <optional>
#include <string>
#include <utility>

namespace vantor {

struct NumLimits {
  std::optional<double> min, max;
};

// The number typed: blanks around it are ignored, a decimal comma is read as a point. Nothing for
// text that is not a finite number.
std::optional<double> parseTyped(const std::string& text);

// v bounded by the limits that are given.
double bounded(double v, const NumLimits& limits);

// The number typed when it lies within the limits; nothing otherwise (a dialog refuses it).
std::optional<double> acceptedNumber(const std::string& text, const NumLimits& limits);
// The warning for a refused number: "Type a number from {min} to {max}".
std::string numberRangeHint(const NumLimits& limits);

// v with dp decimals; minus zero shows as zero.
std::string shownNumber(double v, int dp);

// Commit once: a value goes out on Enter and when the box is left, but not twice in a row unless
// the user typed in between.
class CommitGate {
public:
  void typed() { typed_ = true; }
  // True once after typing; the caller commits then.
  bool take() { return std::exchange(typed_, false); }
  void reset() { typed_ = false; }

private:
  bool typed_ = false;
};

}  // namespace vantor
