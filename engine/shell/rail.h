#pragma once
// The panel rail: one button per registered panel, in registration order; the current one is
// marked. The studio's own layout may hide it.
#include <string>
#include <vector>

#include <QWidget>

class QVBoxLayout;
class QToolButton;

namespace vantor {

class IconSet;

struct RailItem {
  std::string id, label, icon, tooltip;
};

class Rail : public QWidget {
  Q_OBJECT
public:
  Rail(const IconSet& icons, QWidget* parent = nullptr);
  void setItems(const std::vector<RailItem>& items);
  void setCurrent(const std::string& id);
  QToolButton* button(const std::string& id) const;

Q_SIGNALS:
  void chosen(const QString& id);

private:
  const IconSet& icons_;
  QVBoxLayout* column_;
  std::vector<std::pair<std::string, QToolButton*>> buttons_;
};

}  // namespace vantor
