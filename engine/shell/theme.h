#pragma once
// The studio's colours and the style sheet made from them. The light theme is the default; the 3D
// view's background comes from the renderer's theme so the view and the window edges agree.
//
// Every colour the studio shows comes from the active theme: widgets styled by the style sheet
// follow a switch by themselves; widgets that paint themselves read activeTheme() when they paint
// and register with followTheme() for what they cache (icons, text formats).
#include <functional>

#include <QColor>
#include <QString>

class QWidget;

namespace vantor {

// A tinted chip: the state pill, warning cards, tone-coloured text.
struct Tint {
  QColor background, text, border;
};

// The program editor's syntax colours, one per kind of word.
struct SyntaxColors {
  QColor comment, string, option, move, zone, io, keyword, target, number;
};

struct ShellTheme {
  QColor window, surface, sunken, border, text, muted, faint, accent, accentSoft, danger, ok, warn, viewBackground;
  // The state pill's looks and the tones of limits, torques and warnings.
  Tint okTint, infoTint, warnTint, dangerTint, offTint;
  // Toasts: the plain card with its coloured edge, and the neutral (kind-less) one.
  QColor toast, toastText, toastEdge, toastNeutral, toastNeutralText;
  // Tooltips and the card near the pointer while a gizmo handle is dragged (over the 3D view).
  QColor tip, tipText, tipWarn;
  QColor backdrop;  // behind a dialog
  QColor knob;      // a switch's handle
  QColor onAccent;  // text and icons on accent and danger fills
  QColor closeHover;
  // The section badge families: b blue, v violet, t teal, a amber, n grey.
  QColor familyB, familyV, familyT, familyA, familyN;
  SyntaxColors syntax;
};

const ShellTheme& shellTheme(const QString& name);

// The theme last applied with applyStudioStyle ("light" before any).
QString activeThemeName();
const ShellTheme& activeTheme();
// Makes name the active theme and tells every follower; applyStudioStyle calls it after it has
// set the palette and the style sheet.
void announceTheme(const QString& name);
// Calls apply now and after every theme switch for as long as owner lives.
void followTheme(QWidget* owner, std::function<void()> apply);

// Sets a style-sheet property (role, tone, look …) and lets the style sheet apply it at once.
void setStyleProperty(QWidget* w, const char* name, const QString& value);

// The colour of a section badge family in t.
QColor familyColor(const ShellTheme& t, char family);

QString styleSheet(const ShellTheme& t);

}  // namespace vantor
