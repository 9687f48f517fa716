/*
 * Holds the light and dark colour sets, turns one into the application's style sheet, and tells
 * widgets when the set in use changes. shellTheme picks a set by name and styleSheet writes its
 * colours into a template. The active name is a property of the application object: announceTheme
 * stores it, then sends an event to the existing widgets, and activeTheme reads it back.
 * followTheme ties a callback to a widget, runs it at once and again on that event. Widgets that
 * paint themselves need no callback, since announceTheme also schedules their repaint.
 */
#include "engine/shell/theme.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include "engine/render/theme.h"

namespace vantor {

namespace {

// The components are fractions from 0 to 1, so 0.5 becomes about 128 on QColor's 0 to 255 scale.
// Alpha is not passed and stays opaque.
QColor fromRgb(const std::array<float, 3>& c) { return QColor::fromRgbF(c[0], c[1], c[2]); }

QColor rgba(int r, int g, int b, int a) { return QColor(r, g, b, a); }

// The light set. A field added to ShellTheme needs a line here and one in makeDark, or one of the
// themes keeps the field's default. In both sets surface is lighter than window and sunken is
// darker, so panels stand out from the window and wells sink below it whichever theme is on.
ShellTheme makeLight() {
  ShellTheme t;
  t.window = QColor("#f6f7f9");
  t.surface = QColor("#ffffff");
  t.sunken = QColor("#f1f3f6");
  t.border = QColor("#e1e4ea");
  t.text = QColor("#1d2129");
  t.muted = QColor("#667085");
  t.faint = QColor("#98a1b2");
  t.accent = QColor("#2e6bff");
  t.accentSoft = QColor("#e8efff");
  t.danger = QColor("#d92d20");
  t.ok = QColor("#12a150");
  t.warn = QColor("#dc8a00");
  // Taken from the render theme, not written out here, so that the shell and the renderer share
  // one background value.
  t.viewBackground = fromRgb(LIGHT_THEME.background);
  // The colours fill a tint by position, so their order matters; styleSheet reads them back as
  // background, text and border.
  t.okTint = {QColor("#e6f6ec"), QColor("#1f7a45"), QColor("#b7e2c6")};
  t.infoTint = {QColor("#e3efff"), QColor("#1d5fd1"), QColor("#b9d3fb")};
  t.warnTint = {QColor("#fbf3df"), QColor("#9a6700"), QColor("#f0dca8")};
  t.dangerTint = {QColor("#fde8e8"), QColor("#c62828"), QColor("#f5b5b5")};
  t.offTint = {QColor("#eceef1"), QColor("#6b7280"), QColor("#d6d9de")};
  t.toast = QColor("#ffffff");
  t.toastText = QColor("#1d2129");
  // Black at alpha 28 of 255, about 11 percent: the edge darkens whatever lies behind it. The dark
  // set uses white instead, since a black edge would hardly show there.
  t.toastEdge = rgba(0, 0, 0, 28);
  t.toastNeutral = QColor("#1f232b");
  t.toastNeutralText = QColor("#f3f4f6");
  // Translucent, at 225 of 255. The style sheet cannot use it as it is: its colours are written
  // without alpha, so styleSheet derives an opaque one from it.
  t.tip = rgba(20, 24, 30, 225);
  t.tipText = QColor("#ebeef2");
  t.tipWarn = QColor("#ff9678");
  t.backdrop = rgba(16, 20, 28, 90);
  t.knob = QColor("#ffffff");
  t.onAccent = QColor("#ffffff");
  t.closeHover = QColor("#e5484d");
  // The family colours are written out even where they equal another entry: here familyB matches
  // accent and familyA matches warn, but in the dark set familyB differs from accent. Changing
  // accent or warn therefore leaves the families as they are.
  t.familyB = QColor("#2e6bff");
  t.familyV = QColor("#7a5af8");
  t.familyT = QColor("#0e9384");
  t.familyA = QColor("#dc8a00");
  t.familyN = QColor("#7a8394");
  // Nine colours told apart by position alone. Keep the order the same in makeDark, or a colour
  // changes its role when the theme is switched.
  t.syntax = {QColor("#8a8f98"), QColor("#b45309"), QColor("#7c3aed"), QColor("#1d5fd1"), QColor("#0e7490"),
              QColor("#b91c1c"), QColor("#9d174d"), QColor("#15803d"), QColor("#c2410c")};
  return t;
}

// The dark set, field for field the counterpart of makeLight. The tints are turned round: a deep
// background with pale text, where the light set has a pale background with deep text.
ShellTheme makeDark() {
  ShellTheme t;
  t.window = QColor("#17191d");
  t.surface = QColor("#1f2227");
  t.sunken = QColor("#15171a");
  t.border = QColor("#30343b");
  t.text = QColor("#e6e8ec");
  t.muted = QColor("#9aa3b2");
  t.faint = QColor("#6b7382");
  t.accent = QColor("#4d82ff");
  t.accentSoft = QColor("#1f2a44");
  t.danger = QColor("#f04438");
  t.ok = QColor("#32c26b");
  t.warn = QColor("#f0a020");
  t.viewBackground = fromRgb(DARK_THEME.background);
  t.okTint = {QColor("#14301f"), QColor("#6fdc9a"), QColor("#22553a")};
  t.infoTint = {QColor("#1b2a4a"), QColor("#9dbcff"), QColor("#2f4c88")};
  t.warnTint = {QColor("#35290f"), QColor("#f5c462"), QColor("#5c4718")};
  t.dangerTint = {QColor("#3b1a1a"), QColor("#ff938a"), QColor("#6e2b2b")};
  t.offTint = {QColor("#2a2e35"), QColor("#a3abb8"), QColor("#3b4048")};
  t.toast = QColor("#2a2e35");
  t.toastText = QColor("#e6e8ec");
  t.toastEdge = rgba(255, 255, 255, 24);
  t.toastNeutral = QColor("#3a3f48");
  t.toastNeutralText = QColor("#f3f4f6");
  t.tip = rgba(52, 57, 66, 235);
  t.tipText = QColor("#f3f4f6");
  t.tipWarn = QColor("#ffa08a");
  // Denser than in the light set, alpha 140 against 90 (about 55 and 35 percent), because dimming
  // shows less on a window that is already dark.
  t.backdrop = rgba(0, 0, 0, 140);
  t.knob = QColor("#f3f4f6");
  t.onAccent = QColor("#ffffff");
  t.closeHover = QColor("#e5484d");
  t.familyB = QColor("#6b96ff");
  t.familyV = QColor("#a08cff");
  t.familyT = QColor("#2ec4b0");
  t.familyA = QColor("#f0a020");
  t.familyN = QColor("#8d96a6");
  t.syntax = {QColor("#7d8590"), QColor("#e3a56a"), QColor("#b69cff"), QColor("#79a8ff"), QColor("#4fc3d9"),
              QColor("#ff7b72"), QColor("#f078b0"), QColor("#6fdc9a"), QColor("#f0a36a")};
  return t;
}

// The theme name lives on the application object, beside the palette and the style sheet it goes with.
constexpr const char* themeProperty = "studioTheme";

// The event number is asked from Qt on the first call and kept, so sender and followers compare
// the same value and it cannot clash with another type registered this way. It is not a
// compile-time constant, so it cannot be a case label in a switch.
QEvent::Type themeEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Runs a callback whenever its owner receives the theme event. It is an event filter, so any
// widget can follow the theme without a subclass or an override of its own.
class ThemeFollower : public QObject {
public:
  // The owner is also the QObject parent, so the follower is deleted with it and no one has to
  // unregister it. What the callback captures must therefore live at least as long as the owner.
  ThemeFollower(QWidget* owner, std::function<void()> apply) : QObject(owner), apply_(std::move(apply)) {
    owner->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == themeEventType()) apply_();
    // Returning false lets the event go on to the owner's other filters. One widget can have
    // several followers this way; Qt asks the filter installed last first, so their callbacks run
    // in reverse order of registration.
    return false;
  }

private:
  std::function<void()> apply_;
};

}  // namespace

// The match is exact and case-sensitive: "dark" gives the dark set, while "Dark", an empty name or
// an unknown one gives the light set.
const ShellTheme& shellTheme(const QString& name) {
  // Both sets are built on the first call and live until the program ends, so the returned
  // reference stays valid. It does not follow a switch, though: code that keeps it goes on seeing
  // the old set and has to ask again.
  static const ShellTheme light = makeLight(), dark = makeDark();
  return name == "dark" ? dark : light;
}

// Gives "light" as long as no theme has been announced or no application object exists, so widgets
// built early still get a usable set.
QString activeThemeName() {
  const QVariant v = qApp ? qApp->property(themeProperty) : QVariant();
  return v.isValid() ? v.toString() : QString("light");
}

// Looks the name up on each call, so a paint event that calls it picks up a switch without storing
// anything.
const ShellTheme& activeTheme() { return shellTheme(activeThemeName()); }

// Makes name the active theme and tells the widgets that exist now, synchronously: when it
// returns, the followers have run, while repaints are only scheduled. It leaves palette and style
// sheet alone, so the caller sets those first. Without an application object it does nothing, and
// the name is not kept.
void announceTheme(const QString& name) {
  if (!qApp) return;
  // Must come before the events, because callbacks that ask activeTheme would otherwise get the
  // old set. It also covers widgets created by a callback during the loop: they are not in the
  // list below, but followTheme runs their callback at once with the new theme already active.
  qApp->setProperty(themeProperty, name);
  // A follower may rebuild (and so delete) other widgets: each is checked before it is told.
  std::vector<QPointer<QWidget>> all;
  // The walk goes over a copy, as callbacks may create or delete widgets meanwhile. A QPointer
  // turns null when its widget is deleted, where a plain pointer would dangle.
  for (QWidget* w : QApplication::allWidgets()) all.emplace_back(w);
  for (const QPointer<QWidget>& w : all) {
    if (!w) continue;
    // A fresh event for each widget. sendEvent delivers at once and does not take ownership, so
    // the event can live on the stack.
    QEvent event(themeEventType());
    QCoreApplication::sendEvent(w, &event);
    if (w) w->update();  // widgets that paint themselves read the new theme when they paint
  }
}

// The callback should set everything that depends on the theme from scratch, as it runs now and
// again on each announcement, even if the same theme is announced twice. Calling this again for
// the same owner adds a second follower; it does not replace the first.
void followTheme(QWidget* owner, std::function<void()> apply) {
  // Called before the move below, which leaves apply without its target. An empty function would
  // throw here.
  apply();
  new ThemeFollower(owner, std::move(apply));
}

// Sets a property that the style sheet selects on, such as tone in [tone="warn"], and makes the
// change visible. Values are compared as text, so a flag is passed as "true" to match
// [picked="true"].
void setStyleProperty(QWidget* w, const char* name, const QString& value) {
  // Skips the costly restyling when nothing changes, so callers can set the value on every
  // refresh. A property never set reads as empty text, so setting it to empty text also stops
  // here.
  if (w->property(name).toString() == value) return;
  w->setProperty(name, value);
  // Qt does not match the sheet's property selectors again when a property changes. Taking the
  // style off the widget and putting it back makes it choose its rules anew; with setProperty
  // alone the old look would stay.
  w->style()->unpolish(w);
  w->style()->polish(w);
  w->update();
}

// Maps a lower-case family letter to its colour. Any other character, capitals included, gets
// familyN, so an unknown family still has a valid colour.
QColor familyColor(const ShellTheme& t, char family) {
  switch (family) {
    case 'b': return t.familyB;
    case 'v': return t.familyV;
    case 't': return t.familyT;
    case 'a': return t.familyA;
    default: return t.familyN;
  }
}

// Fills the template below with the colours of t. The result depends on t alone and not on the
// active theme, so the sheet for a theme can be made before that theme is announced.
QString styleSheet(const ShellTheme& t) {
  // An @name stands for a colour from the table after the template; a colour written out, such as
  // #e34948, is the same in both themes. Where two rules are equally specific the later one wins,
  // so order counts: a checked QToolButton under the pointer shows @accentSoft because :checked
  // follows :hover, and a disabled one turns transparent because :disabled comes last. The raw
  // string ends at the first closing bracket followed by a double quote, so the sheet must not
  // contain that pair.
  const QString sheet = R"(
* { font-size: 13px; color: @text; }
QWidget#studio { background: @window; }
QWidget#tabRow { background: @surface; }
QWidget#tabRow QToolButton#ribbonTab { padding: 4px 12px; border: none; border-bottom: 2px solid transparent; }
QWidget#tabRow QToolButton#ribbonTab:checked { color: @accent; font-weight: 600; border-bottom: 2px solid @accent; }
QWidget#tabRow QToolButton#fileButton { padding: 4px 14px; background: @accent; color: white; border-radius: 4px; }
QScrollArea#ribbon { background: @surface; border-bottom: 1px solid @border; }
QWidget#ribbonContent, QWidget#ribbonGroups { background: @surface; }
QWidget#ribbonGroup { border-right: 1px solid @border; }
QLabel#ribbonGroupLabel { color: @muted; font-size: 11px; }
QToolButton#ribbonButton { padding: 2px 6px; border: 1px solid transparent; border-radius: 4px; font-size: 12px; }
QToolButton#ribbonButton:hover { background: @sunken; }
QToolButton#ribbonButton:checked { background: @accentSoft; color: @accent; border-color: @accentSoft; }
QToolButton#ribbonButton:disabled { color: @faint; }
QToolButton#ribbonButton[cls="rec"] { color: #e34948; font-weight: 600; border-color: #e34948; }
QLabel#ribbonTip { background: @surface; border: 1px solid @border; border-radius: 6px; padding: 8px 10px; }
QLabel#productName { font-size: 14px; font-weight: 600; }
QWidget#rail { background: @surface; border-right: 1px solid @border; }
QWidget#rail QToolButton { font-size: 10px; color: @muted; padding: 5px 2px 4px 2px; }
QWidget#rail QToolButton:checked { color: @accent; font-weight: 600; }
QWidget#sidePane { background: @surface; border-right: 1px solid @border; }
QLabel#paneHeading { font-size: 14px; font-weight: 600; }
QWidget#startPage { background: @window; }
QLabel#startTitle { font-size: 22px; font-weight: 600; }
QWidget#startSide { background: @surface; border-right: 1px solid @border; }
QPushButton[role="startTab"] { text-align: left; border: none; background: transparent; padding: 7px 12px; }
QPushButton[role="startTab"]:hover { background: @sunken; }
QPushButton[role="startTab"][picked="true"] { background: @accentSoft; color: @accent; font-weight: 600; }
QPushButton[role="startTab"]:disabled { color: @faint; }
QWidget#tabRow QToolButton#fileButton:checked { background: @accentSoft; color: @accent; }
QWidget#paneHeader { border-bottom: 1px solid @border; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QLabel[role="muted"], QLabel[role="unit"] { color: @muted; }
QLabel[role="hint"] { color: @muted; font-size: 12px; }
QLabel[role="fieldLabel"] { color: @muted; }
QLabel[role="secTitle"] { color: @muted; font-size: 11px; font-weight: 600; text-transform: uppercase; }
QLabel[role="warnCard"] { color: @warnTintText; background: @warnTintBg; border: 1px solid @warnTintBorder;
                          border-radius: 6px; padding: 8px 10px; }
QLabel[tone="warn"] { color: @warnTintText; font-weight: 600; }
QLabel[tone="fault"] { color: @dangerTintText; font-weight: 600; }
QLabel[tone="on"] { color: @okTintText; font-weight: 600; }
QLabel#statePill { border-radius: 11px; padding: 3px 12px; font-weight: 600;
                   background: @okTintBg; color: @okTintText; border: 1px solid @okTintBorder; }
QLabel#statePill[look="running"] { background: @infoTintBg; color: @infoTintText; border-color: @infoTintBorder; }
QLabel#statePill[look="fault"] { background: @dangerTintBg; color: @dangerTintText; border-color: @dangerTintBorder; }
QLabel#statePill[look="off"] { background: @offTintBg; color: @offTintText; border-color: @offTintBorder; }
QWidget[role="card"] { border: 1px solid @border; border-radius: 8px; background: @surface; }
QWidget[role="card"][tone="warn"] { border-color: @warnTintBorder; background: @warnTintBg; }
QWidget[role="card"][tone="fault"] { border-color: @dangerTintBorder; background: @dangerTintBg; }
QLabel[role="cardTitle"] { font-weight: 600; }
QFrame[role="pickRow"] { border: 1px solid @border; border-radius: 6px; background: @surface; }
QFrame[role="pickRow"][hover="true"] { background: @sunken; }
QFrame[role="pickRow"][picked="true"] { border-color: @accent; background: @accentSoft; }
QLabel[role="tag"] { color: @muted; border: 1px solid @border; border-radius: 8px; padding: 0 6px; font-size: 11px; }
QLabel[role="tag"][tone="fault"] { color: @dangerTintText; border-color: @dangerTintBorder; background: @dangerTintBg; }
QFrame[role="numBox"] { background: @surface; border: 1px solid @border; border-radius: 6px; }
QFrame[role="numBox"][focused="true"] { border: 1px solid @accent; }
QFrame[role="numBox"] QLineEdit { border: none; background: transparent; padding: 0; }
QFrame[role="numBox"] QLabel { color: @faint; }
QLineEdit { background: @surface; border: 1px solid @border; border-radius: 6px; padding: 4px 8px;
            selection-background-color: @accentSoft; selection-color: @text; }
QLineEdit:focus { border: 1px solid @accent; }
QPlainTextEdit, QTextEdit { background: @surface; border: 1px solid @border; border-radius: 6px;
                            selection-background-color: @accentSoft; selection-color: @text; }
QPlainTextEdit:focus { border: 1px solid @accent; }
QPlainTextEdit#programText[textSize="sm"] { font-size: 11px; }
QPlainTextEdit#programText[textSize="md"] { font-size: 13px; }
QPlainTextEdit#programText[textSize="lg"] { font-size: 16px; }
QComboBox { background: @surface; border: 1px solid @border; border-radius: 6px; padding: 3px 20px 3px 8px;
            min-height: 20px; }
QComboBox:hover { border-color: @faint; }
QComboBox:focus, QComboBox:on { border: 1px solid @accent; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 20px; border: none;
                       background: transparent; }
QComboBox QAbstractItemView { background: @surface; border: 1px solid @border; selection-background-color: @accentSoft;
                              selection-color: @text; outline: none; padding: 2px; }
QPushButton { background: @surface; border: 1px solid @border; border-radius: 6px; padding: 5px 12px; }
QPushButton:hover { background: @sunken; }
QPushButton:pressed { background: @border; }
QPushButton:disabled { color: @faint; }
QPushButton[cls="primary"] { background: @accent; border-color: @accent; color: @onAccent; }
QPushButton[cls="primary"]:hover { background: @accentHover; }
QPushButton[cls="primary"]:disabled { background: @accentSoft; border-color: @accentSoft; color: @faint; }
QPushButton[cls="danger"] { background: @danger; border-color: @danger; color: @onAccent; }
QPushButton[cls="danger"]:hover { background: @dangerHover; }
QPushButton[cls="ghost"] { background: transparent; border-color: transparent; }
QPushButton[cls="ghost"]:hover { background: @sunken; }
QPushButton[role="command"] { text-align: left; padding: 4px 8px; }
QToolButton { background: transparent; border: none; border-radius: 6px; padding: 4px; }
QToolButton:hover { background: @sunken; }
QToolButton:checked { background: @accentSoft; }
QToolButton:disabled { background: transparent; }
QToolButton[role="winButton"] { border-radius: 0; padding: 0; }
QToolButton[role="winClose"] { border-radius: 0; padding: 0; }
QToolButton[role="winClose"]:hover { background: @closeHover; }
QWidget[role="seg"] { background: @sunken; border: 1px solid @border; border-radius: 6px; }
QWidget[role="seg"] QPushButton { border: none; border-radius: 5px; background: transparent; padding: 3px 10px;
                                  color: @muted; }
QWidget[role="seg"] QPushButton:checked { background: @surface; border: 1px solid @border; font-weight: 600;
                                          color: @text; }
QWidget[role="fold"] { border-bottom: 1px solid @border; }
QWidget[role="foldHead"]:hover { background: @sunken; }
QLabel[role="foldTitle"] { font-weight: 600; }
QLabel[role="foldSummary"] { color: @muted; font-size: 12px; }
QWidget#drawer { background: @surface; border-top: 1px solid @border; }
QWidget#drawerTabs { background: @surface; border-bottom: 1px solid @border; }
QWidget#docTabRow { background: @surface; border-bottom: 1px solid @border; }
QPushButton[role="docTab"] { border: none; border-radius: 0; background: transparent; padding: 6px 14px; color: @muted; }
QPushButton[role="docTab"]:hover { color: @text; }
QPushButton[role="docTab"]:checked { color: @text; border-bottom: 2px solid @accent; }
QWidget#viewBar { background: @surface; border: 1px solid @border; border-radius: 8px; }
QFrame#viewBarSeparator { color: @border; }
QToolButton[role="viewBarButton"] { border: none; border-radius: 6px; background: transparent; }
QToolButton[role="viewBarButton"]:hover { background: @sunken; }
QToolButton[role="viewBarButton"]:checked { background: @accentSoft; }
QPushButton[role="drawerTab"] { border: none; border-radius: 0; background: transparent; padding: 6px 12px; color: @muted;
                                border-bottom: 2px solid transparent; }
QPushButton[role="drawerTab"]:hover { color: @text; }
QPushButton[role="drawerTab"]:checked { color: @text; border-bottom: 2px solid @accent; }
QLabel[role="badge"] { background: @danger; color: @onAccent; border-radius: 8px; padding: 0 5px; font-size: 11px;
                       font-weight: 600; }
QPlainTextEdit#console { background: @surface; border: none; border-radius: 0;
                         font-family: "DejaVu Sans Mono", monospace; font-size: 12px; }
QSlider { min-height: 18px; }
QSlider::groove:horizontal { height: 4px; background: @border; border-radius: 2px; }
QSlider::sub-page:horizontal { background: @accent; border-radius: 2px; }
QSlider::add-page:horizontal { background: @border; border-radius: 2px; }
QSlider::handle:horizontal { width: 10px; margin: -5px 0; border-radius: 7px; background: @surface;
                             border: 2px solid @accent; }
QSlider::handle:horizontal:hover { background: @accentSoft; }
QSlider[role="bipolar"]::sub-page:horizontal { background: @border; }
QProgressBar { border: none; background: @border; border-radius: 3px; }
QProgressBar::chunk { background: @accent; border-radius: 3px; }
QProgressBar[tone="warn"]::chunk { background: @warn; }
QProgressBar[tone="fault"]::chunk { background: @danger; }
QTableView { background: @surface; border: 1px solid @border; border-radius: 6px; gridline-color: @border; }
QHeaderView { background: transparent; }
QHeaderView::section { background: @sunken; color: @muted; border: none; border-right: 1px solid @border;
                       border-bottom: 1px solid @border; padding: 1px 6px; }
QTableCornerButton::section { background: @sunken; border: none; border-bottom: 1px solid @border; }
QWidget#modalCard { background: @surface; border: 1px solid @border; border-radius: 10px; }
QLabel#modalTitle { font-size: 15px; font-weight: 600; }
QMenu { background: @surface; border: 1px solid @border; border-radius: 8px; padding: 4px; }
QMenu::item { padding: 6px 28px 6px 10px; border-radius: 5px; }
QMenu::item:selected { background: @accentSoft; }
QMenu::item:disabled { color: @faint; }
QMenu::separator { height: 1px; background: @border; margin: 4px 6px; }
QMenu::indicator { width: 14px; height: 14px; left: 6px; }
QToolTip { background: @tipSolid; color: @tipText; border: none; padding: 4px 8px; border-radius: 4px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar::handle:vertical { background: @border; border-radius: 4px; min-height: 24px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle:horizontal { background: @border; border-radius: 4px; min-width: 24px; margin: 2px; }
QScrollBar::handle:hover { background: @faint; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QSplitter::handle { background: @border; }
QWidget#statusBar { background: @surface; border-top: 1px solid @border; }
QWidget#statusBar QLabel { font-size: 12px; }
QToolButton[role="chip"] { background: @sunken; border: 1px solid @border; border-radius: 11px; padding: 2px 22px 2px 9px;
                           font-size: 12px; }
QToolButton[role="chip"]:hover { border-color: @accent; }
QPushButton[size="small"] { padding: 2px 10px; font-size: 12px; }
QLabel[role="groupTitle"] { color: @muted; font-weight: 600; }
QFrame#dropZone { border: 2px dashed @border; border-radius: 10px; background: @sunken; }
QFrame#dropZone:hover, QFrame#dropZone:focus { border-color: @accent; }
QFrame#dropZone[over="true"] { border-color: @accent; background: @accentSoft; }
QLabel[role="code"] { font-family: "DejaVu Sans Mono", monospace; font-size: 12px; background: @sunken;
                      border: 1px solid @border; border-radius: 4px; padding: 4px 6px; }
)";
  // Writes #rrggbb and drops alpha, so a translucent colour would come out opaque in the sheet.
  auto hex = [](const QColor& col) { return col.name(QColor::HexRgb); };
  // The light tip, rgba(20, 24, 30, 225), becomes #14181e.
  QColor tipSolid = t.tip;
  tipSolid.setAlpha(255);
  // The names the template may use, without the @. A new @name in the sheet needs an entry here.
  // The table is built on each call, as its values come from t. The hover shades are derived, not
  // stored: darker(110) divides the brightness by 1.1, which takes the light accent's blue from
  // 255 to about 232.
  const QHash<QString, QString> values{
      {"window", hex(t.window)},
      {"surface", hex(t.surface)},
      {"sunken", hex(t.sunken)},
      {"border", hex(t.border)},
      {"text", hex(t.text)},
      {"muted", hex(t.muted)},
      {"faint", hex(t.faint)},
      {"accent", hex(t.accent)},
      {"accentSoft", hex(t.accentSoft)},
      {"accentHover", hex(t.accent.darker(110))},
      {"danger", hex(t.danger)},
      {"dangerHover", hex(t.danger.darker(110))},
      {"warn", hex(t.warn)},
      {"okTintBg", hex(t.okTint.background)},
      {"okTintText", hex(t.okTint.text)},
      {"okTintBorder", hex(t.okTint.border)},
      {"infoTintBg", hex(t.infoTint.background)},
      {"infoTintText", hex(t.infoTint.text)},
      {"infoTintBorder", hex(t.infoTint.border)},
      {"warnTintBg", hex(t.warnTint.background)},
      {"warnTintText", hex(t.warnTint.text)},
      {"warnTintBorder", hex(t.warnTint.border)},
      {"dangerTintBg", hex(t.dangerTint.background)},
      {"dangerTintText", hex(t.dangerTint.text)},
      {"dangerTintBorder", hex(t.dangerTint.border)},
      {"offTintBg", hex(t.offTint.background)},
      {"offTintText", hex(t.offTint.text)},
      {"offTintBorder", hex(t.offTint.border)},
      {"tipSolid", hex(tipSolid)},
      {"tipText", hex(t.tipText)},
      {"closeHover", hex(t.closeHover)},
      {"onAccent", hex(t.onAccent)},
  };
  // Takes the longest run of letters after the @, so @accentSoft is looked up as accentSoft and
  // never as accent. Replacing the names one after another over the whole text could turn it into
  // "#2e6bffSoft". Digits, hyphens and underscores end a name, so keys in the table must be
  // letters only.
  static const QRegularExpression token("@([A-Za-z]+)");
  QString out;
  // Everything in sheet before this position is already in out.
  qsizetype at = 0;
  // One pass from left to right. With the light set, "color: @muted;" first adds "color: ", then
  // "#667085", and at moves to 13; the ";" is added after the loop.
  for (auto it = token.globalMatch(sheet); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += sheet.mid(at, m.capturedStart() - at);
    // A name missing from the table is put back as it was, @ included, so a misspelt token can be
    // found in the finished sheet.
    out += values.value(m.captured(1), m.captured(0));
    at = m.capturedEnd();
  }
  // The text after the last token; for a template without tokens this is the whole of it.
  out += sheet.mid(at);
  return out;
}

}  // namespace vantor
