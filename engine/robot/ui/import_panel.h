#pragma once
// The Import panel: every state of the importer drawn afresh from it (the drop zone, the picked
// files with their candidates and xacro arguments, the progress of a load, the error card, the
// pasted URDF). It keeps no state of its own, so a redraw never loses what was picked.
#include <functional>
#include <string>
#include <vector>

#include "engine/robot/importer.h"
#include "engine/shell/panel.h"

class QWidget;

namespace vantor {

struct Engine;
class F;

class ImportPanel {
public:
  struct Actions {
    std::function<void(const std::vector<std::string>& paths)> drop;  // paths dropped on the zone
    std::function<void()> argsDialog;  // the xacro arguments of the active robot; none: no button
  };

  ImportPanel(Engine& e, Actions actions);
  Panel record();

private:
  void render(Body& b);
  void setMode(ImportMode mode);
  void emptyView(Body& b);
  void pasteView(Body& b);
  void filesView(Body& b, bool oneFailed);
  QWidget* loadingCard() const;
  QWidget* summaryCard(const F& f) const;
  QWidget* errorCard() const;
  QWidget* candidateList(const F& f) const;
  QWidget* candidateRow(const ImportCandidate& c, const std::string& root) const;
  QWidget* argsFold(const F& f, const std::string& path, bool several) const;

  Engine& e_;
  Importer& im_;
  Actions actions_;
};

}  // namespace vantor
