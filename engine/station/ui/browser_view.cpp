/*
 * Shows the Browser's rows as a column of equally high bars and turns mouse and key input into
 * calls on the Browser, which holds the picks, open folders and search. A change there queues one
 * sync, which takes the rows anew into shown_; painting and hit testing both index that list by y
 * / rowHeight, so they agree only while it is the list last drawn. A left press is only
 * remembered: moving far enough makes it a drag, and otherwise the release picks the row. Context
 * menus, F2 and Delete share one menu builder in the surrounding view.
 */
#include "engine/station/ui/browser_view.h"

#include <algorithm>
#include <map>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/shell/menu_entries.h"
#include "engine/shell/icon_set.h"
#include "engine/station/ui/row_icons.h"

namespace vantor {

namespace {

// Measured as horizontal plus vertical distance: a move of 3 and 2 pixels starts a drag, one of 2
// and 2 does not.
constexpr int dragStart = 5;
constexpr int iconPx = 16;

// Depth 0 starts at 6 and depth 2 at 38. Painting, the twisty's hit test, the drop line and the
// rename field share this, so they shift together.
int indentOf(int depth) { return 6 + 16 * depth; }

bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

}  // namespace

BrowserRows::BrowserRows(Engine& e, QWidget* parent) : QWidget(parent), e_(e), b_(e.browser) {
  setObjectName("browserRows");
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends moves only while a button is down, and the hover preview needs them
  // at other times too.
  setMouseTracking(true);
}

void BrowserRows::sync() {
  shown_ = b_.rows();
  // An empty tree keeps the height of one row.
  setFixedHeight(std::max<int>(1, static_cast<int>(shown_.size())) * rowHeight);
  update();
}

// Gives a null rectangle for a key that is not among the shown rows, for example one inside a
// closed folder.
QRect BrowserRows::rectOf(const std::string& key) const {
  for (size_t i = 0; i < shown_.size(); ++i)
    if (shown_[i]->key == key) return QRect(0, static_cast<int>(i) * rowHeight, width(), rowHeight);
  return {};
}

void BrowserRows::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  QColor accent(46, 107, 255);
  QColor pick = accent;
  pick.setAlpha(48);
  for (size_t i = 0; i < shown_.size(); ++i) {
    const BrowserRow& r = *shown_[i];
    const QRect box(0, static_cast<int>(i) * rowHeight, width(), rowHeight);
    if (b_.picked(r.key)) p.fillRect(box, pick);
    // The dotted frame marks the keyboard's row, which is separate from the tinted picks and
    // appears only while this widget has the focus.
    if (r.key == b_.cur && hasFocus()) {
      p.setPen(QPen(accent, 1, Qt::DotLine));
      p.drawRect(box.adjusted(0, 0, -1, -1));
    }
    // x walks right as the parts are drawn. A marked row at depth 1 with icons has its twisty from
    // 22, its mark at 36, its icon at 46 and its label at 66; unmarked, the icon is at 36 and the
    // label at 56.
    int x = indentOf(r.depth);
    QColor text = pal.color(QPalette::WindowText);
    if (r.dim) text.setAlpha(120);
    p.setPen(text);
    if (!r.fold.empty()) {
      // The twisty: pointing right when closed, down when open.
      const bool open = b_.isOpen(r);
      const QPointF c(x + 5, box.center().y() + 0.5);
      QPolygonF tri = open ? QPolygonF({c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 3)})
                           : QPolygonF({c + QPointF(-2, -4), c + QPointF(-2, 4), c + QPointF(3, 0)});
      p.setBrush(text);
      p.drawPolygon(tri);
      // A brush left set would fill the frames drawn later with drawRect, both the dotted one and
      // the drop outline.
      p.setBrush(Qt::NoBrush);
    }
    // The twisty's width is reserved on rows without a folder too, so labels at one depth line up.
    // mousePressEvent uses the same 14.
    x += 14;
    if (r.marked) p.fillRect(QRect(x, box.center().y() - 3, 6, 6), accent);
    x += r.marked ? 10 : 0;
    if (icons) {
      p.drawPixmap(QRect(x, box.center().y() - iconPx / 2, iconPx, iconPx), iconOf(r, iconPx));
      x += iconPx + 4;
    }
    QFont f = font();
    f.setBold(r.bold);
    p.setFont(f);
    p.drawText(QRect(x, box.y(), width() - x - 4, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(r.label));
  }
  // The drop mark: a line at the depth the place gives, or the row outlined.
  if (!dragging_.empty() && place_.kind != DropPlace::Kind::none) {
    const QRect box = rectOf(place_.key);
    p.setPen(QPen(accent, 2));
    p.setFont(font());
    if (place_.kind == DropPlace::Kind::onto)
      p.drawRect(box.adjusted(1, 1, -2, -2));
    else {
      const int y = place_.kind == DropPlace::Kind::before ? box.top() + 1 : box.bottom();
      p.drawLine(indentOf(place_.depth), y, width() - 4, y);
    }
  }
}

QPixmap BrowserRows::iconOf(const BrowserRow& r, int size) const {
  if (!icons) return {};
  QColor c = palette().color(QPalette::WindowText);
  if (r.dim) c.setAlpha(120);
  return icons->pixmap(QString::fromStdString(rowIcon(r)), c, size, devicePixelRatioF());
}

void BrowserRows::hoverAt(int i) {
  BrowserHover& h = b_.hover;
  // Taken before enter or clear changes it, so that moves within one row announce nothing.
  const std::string before = h.row();
  if (i >= 0 && i < static_cast<int>(shown_.size()))
    h.enter(*shown_[i]);
  else
    h.clear();
  if (h.row() != before || (h.row().empty() && !before.empty())) e_.bus.emit(ev::viewChanged);
}

void BrowserRows::leaveEvent(QEvent* event) {
  hoverAt(-1);
  QWidget::leaveEvent(event);
}

void BrowserRows::scrollNearEdge(QPoint at) {
  // A scroll area puts its widget inside a viewport, so the area is the grandparent. With any
  // other parent nothing scrolls.
  auto* area = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
  if (!area) return;
  // The distance to the edge is measured in the viewport, because this widget is as tall as the
  // whole tree and mostly reaches past the visible part.
  const int step = edgeScroll(mapTo(area->viewport(), at).y(), area->viewport()->height());
  if (step) area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + step);
}

void BrowserRows::mousePressEvent(QMouseEvent* event) {
  setFocus();
  const int i = rowAt(event->position().toPoint().y());
  if (i < 0 || i >= static_cast<int>(shown_.size())) return;
  const BrowserRow& r = *shown_[i];
  if (event->button() == Qt::RightButton) {
    // A right-click outside the picks moves the pick to that row first; on a picked row the group
    // stays, so the menu can act on the whole of it.
    if (!b_.picked(r.key)) b_.pickKey(r.key);
    openMenu(r.key, event->position().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  // A press on the twisty opens or closes the folder and picks nothing.
  if (!r.fold.empty() && event->position().x() < indentOf(r.depth) + 14) {
    b_.toggle(r.fold);
    return;
  }
  // Picking waits for the release, since this press may still become a drag of several picked
  // rows.
  pressed_ = true;
  pressAt_ = event->position().toPoint();
  pressKey_ = r.key;
}

void BrowserRows::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Targets a check found out of reach stay lit in the view until the pointer moves on to another row.
  std::set<std::string>& far = e_.pathTools.highlighted;
  // The first move after targets are lit only notes the row under the pointer; a later move onto
  // another row clears them. Comparing rows lets the pointer tremble within one without losing the
  // highlight.
  if (far.empty()) {
    farRow_.reset();
  } else if (!farRow_) {
    farRow_ = rowAt(at.y());
  } else if (*farRow_ != rowAt(at.y())) {
    far.clear();
    farRow_.reset();
  }
  // A filled dragging_ is what marks a drag as running, so this block is passed over on later
  // moves.
  if (pressed_ && dragging_.empty() && (at - pressAt_).manhattanLength() >= dragStart) {
    dragging_ = b_.dragKeys(pressKey_);
    hoverAt(-1);
    const BrowserRow* r = b_.row(pressKey_);
    dragLabel_ = new DragLabel(r ? iconOf(*r, iconPx) : QPixmap(), r ? QString::fromStdString(r->label) : QString(),
                               static_cast<int>(dragging_.size()), window());
    dragLabel_->show();
    dragLabel_->raise();
  }
  if (dragging_.empty()) {
    // While a press is still undecided, the hover stays where it was.
    if (!pressed_) hoverAt(rowAt(at.y()));
    return;
  }
  scrollNearEdge(at);
  const bool copy = event->modifiers() & Qt::ControlModifier;
  const int i = rowAt(at.y());
  // Reset on each move, so a pointer beyond the last row leaves no drop mark from an earlier
  // position.
  place_ = {};
  if (i >= 0 && i < static_cast<int>(shown_.size())) {
    // The share of the row above the pointer, from 0 at its top towards 1: y = 50 falls in row 2,
    // which starts at 44, giving 6 / 22, about 0.27. The Browser chooses the drop place with it.
    const double frac = (at.y() - i * rowHeight) / static_cast<double>(rowHeight);
    place_ = b_.dropPlace(dragging_, shown_[i]->key, frac, copy);
  }
  if (dragLabel_) {
    // The label is a child of the window, not of this widget, so the position is converted; the
    // offset keeps it clear of the pointer.
    dragLabel_->move(mapTo(window(), at) + QPoint(14, 8));
    // Only instructions are copied by a drag.
    dragLabel_->setState(copy && Browser::kindOf(dragging_.front()) == "ins", place_.kind != DropPlace::Kind::none);
  }
  update();
}

void BrowserRows::endDrag(bool dropIt, bool copy) {
  // The drag's state is moved out before the drop runs, so a redraw or an error during the drop
  // finds no drag in progress.
  const std::vector<std::string> keys = std::exchange(dragging_, {});
  const DropPlace at = std::exchange(place_, {});
  if (dragLabel_) dragLabel_->deleteLater();
  if (dropIt) e_.paths.guarded([&] { b_.drop(keys, at, copy); });
  update();
}

void BrowserRows::mouseReleaseEvent(QMouseEvent* event) {
  // Right-clicks and twisty presses never set pressed_, so their release ends here and changes no
  // pick.
  if (!pressed_) return;
  pressed_ = false;
  if (!dragging_.empty()) {
    // The click that ends a drag picks nothing.
    endDrag(true, event->modifiers() & Qt::ControlModifier);
    return;
  }
  const Qt::KeyboardModifiers m = event->modifiers();
  b_.pickKey(pressKey_, {static_cast<bool>(m & Qt::ControlModifier), static_cast<bool>(m & Qt::ShiftModifier)});
}

void BrowserRows::mouseDoubleClickEvent(QMouseEvent* event) {
  const int i = rowAt(event->position().toPoint().y());
  if (i < 0 || i >= static_cast<int>(shown_.size())) return;
  // A copy, so the row stays usable whatever the calls below do to the list.
  const BrowserRow r = *shown_[i];
  if (r.kind == "ins" && b_.openRow) {
    b_.openRow(r);
  } else if (r.kind == "ins") {
    e_.paths.showLine(r.ln);
  } else if (r.kind == "proc") {
    e_.paths.show(r.path);
  } else if (!r.fold.empty()) {
    b_.toggle(r.fold);
  } else if (b_.openRow) {
    b_.openRow(r);
  }
}

// Runs the first enabled entry of the current row's menu whose label starts with one of the
// prefixes. The menu's order decides, not that of the prefixes, and the keys thus do exactly what
// the menu entry does.
void BrowserRows::runFirst(const std::vector<std::string>& prefixes) {
  if (b_.cur.empty() || !menuFor) return;
  for (const MenuItem& m : menuFor(b_.cur))
    for (const std::string& p : prefixes)
      if (startsWith(m.label, p) && m.run && !m.disabled) {
        m.run();
        return;
      }
}

void BrowserRows::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Up: b_.key("Up", shift); break;
    case Qt::Key_Down: b_.key("Down", shift); break;
    case Qt::Key_Left: b_.key("Left"); break;
    case Qt::Key_Right: b_.key("Right"); break;
    case Qt::Key_Home: b_.key("Home", shift); break;
    case Qt::Key_End: b_.key("End", shift); break;
    case Qt::Key_Escape:
      if (!dragging_.empty())
        endDrag(false, false);
      else
        b_.key("Escape");
      break;
    case Qt::Key_F2: runFirst({"Rename"}); break;
    case Qt::Key_Delete: runFirst({"Delete", "Remove"}); break;
    case Qt::Key_Menu: openMenu(b_.cur, rectOf(b_.cur).center()); break;
    case Qt::Key_F10:
      if (shift) openMenu(b_.cur, rectOf(b_.cur).center());
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (const BrowserRow* r = b_.row(b_.cur); r && !r->fold.empty()) b_.toggle(r->fold);
      break;
    case Qt::Key_A:
      if (event->modifiers() & Qt::ControlModifier) b_.key("CtrlA");
      break;
    // Returns before accept, so keys not used here can travel on to the parent widgets.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void BrowserRows::openMenu(const std::string& key, QPoint at) {
  if (key.empty() || !menuFor) return;
  std::vector<MenuItem> items = menuFor(key);
  if (items.empty()) return;
  if (popup) popup(items, mapToGlobal(at));
}

void BrowserRows::startRename(const std::string& key) {
  const BrowserRow* r = b_.row(key);
  if (!r || !b_.renamable(*r)) return;
  b_.revealKey(key);
  // Synced at once instead of waiting for the queued redraw: rectOf looks in shown_, which may not
  // yet hold a row that was just revealed.
  sync();
  const QRect box = rectOf(key);
  // One rename field at a time. rename_ is a QPointer, so it turns null by itself once the field
  // is deleted.
  if (rename_) rename_->deleteLater();
  rename_ = new QLineEdit(this);
  rename_->setObjectName("browserRename");
  // The field starts with the name to be edited, which can differ from the label drawn: a path row
  // offers its path, a station row the station's name.
  rename_->setText(QString::fromStdString(r->kind == "proc" ? r->path : r->label));
  if (r->kind == "station") rename_->setText(QString::fromStdString(e_.station.name));
  rename_->setGeometry(indentOf(r->depth) + 12, box.y(), width() - indentOf(r->depth) - 14, rowHeight);
  rename_->selectAll();
  rename_->show();
  rename_->setFocus();
  // The handler keeps its own pointer, because rename_ may point to a newer field by the time it
  // runs.
  QLineEdit* field = rename_;
  connect(field, &QLineEdit::returnPressed, this, [this, field, key] {
    try {
      b_.rename(key, field->text().toStdString());
    } catch (const Error& err) {
      // The clash message; the field stays for another try.
      e_.toast.show(err.what(), "warn");
      return;
    }
    field->deleteLater();
    setFocus();
  });
}

BrowserView::BrowserView(Engine& e, const IconSet& icons, QWidget* parent)
    : QWidget(parent), e_(e), icons_(icons) {
  setObjectName("browser");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 6, 8, 4);
  column->setSpacing(4);
  auto* tabs = new QHBoxLayout;
  layoutTab_ = new QPushButton("Layout", this);
  layoutTab_->setObjectName("browserTabLayout");
  // A doubled ampersand shows as one; a single one would mark a shortcut letter.
  pathsTab_ = new QPushButton("Paths && Targets", this);
  pathsTab_->setObjectName("browserTabPaths");
  for (QPushButton* t : {layoutTab_, pathsTab_}) {
    t->setCheckable(true);
    t->setFlat(true);
    tabs->addWidget(t);
  }
  tabs->addStretch(1);
  column->addLayout(tabs);
  auto* bar = new QHBoxLayout;
  search_ = new QLineEdit(this);
  search_->setObjectName("browserSearch");
  search_->setPlaceholderText("Search");
  search_->setClearButtonEnabled(true);
  auto* collapse = new QToolButton(this);
  collapse->setObjectName("browserCollapse");
  collapse->setText("Collapse all");
  collapse->setToolTip("Close every folder of the tree");
  bar->addWidget(search_, 1);
  bar->addWidget(collapse);
  column->addLayout(bar);
  scroll_ = new QScrollArea(this);
  // Lets the rows follow the viewport's width, while their height stays the one BrowserRows::sync
  // fixes.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rows_ = new BrowserRows(e, scroll_);
  rows_->icons = &icons_;
  scroll_->setWidget(rows_);
  column->addWidget(scroll_, 1);
  empty_ = new QLabel(this);
  empty_->setObjectName("browserEmpty");
  empty_->setWordWrap(true);
  column->addWidget(empty_);

  Browser& b = e.browser;
  connect(layoutTab_, &QPushButton::clicked, this, [&b] { b.setTab(Browser::layoutTab); });
  connect(pathsTab_, &QPushButton::clicked, this, [&b] { b.setTab(Browser::pathsTab); });
  connect(collapse, &QToolButton::clicked, this, [&b] { b.collapseAll(); });
  connect(search_, &QLineEdit::textChanged, this, [&b](const QString& t) { b.setSearch(t.toStdString()); });
  rows_->menuFor = [this](const std::string& key) { return menuFor(key); };
  // Redraws wait for the event loop, so a burst of events draws once.
  b.changed = [this] {
    if (queued_) return;
    queued_ = true;
    // With this view as its context, the timer does not fire once the view is destroyed.
    QTimer::singleShot(0, this, [this] { sync(); });
  };
  sync();
}

void BrowserView::sync() {
  // Cleared first, so a change reported during the redraw queues another one.
  queued_ = false;
  Browser& b = e_.browser;
  // Checkable buttons flip by themselves on a click, so their state is set again from the
  // Browser's tab.
  layoutTab_->setChecked(b.tab == Browser::layoutTab);
  pathsTab_->setChecked(b.tab == Browser::pathsTab);
  for (QPushButton* t : {layoutTab_, pathsTab_}) {
    QFont f = t->font();
    f.setBold(t->isChecked());
    t->setFont(f);
  }
  // Read before the rows change height, which can move the scroll bar. Setting it back clamps to
  // the new range if the tree became shorter.
  const int y = scroll_->verticalScrollBar()->value();
  rows_->sync();
  scroll_->verticalScrollBar()->setValue(y);
  QString none;
  // An unsuccessful search takes precedence over the hint about a missing robot; when neither
  // applies, the label is hidden.
  if (!b.q.empty() && rows_->shown().empty())
    none = QString::fromStdString("Nothing called \u201c" + search_->text().toStdString() + "\u201d here.");
  else if (b.tab == Browser::pathsTab && !e_.library.active())
    none = "Add a robot to the station to teach targets (Home \u203a Robot library).";
  empty_->setText(none);
  empty_->setVisible(!none.isEmpty());
}

std::vector<MenuItem> BrowserView::menuFor(const std::string& key) {
  Browser& b = e_.browser;
  const BrowserRow* found = b.row(key);
  if (!found) return {};
  const BrowserRow r = *found;
  std::vector<MenuItem> out;
  // A row outside the picks gets a menu of its own even while several others are picked.
  const bool group = b.multi.size() > 1 && b.picked(key);
  for (MenuItem& m : menuItems(b.menu(key))) {
    // Renames happen in place in the tree.
    if (startsWith(m.label, "Rename") && !m.run) m.run = [this, key] { rows_->startRename(key); };
    m.danger = startsWith(m.label, "Delete") || startsWith(m.label, "Remove");
    out.push_back(std::move(m));
  }
  if (group) {
    static const std::map<std::string, std::string> words{{"robot", "robots"},   {"link", "links"},  {"rtool", "robot tools"},
                                                          {"comp", "components"}, {"tgt", "targets"}, {"proc", "paths"},
                                                          {"wobj", "work objects"}, {"lwobj", "work objects"}, {"ins", "instructions"}};
    auto w = words.find(r.kind);
    // Three picked targets give "3 targets". The noun comes from the clicked row's kind, and a
    // kind not in the table is written as it stands.
    out.insert(out.begin(), MenuItem::heading(std::to_string(b.multi.size()) + " " + (w == words.end() ? r.kind : w->second)));
  }
  // The clipboard entries get the whole group's keys, or just this row's key when it is not part
  // of a group.
  for (MenuItem& m : menuItems(e_.clip.menuItems(group ? b.pickedKeys() : std::vector<std::string>{key}, key)))
    out.push_back(std::move(m));
  return out;
}

}  // namespace vantor
