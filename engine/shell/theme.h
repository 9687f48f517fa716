#pragma once
// The studio's colours and the style sheet made from them. The light theme is the default; the 3D
// view's background comes from the renderer's theme so the view and the window edges agree.
#include <QColor>
#include <QString>

namespace vantor {

struct ShellTheme {
  QColor window, surface, sunken, border, text, muted, faint, accent, accentSoft, danger, ok, warn, viewBackground;
};

const ShellTheme& shellTheme(const QString& name);

// Colours of the section badge families: b blue, v violet, t teal, a amber, n grey.
QColor familyColor(char family);

QString styleSheet(const ShellTheme& t);

}  // namespace vantor
