#pragma once
// The Align orientation panel: which targets (all, those of one work object, or one target), and
// whether their tool follows the work object or keeps the orientation it was taught with.
#include <string>
#include <vector>

#include "engine/core/bus.h"
#include "engine/program/align_targets.h"
#include "engine/shell/panel.h"

namespace vantor {

struct Engine;
class UI;
struct SelOption;

struct AlignScope {
  std::string key, label;  // "all", "wobj:NAME" or "target:NAME"; the label with the count in brackets
  std::vector<std::string> names;
};
// All targets, all in each work object that holds some, and, when given, one target by name.
std::vector<AlignScope> alignScopes(const Engine& e, const std::string& target = {});

class AlignView {
public:
  AlignView(Engine& e, UI& ui);
  Panel record();

  // Shows the panel on one target's scope; empty: all targets.
  void openFor(const std::string& target);

  std::string scope = "all";
  AlignMode mode = AlignMode::keep;
  void apply();

private:
  void render(Body& b);
  std::vector<std::string> names() const;

  Engine& e_;
  UI& ui_;
  std::string target_;  // the one target offered as a scope
  ScopedSubscription targetsSub_;
};

}  // namespace vantor
