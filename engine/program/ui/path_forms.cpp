/*
 * Builds the translate, rotate and rename dialogs for a path. openPathForm picks one by its kind;
 * the form fills a body with fields, opens the modal and returns. The fields write into values
 * held by shared pointers, and the confirm button later passes those to pathTools. Errors are
 * caught in two places: openPathForm covers building a form, and tried covers the command run by
 * the button, which happens after openPathForm has returned.
 */
#include "engine/program/ui/path_forms.h"

#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/program/paths.h"
#include "engine/shell/fit_height.h"
#include "engine/shell/form.h"
#include "engine/shell/modal.h"

namespace vantor {

namespace {

// Adding the rows to the layout makes them children of body, so they are deleted with it.
QWidget* formBody(const std::vector<QWidget*>& rows) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  for (QWidget* w : rows) column->addWidget(w);
  return body;
}

QLabel* note(const F& f, const std::string& text) {
  return fitHeight(f.hint(text, true));
}

// Runs the command; a refusal is a warning and keeps the form open.
bool tried(Engine& e, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const Error& ex) {
    // Only Error counts as a refusal; another exception passes through to the caller.
    e.toast.show(ex.what(), "warn");
    return false;
  }
}

ModalButton cancel() { return {"Cancel", {}, {}}; }

// accepts decides whether the dialog may close, so it returns the result of tried.
ModalButton primary(std::string label, std::function<bool()> accepts) {
  ModalButton b{std::move(label), {}, "primary", true};
  b.accepts = std::move(accepts);
  return b;
}

// The note without its first sentence, which speaks of moving along axes.
std::string rotateNote(const std::string& moveNote) {
  // "Moves along X. Two targets are shared." leaves "Two targets are shared.", as end + 2 skips
  // the full stop and the blank. A note of one sentence gives an empty string, and the rotate form
  // then leaves the row out.
  const size_t end = moveNote.find(". ");
  return end == std::string::npos ? std::string() : moveNote.substr(end + 2);
}

void translateForm(Engine& e, Modal& modal, const F& f, const std::string& name) {
  // Shared ownership keeps the numbers alive after this function returns, because both the field
  // and the button's callback hold the pointer. The vector starts with three elements, and the
  // callback below reads indices 0 to 2.
  auto mm = std::make_shared<std::vector<double>>(3, 0.0);
  VecOpts opts;
  opts.num.dp = 1;
  opts.num.suf = "mm";
  opts.pre = {"X", "Y", "Z"};
  VecBox* xyz = f.vec(*mm, [mm](std::vector<double> v, std::size_t) { *mm = std::move(v); }, opts);
  xyz->setObjectName("translateXYZ");
  modal.open("Translate " + PathTools::label(name), formBody({xyz, note(f, e.pathTools.moveNote(name))}),
             {cancel(), primary("Translate", [&e, name, mm] {
                return tried(e, [&] { e.pathTools.translate(name, V3{(*mm)[0], (*mm)[1], (*mm)[2]}); });
              })});
}

void rotateForm(Engine& e, Modal& modal, const F& f, const std::string& name) {
  // The defaults must agree with the options preselected below, "2" and "first". A selection box
  // that is never touched does not call back, so these values are what the command gets.
  struct Values {
    double deg = 90;
    int axis = 2;
    RotateThrough through = RotateThrough::first;
  };
  auto v = std::make_shared<Values>();
  std::string first;
  // Joint targets are passed over because they have no pose to rotate about. The name found here
  // serves the label only; the rotation itself receives the RotateThrough choice.
  for (const std::string& n : e.pathTools.targets(name))
    if (const Target* t = e.program.target(n); t && t->pose) {
      first = t->name;
      break;
    }
  NumOpts angle;
  angle.dp = 1;
  angle.suf = "\u00b0";
  NumBox* deg = f.num(v->deg, [v](double d) { v->deg = d; }, angle);
  deg->setObjectName("rotateAngle");
  const std::vector<SelOption> axes{{"0", "X of the work object"}, {"1", "Y of the work object"}, {"2", "Z of the work object"}};
  QWidget* axis = f.sel(axes, "2", [v](const std::string& a) { v->axis = std::stoi(a); });
  axis->setObjectName("rotateAxis");
  const std::vector<std::string> through = rotateThroughLabels(first);
  // The keys are paired with the labels by position, so the order in rotateThroughLabels must stay
  // first, centre, origin.
  const std::vector<SelOption> points{{"first", through[0]}, {"centre", through[1]}, {"origin", through[2]}};
  QWidget* point = f.sel(points, "first", [v](const std::string& p) {
    v->through = p == "first" ? RotateThrough::first : p == "centre" ? RotateThrough::centre : RotateThrough::origin;
  });
  point->setObjectName("rotateThrough");
  std::vector<QWidget*> rows{f.row("Angle", {deg}), f.row("Axis", {axis}), f.row("Through", {point})};
  if (const std::string n = rotateNote(e.pathTools.moveNote(name)); !n.empty()) rows.push_back(note(f, n));
  modal.open("Rotate " + PathTools::label(name), formBody(rows),
             {cancel(), primary("Rotate", [&e, name, v] {
                // The values are read when the button is pressed, so the last edit counts. After a
                // refusal the user can correct them and try again.
                return tried(e, [&] { e.pathTools.rotate(name, v->deg, v->axis, v->through); });
              })});
}

void renameForm(Engine& e, Modal& modal, const F& f, const std::string& name) {
  struct Values {
    double start = 10, step = 10;
  };
  auto v = std::make_shared<Values>();
  // The button's callback reads this field through a plain pointer. That works because the field
  // belongs to the dialog's body and the text is taken while the form is still open.
  auto* prefix = new QLineEdit("Target_");
  prefix->setObjectName("renamePrefix");
  NumOpts whole;
  whole.dp = 0;
  NumBox* start = f.num(v->start, [v](double d) { v->start = d; }, whole);
  start->setObjectName("renameStart");
  NumBox* step = f.num(v->step, [v](double d) { v->step = d; }, whole);
  step->setObjectName("renameStep");
  QWidget* body = formBody({f.row("Prefix", {prefix}), f.row("Start at", {start}), f.row("Step", {step}),
                            note(f, renameNote(e.pathTools.targets(name)))});
  modal.open("Rename the targets of " + PathTools::label(name), body,
             {cancel(), primary("Rename", [&e, name, v, prefix] {
                // Blanks around the prefix are removed so that they do not end up in the target
                // names.
                const std::string p = prefix->text().trimmed().toStdString();
                return tried(e, [&] { e.pathTools.renameTargets(name, p, v->start, v->step); });
              })});
}

}  // namespace

std::vector<std::string> rotateThroughLabels(const std::string& first) {
  return {"The first target (" + first + ")", "The centre of the targets", "The work object origin"};
}

// Lists at most six names to keep the note short: eight targets T1 to T8 give "8 targets: T1, T2,
// T3, T4, T5, T6 …". Without names the colon is left out too.
std::string renameNote(const std::vector<std::string>& names) {
  std::string list;
  for (size_t i = 0; i < names.size() && i < 6; ++i) list += (i ? ", " : "") + names[i];
  if (names.size() > 6) list += " \u2026";
  return std::to_string(names.size()) + " target" + plural(names.size()) + (names.empty() ? "" : ": " + list);
}

// An unknown kind opens nothing. If building a form throws an Error, it becomes a warning.
void openPathForm(Engine& e, Modal& modal, const F& f, const std::string& kind, const std::string& name) {
  try {
    if (kind == "translate") translateForm(e, modal, f, name);
    else if (kind == "rotate") rotateForm(e, modal, f, name);
    else if (kind == "rename-targets") renameForm(e, modal, f, name);
  } catch (const Error& ex) {
    e.toast.show(ex.what(), "warn");
  }
}

}  // namespace vantor
