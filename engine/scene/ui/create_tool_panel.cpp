/*
 * Fills a CreateToolForm from the panel's controls and hands it to createTool. The form is the
 * shared state: open() and usePicked() put part ids in it, the controls' callbacks write single
 * fields, and render() builds the controls anew from it. Changes that alter the controls
 * themselves go through ui_.renderPanel(); those that alter the drawn frames emit ev::viewChanged,
 * and frames() computes the frames from the form on each call.
 */
#include "engine/scene/ui/create_tool_panel.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/motion/ui/pad.h"
#include "engine/scene/ui/cell_form.h"
#include "engine/shell/field_edit.h"
#include "engine/shell/form.h"
#include "engine/shell/ui.h"

namespace vantor {

using namespace cell_form;

CreateToolPanel::CreateToolPanel(Engine& e, UI& ui) : e_(e), ui_(ui) {
  sceneSub_ = ScopedSubscription(e_.bus.on(ev::scene, [this] {
    if (ui_.current == ID) ui_.refreshPanel(ID);
  }));
}

Panel CreateToolPanel::record() {
  Panel p;
  p.id = ID;
  p.title = "Create tool";
  p.icon = "grip";
  p.noRobot = true;
  p.offRail = true;
  p.render = [this](Body& b) { render(b); };
  return p;
}

void CreateToolPanel::open(const std::vector<int>& parts) {
  form.parts = parts;
  form.name = uniqueToolName(e_, "Tool");
  // With tcp empty, render() shows the position computed from the new parts. The orientation, mass
  // and switches keep their earlier values.
  form.tcp.reset();
  ui_.show(std::string(ID));
  ui_.renderPanel();
  e_.bus.emit(ev::viewChanged);
}

std::optional<ToolFrames> CreateToolPanel::frames() {
  if (ui_.current != ID) return std::nullopt;
  return createToolFrames(e_, form);
}

void CreateToolPanel::usePicked() {
  std::vector<int> ids;
  for (const SceneObject* o : e_.sceneObjs.picked())
    if (usableToolPart(*o)) ids.push_back(o->id);
  // With nothing usable picked, the parts already in the form stay.
  if (ids.empty()) return e_.toast.show(NO_PARTS, "warn");
  form.parts = ids;
  ui_.renderPanel();
  e_.bus.emit(ev::viewChanged);
}

void CreateToolPanel::create() {
  try {
    // If this throws an Error, the lines below are skipped, so the parts, TCP and name stay in the
    // form for another try.
    createTool(e_, form);
    form.parts.clear();
    form.tcp.reset();
    form.name = uniqueToolName(e_, "Tool");
  } catch (const Error& err) {
    e_.toast.show(err.what(), "warn");
  }
  ui_.renderPanel();
  e_.bus.emit(ev::viewChanged);
}

void CreateToolPanel::render(Body& b) {
  const F& f = b.f;
  const Units& u = e_.units;
  auto redraw = [this] {
    ui_.renderPanel();
    e_.bus.emit(ev::viewChanged);
  };
  // Parts removed since they were taken drop out of the list.
  std::erase_if(form.parts, [this](int id) {
    const SceneObject* o = e_.sceneObjs.find(id);
    return !o || !usableToolPart(*o);
  });
  Pad pad;
  auto* name = new FieldEdit(QString::fromStdString(form.name));
  QObject::connect(name, &QLineEdit::editingFinished, name, [this, name] { form.name = name->text().toStdString(); });
  pad.add(f.row("Tool name", {name}));

  std::string names;
  // find() is dereferenced unchecked here, which relies on the erase above having dropped each id
  // that no longer resolves.
  for (int id : form.parts) names += (names.empty() ? "" : ", ") + e_.sceneObjs.find(id)->name;
  QLabel* parts = f.hint(names.empty() ? "No parts yet" : names, true);
  parts->setWordWrap(true);
  pad.add(f.row("Parts", {parts}));
  pad.add(f.btn("Use the picked parts", [this] { usePicked(); }));

  pad.add(f.row("Mount at", {f.sel({{"bottom", "Bottom centre of the parts"}, {"first", "Origin of the first part"}},
                                   form.mountAtBottom ? "bottom" : "first", [this, redraw](const std::string& v) {
                                     form.mountAtBottom = v == "bottom";
                                     // The mount choice also changes the computed TCP position
                                     // shown below, so the controls are rebuilt, not just the
                                     // view.
                                     redraw();
                                   })}));
  pad.add(f.row("Mass", {f.num(form.mass, [this](double v) { form.mass = std::max(0.0, v); }, opts(0.1, 2, 0, std::nullopt, "kg"))}));
  const std::optional<ToolFrames> at = createToolFrames(e_, form);
  // An entered TCP wins. Otherwise it is the offset between the two frame origins: a mount at
  // (100, 0, 0) and a TCP at (100, 0, 250) show (0, 0, 250). Without frames it is zero.
  const V3 tcp = form.tcp ? *form.tcp : at ? M4::getTranslation(at->tcp) - M4::getTranslation(at->mount) : V3{};
  pad.add(lengths(f, u, "TCP position (from the mount)", tcp, [this](const V3& p) {
    // From the first edit on, the position no longer follows the parts, until open() or a
    // successful create() resets it.
    form.tcp = p;
    e_.bus.emit(ev::viewChanged);
  }));
  pad.add(angles(f, u, "TCP orientation", form.tcpRpy, [this](const V3& r) {
    form.tcpRpy = r;
    e_.bus.emit(ev::viewChanged);
  }));
  pad.add(f.swRow("Attach to the current robot", form.attach, [this](bool on) { form.attach = on; }));
  pad.add(f.swRow("Keep the parts in the station", form.keepParts, [this](bool on) { form.keepParts = on; }));
  QLabel* hint = f.hint("The tool frame is aligned with the world axes at the mount: model tools standing, tip up.", true);
  hint->setWordWrap(true);
  pad.add(hint);
  pad.add(f.btn("Create", [this] { create(); }, "primary"));
  b.add(pad.widget);
}

}  // namespace vantor
