#pragma once
// What the pointer over a tree row previews in the view: over a target, the active robot drawn as
// a ghost at the target and the target lit; over an instruction, its piece of the planned path and
// its targets lit (a call: every line and target of the path it calls). Worked out once when the
// pointer enters the row, so the view only reads it per frame. A redraw of the tree or leaving the
// row drops it.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantor {

struct StationContext;
struct BrowserRow;

class BrowserHover {
public:
  explicit BrowserHover(StationContext& e) : e_(e) {}

  // The pointer is over the row; a row that previews nothing drops the preview.
  void enter(const BrowserRow& r);
  void clear();

  const std::string& row() const { return row_; }
  const std::optional<std::vector<double>>& ghost() const { return ghost_; }
  const std::set<std::string>& targets() const { return targets_; }  // lower case
  const std::set<int>& lines() const { return lines_; }               // 0-based program lines

private:
  void litTarget(const std::string& name);

  StationContext& e_;
  std::string row_;
  std::optional<std::vector<double>> ghost_;
  std::set<std::string> targets_;
  std::set<int> lines_;
};

}  // namespace vantor
