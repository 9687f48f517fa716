#pragma once
// The Structure document: the kinematic tree of the active robot (folding, search, joint markers,
// live joint values) above an editor for one link and the joint that carries it. Every field goes
// through the engine's Structure operations, so the robot is rebuilt at once and the edit is in the
// exported URDF. It is a side-pane panel beside the 3D view, which stays the live view.
#include <set>
#include <string>
#include <vector>

#include "engine/shell/panel.h"

class QLabel;

namespace vantor {

struct Engine;
class UI;
struct Joint;
struct Link;

class StructDoc {
public:
  StructDoc(Engine& e, UI& ui);
  Panel record();

  std::set<std::string> closed;  // folded branch links
  std::string search;

  void render(Body& b);
  // The link the editor shows.
  std::string cur() const;

private:
  void renderTree(Body& b);
  void renderEditor(Body& b);
  void jointSection(Body& b, Joint& j);
  void appearanceSection(Body& b, Link& l);
  void massSection(Body& b, Link& l);
  void tick();

  Engine& e_;
  UI& ui_;
  std::vector<std::pair<QLabel*, int>> values_;  // live value cells by degree of freedom
};

}  // namespace vantor
