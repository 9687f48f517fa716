#pragma once
// The teach template in the status bar: chips for the move instruction, "*" (the target is taught at
// the current pose), the speed, the zone and the work object, each opening its menu above it, and
// the Teach move button. They edit the program's teach template; a work object that is gone falls
// back to wobj0 when the chips are refreshed.
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "engine/shell/menu_item.h"

class QPushButton;

namespace vantor {

struct Engine;
class ContextMenu;
class DropChip;
class IconSet;

class TemplateChips : public QWidget {
  Q_OBJECT
public:
  // teach runs Teach move (the program panel knows the caret it inserts after).
  TemplateChips(Engine& e, ContextMenu& menu, const IconSet& icons, std::function<void()> teach,
                QWidget* parent = nullptr);

  // Writes the template into the chips.
  void refresh();

  DropChip* move() const { return move_; }
  DropChip* speed() const { return speed_; }
  DropChip* zone() const { return zone_; }
  DropChip* wobj() const { return wobj_; }
  QPushButton* teachButton() const { return teach_; }

  std::vector<MenuItem> moveItems();
  std::vector<MenuItem> speedItems();
  std::vector<MenuItem> zoneItems();
  std::vector<MenuItem> wobjItems();

private:
  DropChip* chip(const char* name, const QString& tip, std::vector<MenuItem> (TemplateChips::*items)());
  // A choice that sets one field of the template and refreshes the chips.
  MenuItem choice(std::string label, std::function<bool()> isCurrent, std::function<void()> set);

  Engine& e_;
  ContextMenu& menu_;
  const IconSet& icons_;
  DropChip* move_;
  DropChip* speed_;
  DropChip* zone_;
  DropChip* wobj_;
  QPushButton* teach_;
};

}  // namespace vantor
