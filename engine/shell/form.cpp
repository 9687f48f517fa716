/*
 * Builds the widgets that panels are put together from: labelled fields, switches, lists, buttons,
 * folds and sections. The larger builders reuse the smaller ones, as swRow does with sw and vrow
 * with lab, and a returned widget has no parent until the caller places it. Widgets are tagged
 * with role, cls and hint properties, some of which hints.cpp reads later to find headers and hint
 * lines. Button icons are drawn through a reference to the icon set, so that set must outlive the
 * buttons.
 */
#include "engine/shell/form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/shell/icon_set.h"
#include "engine/shell/select_box.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QLabel* label(const std::string& text, const char* role, QWidget* parent = nullptr) {
  auto* l = new QLabel(qs(text), parent);
  l->setProperty("role", role);
  return l;
}

QHBoxLayout* flatRow(QWidget* w, int spacing = 8) {
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  return row;
}

}  // namespace

QWidget* column(std::initializer_list<QWidget*> parts) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);
  for (QWidget* p : parts)
    if (p) col->addWidget(p);
  return w;
}

NumBox* F::num(double value, std::function<void(double)> onChange, NumOpts opts) const {
  return new NumBox(value, std::move(onChange), std::move(opts));
}

VecBox* F::vec(std::vector<double> values, std::function<void(std::vector<double>, std::size_t)> onChange,
               VecOpts opts) const {
  return new VecBox(std::move(values), std::move(onChange), std::move(opts));
}

// The vec pointer must not be null: it is added without the null check that row and sec make for
// their widgets.
QWidget* F::vrow(const std::string& text, const std::string& unit, QWidget* vec) const {
  auto* w = new QWidget;
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(lab(text, unit));
  column->addWidget(vec);
  return w;
}

QWidget* F::lab(const std::string& text, const std::string& unit) const {
  auto* w = new QWidget;
  auto* row = flatRow(w, 6);
  row->addWidget(label(text, "fieldLabel", w));
  if (!unit.empty()) row->addWidget(label(unit, "unit", w));
  row->addStretch(1);
  return w;
}

QWidget* F::row(const std::string& text, std::initializer_list<QWidget*> controls) const {
  auto* w = new QWidget;
  auto* row = flatRow(w);
  QLabel* l = label(text, "fieldLabel", w);
  // The fixed width lines up the controls of rows stacked in a panel: 112 px of label plus 8 px of
  // spacing puts the first control at 120 px. The controls then share the remaining width by equal
  // stretch.
  l->setFixedWidth(112);
  row->addWidget(l);
  for (QWidget* c : controls)
    if (c) row->addWidget(c, 1);
  return w;
}

QWidget* F::vecHead(const std::string& a, const std::string& b, const std::string& c, const std::string& unit) const {
  auto* w = new QWidget;
  auto* row = flatRow(w, 6);
  // The loop takes pointers because an initializer list of the strings themselves would copy them.
  // Equal stretch gives the three heads equal shares of the width, to sit over boxes that are
  // divided the same way.
  for (const std::string* s : {&a, &b, &c}) {
    QLabel* l = label(*s, "fieldLabel", w);
    l->setAlignment(Qt::AlignCenter);
    row->addWidget(l, 1);
  }
  if (!unit.empty()) row->addWidget(label(unit, "unit", w));
  return w;
}

SwitchButton* F::sw(bool on, std::function<void(bool)> onChange, const std::string& title) const {
  auto* s = new SwitchButton;
  // The state is set before the signal is connected, so building a switch that starts on does not
  // call onChange.
  s->setChecked(on);
  if (!title.empty()) s->setToolTip(qs(title));
  QObject::connect(s, &SwitchButton::toggled, s, [onChange = std::move(onChange)](bool v) {
    if (onChange) onChange(v);
  });
  return s;
}

QWidget* F::swRow(const std::string& text, bool on, std::function<void(bool)> onChange, const std::string& hint) const {
  auto* w = new QWidget;
  auto* row = flatRow(w);
  // The label takes all the stretch, which pushes the switch to the right edge.
  row->addWidget(label(text, "rowLabel", w), 1);
  row->addWidget(sw(on, std::move(onChange)));
  if (!hint.empty()) w->setToolTip(qs(hint));
  return w;
}

// Each item shows its label and carries its value as item data, so the callback receives the value
// and not the shown text.
QComboBox* F::sel(const std::vector<SelOption>& options, const std::string& value,
                  std::function<void(const std::string&)> onChange, const std::string& cls) const {
  auto* box = new SelectBox;
  if (!cls.empty()) box->setProperty("cls", qs(cls));
  for (const SelOption& o : options) box->addItem(qs(o.label), qs(o.value));
  // A value that is not among the options gives index -1, which leaves the box with nothing
  // selected instead of picking the first item.
  box->setCurrentIndex(box->findData(qs(value)));
  // The activated signal comes from the user's choice and not from setCurrentIndex, so code can
  // change the selection without calling back. It also comes when the user picks the current item
  // again, so onChange may receive an unchanged value.
  QObject::connect(box, &QComboBox::activated, box, [box, onChange = std::move(onChange)](int i) {
    if (onChange) onChange(box->itemData(i).toString().toStdString());
  });
  return box;
}

SegButtons* F::seg(std::vector<SegOption> options, const std::string& value,
                   std::function<void(const std::string&)> onChange, const std::string& cls) const {
  auto* s = new SegButtons(std::move(options), value, std::move(onChange));
  if (!cls.empty()) s->setProperty("cls", qs(cls));
  return s;
}

QPushButton* F::btn(const std::string& text, std::function<void()> onClick, const std::string& cls,
                    const std::string& icon) const {
  auto* b = new QPushButton(qs(text));
  b->setCursor(Qt::PointingHandCursor);
  if (!cls.empty()) b->setProperty("cls", qs(cls));
  // The colour depends on the theme, so the icon is set inside a followTheme callback. Buttons of
  // class "primary" or "danger" take the onAccent colour, and the others take the normal text
  // colour.
  if (!icon.empty())
    followTheme(b, [b, &icons = icons_, name = qs(icon), onFill = cls == "primary" || cls == "danger"] {
      const ShellTheme& t = activeTheme();
      b->setIcon(icons.icon(name, onFill ? t.onAccent : t.text, 16));
    });
  QObject::connect(b, &QPushButton::clicked, b, [onClick = std::move(onClick)] {
    if (onClick) onClick();
  });
  return b;
}

QToolButton* F::ibtn(const std::string& icon, std::function<void()> onClick, const std::string& title,
                     const std::string& cls) const {
  auto* b = new QToolButton;
  b->setCursor(Qt::PointingHandCursor);
  // The name is copied into the callback because it can run after the caller's string is gone; the
  // icon set is held by reference.
  followTheme(b, [b, &icons = icons_, name = qs(icon)] { b->setIcon(icons.icon(name, activeTheme().text, 18)); });
  b->setIconSize(QSize(18, 18));
  if (!title.empty()) b->setToolTip(qs(title));
  if (!cls.empty()) b->setProperty("cls", qs(cls));
  QObject::connect(b, &QToolButton::clicked, b, [onClick = std::move(onClick)] {
    if (onClick) onClick();
  });
  return b;
}

Fold* F::fold(const std::string& id, const std::string& title, const std::string& summary,
              const std::vector<QWidget*>& children, bool openDefault) const {
  return new Fold(folds_, icons_, id, title, summary, children, openDefault);
}

QWidget* F::sec(const std::string& title, const std::vector<QWidget*>& children, QWidget* extra) const {
  auto* w = new QWidget;
  // The roles "sec" here and "secHead" on the head are what enclosingHeader looks for, and it
  // searches direct children, so the head must stay an immediate child of this widget.
  w->setProperty("role", "sec");
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(8);
  auto* head = new QWidget(w);
  head->setProperty("role", "secHead");
  auto* headRow = flatRow(head);
  // The title's stretch keeps the extra widget, when there is one, at the right end of the head.
  headRow->addWidget(label(title, "secTitle", head), 1);
  if (extra) headRow->addWidget(extra);
  column->addWidget(head);
  for (QWidget* c : children)
    if (c) column->addWidget(c);
  return w;
}

QLabel* F::hint(const std::string& text, bool stay) const {
  QLabel* l = label(text, "hint");
  l->setWordWrap(true);
  // hintsToTooltips goes by this property and by "stay", not by the role, so a label made
  // elsewhere needs "hint" set to be treated as one.
  l->setProperty("hint", true);
  l->setProperty("stay", stay);
  return l;
}

}  // namespace vantor
