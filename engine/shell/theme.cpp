#include "engine/shell/theme.h"

#include "engine/render/theme.h"

namespace vantor {

namespace {

QColor fromRgb(const std::array<float, 3>& c) { return QColor::fromRgbF(c[0], c[1], c[2]); }

ShellTheme makeLight() {
  return {QColor("#f6f7f9"), QColor("#ffffff"), QColor("#f1f3f6"), QColor("#e1e4ea"), QColor("#1d2129"),
          QColor("#667085"), QColor("#98a1b2"), QColor("#2e6bff"), QColor("#e8efff"), QColor("#d92d20"),
          QColor("#12a150"), QColor("#dc8a00"), fromRgb(LIGHT_THEME.background)};
}

ShellTheme makeDark() {
  return {QColor("#17191d"), QColor("#1f2227"), QColor("#15171a"), QColor("#30343b"), QColor("#e6e8ec"),
          QColor("#9aa3b2"), QColor("#6b7382"), QColor("#4d82ff"), QColor("#1f2a44"), QColor("#f04438"),
          QColor("#32c26b"), QColor("#f0a020"), fromRgb(DARK_THEME.background)};
}

}  // namespace

const ShellTheme& shellTheme(const QString& name) {
  static const ShellTheme light = makeLight(), dark = makeDark();
  return name == "dark" ? dark : light;
}

QColor familyColor(char family) {
  switch (family) {
    case 'b': return QColor("#2e6bff");
    case 'v': return QColor("#7a5af8");
    case 't': return QColor("#0e9384");
    case 'a': return QColor("#dc8a00");
    default: return QColor("#7a8394");
  }
}

QString styleSheet(const ShellTheme& t) {
  auto c = [](const QColor& col) { return col.name(QColor::HexRgb); };
  QString s = R"(
* { font-size: 13px; color: @text; }
QWidget#studio { background: @window; }
QWidget#topBar { background: @surface; border-bottom: 1px solid @border; }
QLabel#productName { font-size: 14px; font-weight: 600; }
QWidget#rail { background: @surface; border-right: 1px solid @border; }
QWidget#sidePane { background: @surface; border-right: 1px solid @border; }
QLabel#paneHeading { font-size: 14px; font-weight: 600; }
QWidget#paneHeader { border-bottom: 1px solid @border; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QLabel[role="muted"], QLabel[role="unit"] { color: @muted; }
QLabel[role="hint"] { color: @muted; font-size: 12px; }
QLabel[role="fieldLabel"] { color: @muted; }
QLabel[role="secTitle"] { color: @muted; font-size: 11px; font-weight: 600; text-transform: uppercase; }
QFrame[role="numBox"] { background: @surface; border: 1px solid @border; border-radius: 6px; }
QFrame[role="numBox"][focused="true"] { border: 1px solid @accent; }
QFrame[role="numBox"] QLineEdit { border: none; background: transparent; padding: 0; }
QFrame[role="numBox"] QLabel { color: @faint; }
QLineEdit { background: @surface; border: 1px solid @border; border-radius: 6px; padding: 4px 8px;
            selection-background-color: @accentSoft; selection-color: @text; }
QLineEdit:focus { border: 1px solid @accent; }
QComboBox { background: @surface; border: 1px solid @border; border-radius: 6px; padding: 3px 8px; min-height: 20px; }
QComboBox:focus { border: 1px solid @accent; }
QComboBox QAbstractItemView { background: @surface; border: 1px solid @border; selection-background-color: @accentSoft;
                              selection-color: @text; outline: none; }
QPushButton { background: @surface; border: 1px solid @border; border-radius: 6px; padding: 5px 12px; }
QPushButton:hover { background: @sunken; }
QPushButton:pressed { background: @border; }
QPushButton:disabled { color: @faint; }
QPushButton[cls="primary"] { background: @accent; border-color: @accent; color: white; }
QPushButton[cls="primary"]:hover { background: @accentHover; }
QPushButton[cls="danger"] { background: @danger; border-color: @danger; color: white; }
QPushButton[cls="ghost"] { background: transparent; border-color: transparent; }
QPushButton[cls="ghost"]:hover { background: @sunken; }
QToolButton { background: transparent; border: none; border-radius: 6px; padding: 4px; }
QToolButton:hover { background: @sunken; }
QToolButton:checked { background: @accentSoft; }
QToolButton[role="winButton"] { border-radius: 0; padding: 0; }
QToolButton[role="winClose"] { border-radius: 0; padding: 0; }
QToolButton[role="winClose"]:hover { background: #e5484d; }
QWidget[role="seg"] { background: @sunken; border: 1px solid @border; border-radius: 6px; }
QWidget[role="seg"] QPushButton { border: none; border-radius: 5px; background: transparent; padding: 3px 10px; }
QWidget[role="seg"] QPushButton:checked { background: @surface; border: 1px solid @border; font-weight: 600; }
QWidget[role="fold"] { border-bottom: 1px solid @border; }
QWidget[role="foldHead"]:hover { background: @sunken; }
QLabel[role="foldTitle"] { font-weight: 600; }
QLabel[role="foldSummary"] { color: @muted; font-size: 12px; }
QWidget#drawer { background: @surface; border-top: 1px solid @border; }
QWidget#drawerTabs { background: @surface; }
QPushButton[role="drawerTab"] { border: none; border-radius: 0; background: transparent; padding: 6px 12px; color: @muted;
                                border-bottom: 2px solid transparent; }
QPushButton[role="drawerTab"]:checked { color: @text; border-bottom: 2px solid @accent; }
QLabel[role="badge"] { background: @danger; color: white; border-radius: 8px; padding: 0 5px; font-size: 11px;
                       font-weight: 600; }
QPlainTextEdit#console { background: @surface; border: none; font-family: "DejaVu Sans Mono", monospace; font-size: 12px; }
QWidget#modalCard { background: @surface; border: 1px solid @border; border-radius: 10px; }
QLabel#modalTitle { font-size: 15px; font-weight: 600; }
QMenu { background: @surface; border: 1px solid @border; border-radius: 8px; padding: 4px; }
QMenu::item { padding: 6px 28px 6px 10px; border-radius: 5px; }
QMenu::item:selected { background: @accentSoft; }
QMenu::item:disabled { color: @faint; }
QMenu::separator { height: 1px; background: @border; margin: 4px 6px; }
QMenu::indicator { width: 14px; height: 14px; left: 6px; }
QToolTip { background: #1d2129; color: white; border: none; padding: 4px 8px; border-radius: 4px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar::handle:vertical { background: @border; border-radius: 4px; min-height: 24px; margin: 2px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QSplitter::handle { background: @border; }
QWidget#statusBar { background: @surface; border-top: 1px solid @border; }
QWidget#statusBar QLabel { font-size: 12px; }
QToolButton[role="chip"] { background: @sunken; border: 1px solid @border; border-radius: 11px; padding: 2px 22px 2px 9px;
                           font-size: 12px; }
QToolButton[role="chip"]:hover { border-color: @accent; }
QPushButton[size="small"] { padding: 2px 10px; font-size: 12px; }
)";
  s.replace("@accentHover", c(t.accent.darker(110)));
  s.replace("@accentSoft", c(t.accentSoft));
  s.replace("@accent", c(t.accent));
  s.replace("@window", c(t.window));
  s.replace("@surface", c(t.surface));
  s.replace("@sunken", c(t.sunken));
  s.replace("@border", c(t.border));
  s.replace("@text", c(t.text));
  s.replace("@muted", c(t.muted));
  s.replace("@faint", c(t.faint));
  s.replace("@danger", c(t.danger));
  return s;
}

}  // namespace vantor
