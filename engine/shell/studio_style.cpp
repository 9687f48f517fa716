#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>

#include "engine/shell/shell.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

// Menu aim: while the pointer heads for an open submenu across other rows, the submenu stays for
// 220 ms before another row's opens. Drop-down arrows are a thin chevron in the muted text colour,
// like the rest of the studio's line icons.
class StudioStyle : public QProxyStyle {
public:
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

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_IndicatorArrowDown || !qobject_cast<const QComboBox*>(widget))
      return QProxyStyle::drawPrimitive(element, option, painter, widget);
    const QRectF r = option->rect;
    const QPointF c = r.center();
    const qreal w = 4, h = 2.5;
    QPainterPath chevron;
    chevron.moveTo(c.x() - w, c.y() - h / 2);
    chevron.lineTo(c.x(), c.y() + h / 2 + 0.5);
    chevron.lineTo(c.x() + w, c.y() - h / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor color = activeTheme().muted;
    if (!(option->state & State_Enabled)) color = activeTheme().faint;
    painter->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(chevron);
    painter->restore();
  }
};

}  // namespace

void applyStudioStyle(const QString& themeName) {
  if (!dynamic_cast<StudioStyle*>(QApplication::style())) QApplication::setStyle(new StudioStyle);
  const ShellTheme& t = shellTheme(themeName);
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
  announceTheme(themeName == "dark" ? "dark" : "light");
}

}  // namespace vantor
