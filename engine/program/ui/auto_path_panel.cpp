/*
 * Collects the settings for a path along a scene object and hands them to the path generator. The
 * fields write straight into the view's members, so the values survive a redraw, and generate
 * reads them when the button is pressed. Both render and generate ask chosen() for the object, so
 * the one displayed is the one followed.
 */
#include "engine/program/ui/auto_path_panel.h"

#include <regex>

#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/program/zones.h"
#include "engine/shell/ui.h"

namespace vantor {

std::vector<const SceneObject*> autoPathObjects(const Engine& e) {
  std::vector<const SceneObject*> out;
  for (const auto& o : e.sceneObjs.list)
    if (o->type == "curve" || o->type == "wave" || o->type == "box" || o->type == "cylinder" || o->type == "extrude")
      out.push_back(o.get());
  return out;
}

// "Weld seam #2" becomes "Weld_seam_2": the blank and the "#" before the 2 form one run and give
// one underscore. The regex is static, so it is built once.
std::string pathNameOf(const std::string& typed) {
  static const std::regex nonWord("[^A-Za-z0-9_]+");
  return std::regex_replace(typed, nonWord, "_");
}

AutoPathView::AutoPathView(Engine& e, UI& ui) : e_(e), ui_(ui) {}

Panel AutoPathView::record() {
  Panel p;
  p.id = "autopath";
  p.title = "Auto path";
  p.icon = "path";
  p.offRail = true;
  p.tab = [] { return std::string("Auto generate path"); };
  p.render = [this](Body& b) { render(b); };
  return p;
}

// Tries the object picked in the panel, then the scene selection, then the first in the list. An
// id of 0 is skipped, and an id that is gone or belongs to an object of another type matches
// nothing and falls through. Null means that there is no object to follow.
const SceneObject* AutoPathView::chosen() const {
  const std::vector<const SceneObject*> all = autoPathObjects(e_);
  for (int id : {object, e_.sceneObjs.sel ? e_.sceneObjs.sel->id : 0})
    for (const SceneObject* o : all)
      if (id && o->id == id) return o;
  return all.empty() ? nullptr : all.front();
}

void AutoPathView::generate() {
  const SceneObject* o = chosen();
  if (!o) return;
  // The proposed name passes through pathNameOf as well, so generate receives word characters
  // only.
  const std::string n = pathNameOf(name.empty() ? e_.paths.nextName() : name);
  e_.paths.guarded([&] { e_.paths.generate(*o, opt, n); });
  // With name empty again, the refreshed field proposes the next free name.
  name.clear();
  ui_.refreshPanel("autopath");
}

void AutoPathView::render(Body& b) {
  const F& f = b.f;
  QVBoxLayout* column = b.column();
  const SceneObject* along = chosen();
  if (!along) {
    column->addWidget(f.hint(AUTOPATH_NONE, true));
    return;
  }
  std::vector<SelOption> objects;
  for (const SceneObject* o : autoPathObjects(e_)) objects.emplace_back(std::to_string(o->id), o->name);
  // The option keys are ids made by to_string above, so stoi can read them back.
  QWidget* pick = f.sel(objects, std::to_string(along->id), [this](const std::string& id) { object = std::stoi(id); });
  pick->setObjectName("autoPathObject");
  column->addWidget(f.row("Along the object", {pick}));
  auto* named = new QLineEdit(QString::fromStdString(name.empty() ? e_.paths.nextName() : name));
  named->setObjectName("autoPathName");
  // textEdited fires for the user's typing, not for text set by code, so an untouched proposal
  // leaves name empty. Emptying the field returns to the proposal.
  QObject::connect(named, &QLineEdit::textEdited, named, [this](const QString& t) { name = pathNameOf(t.toStdString()); });
  column->addWidget(f.row("Path name", {named}));
  NumOpts points;
  points.dp = 0;
  points.min = 4;
  points.max = 200;
  column->addWidget(f.row("Points", {f.num(opt.n, [this](double v) { opt.n = static_cast<int>(v); }, points)}));
  NumOpts speed;
  speed.dp = 0;
  speed.min = 1;
  speed.suf = "mm/s";
  column->addWidget(f.row("Speed", {f.num(opt.speed, [this](double v) { opt.speed = v; }, speed)}));
  NumOpts hover;
  hover.dp = 1;
  hover.min = 0;
  hover.suf = "mm";
  hover.title = "How far above the surface the TCP runs";
  // The offset is stored in metres and displayed in millimetres: the default 0.002 appears as 2.0.
  column->addWidget(f.row("Hover", {f.num(opt.offset * 1000, [this](double v) { opt.offset = v / 1000; }, hover)}));
  std::vector<SelOption> zones;
  for (const Zone& z : ZONES) zones.emplace_back(std::string(z.name));
  column->addWidget(f.row("Corners", {f.sel(zones, opt.zone, [this](const std::string& z) { opt.zone = z; })}));
  QPushButton* go = f.btn("Generate", [this] { generate(); }, "primary", "path");
  go->setObjectName("autoPathGenerate");
  column->addWidget(go);
}

}  // namespace vantor
