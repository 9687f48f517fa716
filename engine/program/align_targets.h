#pragma once
// AlignTargets: when a work object has turned, whether the tool of the targets taught in it turns
// with it ("Follow work object") or keeps the world orientation it was taught with ("Keep as
// programmed"). The first Keep saves the taught orientation in the target, so Follow can restore it
// exactly.
#include <string>
#include <vector>

namespace vantor {

struct ProgramContext;

enum class AlignMode { follow, keep };

struct AlignReport {
  int changed = 0;
  int unreachable = 0;  // changed targets whose joints could not be solved again (they keep theirs)
  std::string message;
  bool warn = false;
};

class AlignTargets {
public:
  explicit AlignTargets(ProgramContext& e) : e_(e) {}

  // How many of the named targets keep their orientation as programmed now.
  int keeping(const std::vector<std::string>& names) const;
  // "All of these follow their work object" when none keeps it, else the count.
  std::string now(const std::vector<std::string>& names) const;
  // Applies the mode to the named pose targets whose work object exists, re-solves the joints of
  // those that changed, emits "program:targets" and shows the report.
  AlignReport apply(const std::vector<std::string>& names, AlignMode mode);

private:
  ProgramContext& e_;
};

}  // namespace vantor
