/*
 * Sets the application's look: a Fusion-based style with its own submenu timing, then a palette
 * and a style sheet, both made from the ShellTheme of the given name. The palette serves what the
 * sheet does not colour. The announcement comes last, so that followers of the theme run once
 * palette and sheet are in place.
 */
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

#include "engine/shell/shell.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

// Menu aim: while the pointer heads for an open submenu across other rows, the submenu stays for
// 220 ms before another row's opens.
class StudioStyle : public QProxyStyle {
public:
  // The proxy owns the Fusion style it wraps, and hints not answered below go to it.
  StudioStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    switch (hint) {
      case SH_Menu_SloppySubMenus: return 1;
      case SH_Menu_SubMenuSloppyCloseTimeout: return 220;
      case SH_Menu_SubMenuUniDirection: return 1;
      case SH_Menu_SubMenuPopupDelay: return 60;
      case SH_Menu_SubMenuResetWhenReenteringParent: return 0;
      default: return QProxyStyle::styleHint(hint, option, widget, ret);
    }
  }
};

}  // namespace

void applyStudioStyle(const QString& themeName) {
  if (!dynamic_cast<StudioStyle*>(QApplication::style())) QApplication::setStyle(new StudioStyle);
  const ShellTheme& t = shellTheme(themeName);
  // Starting from the current palette keeps the roles not set here; setColor without a group sets
  // the active, inactive and disabled colours alike.
  QPalette pal = QApplication::palette();
  pal.setColor(QPalette::Window, t.window);
  pal.setColor(QPalette::Base, t.surface);
  pal.setColor(QPalette::Button, t.surface);
  pal.setColor(QPalette::Text, t.text);
  pal.setColor(QPalette::WindowText, t.text);
  pal.setColor(QPalette::ButtonText, t.text);
  pal.setColor(QPalette::PlaceholderText, t.faint);
  pal.setColor(QPalette::Highlight, t.accent);
  pal.setColor(QPalette::HighlightedText, t.onAccent);
  pal.setColor(QPalette::Mid, t.border);
  pal.setColor(QPalette::AlternateBase, t.sunken);
  pal.setColor(QPalette::Light, t.surface);
  pal.setColor(QPalette::Dark, t.border);
  pal.setColor(QPalette::Midlight, t.sunken);
  pal.setColor(QPalette::Shadow, t.border.darker(130));
  pal.setColor(QPalette::ToolTipBase, t.tip);
  pal.setColor(QPalette::ToolTipText, t.tipText);
  pal.setColor(QPalette::Link, t.accent);
  QApplication::setPalette(pal);
  qApp->setStyleSheet(styleSheet(t));
  // A name other than "dark" is announced as "light", which is also what shellTheme falls back to.
  announceTheme(themeName == "dark" ? "dark" : "light");
}

}  // namespace vantor
