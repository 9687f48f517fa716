#pragma once
// A collapsible section: a header with the badge of its id, the title and a one-line summary (also
// its tooltip), and the children below. The open state is kept per id in FoldMemory, so it survives
// panel redraws; opening by the user animates (200 ms), a redraw does not.
#include <map>
#include <string>
#include <vector>

#include <QWidget>

class QLabel;

namespace vantor {

class IconSet;

using FoldMemory = std::map<std::string, bool>;

class Fold : public QWidget {
  Q_OBJECT
public:
  static constexpr int animateMs = 200;

  Fold(FoldMemory& memory, const IconSet& icons, std::string id, const std::string& title, const std::string& summary,
       const std::vector<QWidget*>& children, bool openDefault, QWidget* parent = nullptr);

  bool isOpen() const { return open_; }
  void setOpen(bool open, bool animate);
  QWidget* header() const { return header_; }
  QWidget* content() const { return content_; }

Q_SIGNALS:
  // The user opened or closed it.
  void toggled(bool open);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void updateChevron();

  FoldMemory& memory_;
  const IconSet& icons_;
  std::string id_;
  bool open_;
  QWidget* header_;
  QWidget* content_;
  QLabel* chevron_;
};

}  // namespace vantor
