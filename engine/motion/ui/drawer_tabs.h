#pragma once
// The drawer's Jacobian and Readouts tabs. Both are built when the robot (or its joint count, or
// the units) changes and otherwise refreshed in place while they are showing: numbers are written
// into the existing cells and labels.
#include <cstdint>
#include <string>
#include <vector>

#include <QWidget>

class QGridLayout;
class QLabel;
class QProgressBar;
class QTableWidget;

namespace vantor {

struct Engine;
class Drawer;
class UI;

class JacobianTab : public QWidget {
  Q_OBJECT
public:
  explicit JacobianTab(Engine& e, QWidget* parent = nullptr);
  void refresh();
  // The text "Copy as NumPy" puts on the clipboard.
  std::string numpyText() const;
  QTableWidget* table() const { return jac_; }
  int builds() const { return builds_; }

private:
  void rebuild();
  Engine& e_;
  QLabel* title_;
  QTableWidget* jac_;
  QTableWidget* tcp_;
  const void* builtFor_ = nullptr;
  std::uint64_t builtVersion_ = 0;
  int builtN_ = -1, builds_ = 0;
};

class ReadoutsTab : public QWidget {
  Q_OBJECT
public:
  ReadoutsTab(Engine& e, UI& ui, QWidget* parent = nullptr);
  void refresh();
  int builds() const { return builds_; }

private:
  struct JointCells {
    int dof;
    bool chain;
    QLabel *value, *vel, *tau;
    QProgressBar *limit, *torque;
  };
  void rebuild();
  Engine& e_;
  UI& ui_;
  QWidget* content_ = nullptr;
  std::vector<QLabel*> pose_;
  std::vector<JointCells> joints_;
  QLabel *manip_ = nullptr, *cond_ = nullptr, *smin_ = nullptr, *sing_ = nullptr;
  QProgressBar* margin_ = nullptr;
  QLabel *ctlMode_ = nullptr, *trackErr_ = nullptr, *rate_ = nullptr;
  const void* builtFor_ = nullptr;
  std::uint64_t builtVersion_ = 0;
  bool builtMetric_ = true;
  int builds_ = 0;
};

// Adds the Plots tab and both tabs to the drawer and refreshes the one showing with the throttled panel refresh.
void addDrawerTabs(Engine& e, UI& ui, Drawer& drawer);

}  // namespace vantor
