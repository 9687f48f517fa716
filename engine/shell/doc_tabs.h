#pragma once
// The centre's document tabs: a row of tab buttons over the document shown. Only the documents whose
// feature is built are added (in the order of DOCS, whatever order they are added in); showDoc runs
// the leave step of the document shown and the enter step of the chosen one, then shows only the
// chosen page and marks its button.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QStackedWidget;

namespace vantor {

struct DocInfo {
  std::string_view id, label;
};

// Every document tab the studio knows, in order.
inline constexpr std::array<DocInfo, 5> DOCS{{{"view", "View 1"},
                                              {"program", "Program editor"},
                                              {"signals", "Signal analyzer"},
                                              {"structure", "Structure"},
                                              {"wizard", "Wizard"}}};

class DocTabs : public QWidget {
  Q_OBJECT
public:
  struct Steps {
    std::function<void()> enter;  // before the page is shown
    std::function<void()> leave;  // before another document is shown
  };

  // viewPage is the 3D view's page, the document "view", shown at first.
  explicit DocTabs(QWidget* viewPage, QWidget* parent = nullptr);

  // Adds document id (one of DOCS) with its page, which the tabs own from then on; an id outside DOCS
  // or added before is refused and its page deleted.
  bool addDoc(const std::string& id, QWidget* page, Steps steps = {});
  // Switches to document id; an id without a page changes nothing. A hidden tab is shown again
  // first (tabShownAgain tells the window layout). Hiding the shown document's tab button returns
  // to the 3D view.
  void showDoc(const std::string& id);
  const std::string& doc() const { return doc_; }
  bool has(const std::string& id) const;

  QWidget* tabRow() const { return row_; }
  QPushButton* tabButton(const std::string& id) const;
  QWidget* page(const std::string& id) const;

  // After every switch: the left side, the ribbon and the sizes are brought up to date.
  std::function<void()> changed;
  std::function<void(const std::string& id)> tabShownAgain;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Doc {
    std::string id;
    QPushButton* button;
    QWidget* page;
    Steps steps;
  };
  const Doc* find(const std::string& id) const;
  void sync();

  QWidget* row_;
  QHBoxLayout* buttons_;
  QStackedWidget* pages_;
  std::vector<Doc> docs_;
  std::string doc_ = "view";
  bool switching_ = false;
};

}  // namespace vantor
