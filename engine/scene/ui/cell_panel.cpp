#include "engine/scene/ui/cell_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/file_pick.h"
#include "engine/motion/ui/pad.h"
#include "engine/scene/cell_texts.h"
#include "engine/scene/end_effector_texts.h"
#include "engine/shell/form.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

constexpr const char* NO_CONVEYOR = "Add a conveyor first: Library \xE2\x80\xBA Conveyors.";

NumOpts opts(double step, int dp, std::optional<double> lo, std::optional<double> hi, std::string suf,
             std::string title = {}) {
  NumOpts o;
  o.step = step;
  o.dp = dp;
  o.min = lo;
  o.max = hi;
  o.suf = std::move(suf);
  o.title = std::move(title);
  return o;
}

QWidget* padded(std::initializer_list<QWidget*> rows) {
  Pad pad;
  for (QWidget* w : rows) pad.add(w);
  return pad.widget;
}

}  // namespace

CellPanel::CellPanel(Engine& e, UI& ui) : e_(e), ui_(ui) {
  sceneSub_ = ScopedSubscription(e_.bus.on(ev::scene, [this] { ui_.refreshPanel("cell"); }));
  stationSub_ = ScopedSubscription(e_.bus.on(ev::station, [this] { ui_.refreshPanel("cell"); }));
  e_.cell.openSettings = [this](SceneObject& o) {
    chosen = o.id;
    ui_.show("cell");
    ui_.renderPanel();
  };
}

Panel CellPanel::record() {
  Panel p;
  p.id = "cell";
  p.title = "Cell";
  p.icon = "layers";
  p.shortLabel = "Cell";
  p.noRobot = true;
  p.render = [this](Body& b) { render(b); };
  // The belt's speed and the sensors' state are live.
  p.tick = [this] { ui_.refreshPanel("cell"); };
  return p;
}

void CellPanel::changed() {
  e_.bus.emit(ev::scene);
  e_.bus.emit(ev::viewChanged);
}

SceneObject* CellPanel::shown() {
  SceneObjs& objs = e_.sceneObjs;
  if (objs.sel && (objs.sel->cv || objs.sel->sv)) chosen = objs.sel->id;
  if (chosen)
    if (SceneObject* o = objs.find(*chosen); o && (o->cv || o->sv)) return o;
  for (const auto& o : objs.list)
    if (o->cv) return o.get();
  return nullptr;
}

void CellPanel::render(Body& b) {
  const F& f = b.f;
  endEffector(b);
  if (Tool* t = e_.looseTools.selected()) return tool(b, *t);
  SceneObject* o = shown();
  if (!o) {
    QLabel* none = f.hint(NO_CONVEYOR, true);
    none->setWordWrap(true);
    b.add(padded({none}));
    return;
  }
  std::vector<SelOption> conveyors;
  for (const auto& c : e_.sceneObjs.list)
    if (c->cv) conveyors.push_back({std::to_string(c->id), c->name});
  if (o->cv && conveyors.size() > 1)
    b.add(padded({f.row("Conveyor", {f.sel(conveyors, std::to_string(o->id), [this](const std::string& id) {
                                        chosen = std::stoi(id);
                                        ui_.renderPanel();
                                      })})}));
  if (o->cv)
    conveyor(b, *o);
  else
    sensor(b, *o);
}

void CellPanel::conveyor(Body& b, SceneObject& c) {
  const F& f = b.f;
  ConveyorData& cv = *c.cv;
  auto redraw = [this] {
    changed();
    ui_.renderPanel();
  };

  b.add(f.fold("cv-motion", "Motion", beltNowText(c, e_.cell.runs(c)),
               {f.row("Speed", {f.num(cv.speed, [&cv, this](double v) { cv.speed = v, changed(); },
                                      opts(10, 0, 1, 5000, "mm/s"))}),
                f.row("Acceleration", {f.num(cv.acc, [&cv, this](double v) { cv.acc = v, changed(); },
                                             opts(100, 0, 0, 100000, "mm/s\xC2\xB2"))}),
                f.row("Belt now", {f.lab(beltNowText(c, e_.cell.runs(c)))}),
                f.swRow("Reverse direction", cv.rev, [&cv, this](bool on) { cv.rev = on, changed(); })},
               true));

  std::vector<QWidget*> start{f.row("Runs", {f.sel({{"program", "While a program runs"},
                                                     {"always", "Always"},
                                                     {"manual", "By hand (Start / Stop)"},
                                                     {"do", "While a digital output is 1"}},
                                                    cv.run, [&cv, redraw](const std::string& v) { cv.run = v, redraw(); })})};
  if (cv.run == "do") {
    std::vector<SelOption> outs;
    for (int i = 0; i < 8; ++i) outs.push_back({std::to_string(i), "DO " + std::to_string(i)});
    start.push_back(f.row("Output", {f.sel(outs, std::to_string(cv.doOut), [&cv, this](const std::string& v) {
                                       cv.doOut = std::stoi(v), changed();
                                     })}));
  }
  if (cv.run == "manual")
    start.push_back(f.row("", {f.btn("Start", [&cv, redraw] { cv.on = true, redraw(); }, cv.on ? "" : "primary"),
                               f.btn("Stop", [&cv, redraw] { cv.on = false, redraw(); })}));
  b.add(f.fold("cv-start", "Start and stop", "", start));

  std::vector<QWidget*> feed{f.swRow("Feed parts", cv.feed.on, [&cv, redraw](bool on) { cv.feed.on = on, redraw(); })};
  if (cv.feed.on) {
    std::vector<SelOption> parts{{"", "Choose a part"}};
    for (const auto& p : e_.sceneObjs.list)
      if (ridesBelt(*p) && !p->spawned) parts.push_back({std::to_string(p->id), p->name});
    const std::string src = cv.feed.src ? std::to_string(*cv.feed.src) : "";
    feed.push_back(f.row("Part", {f.sel(parts, src, [this, &c, redraw](const std::string& id) {
                               if (SceneObject* p = id.empty() ? nullptr : e_.sceneObjs.find(std::stoi(id)))
                                 e_.cell.feedPart(c, *p);
                               redraw();
                             })}));
    feed.push_back(f.row("Pitch", {f.num(cv.feed.pitch, [&cv, this](double v) { cv.feed.pitch = v, changed(); },
                                         opts(50, 0, 10, 100000, "mm"))}));
    feed.push_back(f.row("How many", {f.num(cv.feed.max, [&cv, this](double v) { cv.feed.max = int(v), changed(); },
                                            opts(1, 0, 0, 100000, "", "0: no limit"))}));
    feed.push_back(f.swRow("Remove parts at the end", cv.feed.sink, [&cv, this](bool on) { cv.feed.sink = on, changed(); }));
    feed.push_back(f.row("Copies", {f.lab(std::to_string(cv.feedN))}));
    feed.push_back(f.row("", {f.btn("Add one now", [this, &c, redraw] {
                                if (!e_.cell.feedOne(c)) e_.toast.show("No room at the start of " + c.name, "warn");
                                redraw();
                              }),
                              f.btn("Clear copies", [this, &c, redraw] { e_.cell.clearCopies(c), redraw(); })}));
    feed.push_back(f.hint("Copies come at the start while the belt runs, one each pitch of belt travel."));
  }
  b.add(f.fold("cv-feed", "Feed parts", cv.feed.on ? "On" : "Off", feed));

  std::vector<SelOption> inputs{{"-1", "None"}};
  for (int i = 1; i <= 7; ++i) inputs.push_back({std::to_string(i), endSensorText(i)});
  b.add(f.fold("cv-signals", "Signals", endSensorText(cv.di),
               {f.row("End sensor", {f.sel(inputs, std::to_string(cv.di), [&cv, this](const std::string& v) {
                                       cv.di = std::stoi(v), changed();
                                     })}),
                f.hint("The input is 1 while a part waits at the end of the belt.")}));

  WorkObject* u = e_.tracking.wobjOf(c);
  std::vector<QWidget*> track{f.swRow("Conveyor tracking", u != nullptr, [this, &c, redraw](bool on) {
    if (on)
      e_.tracking.enable(c);
    else
      e_.tracking.disable(c);
    redraw();
  })};
  if (u) {
    const std::string name = u->name;
    track.push_back(f.row("Work object", {f.lab(trackingText(name, e_.tracking.connected(name)))}));
    track.push_back(f.row("Start window", {f.num(cv.track.start, [&cv, this](double v) { cv.track.start = v, changed(); },
                                                 opts(10, 0, std::nullopt, std::nullopt, "mm"))}));
    track.push_back(f.row("Window length",
                          {f.num(cv.track.window, [&cv, this](double v) { cv.track.window = v, changed(); },
                                 opts(10, 0, 10, 100000, "mm"))}));
    QPushButton* put = f.btn("Put a part at the start window", [this, &c, redraw] {
      try {
        e_.cell.putAtStartWindow(c);
      } catch (const std::exception& err) {
        e_.toast.show(err.what(), "warn");
      }
      redraw();
    });
    put->setEnabled(cv.feed.part.has_value());
    track.push_back(put);
    QLabel* example = f.hint("wait_wobj " + name + "\nmovel Above speed=300 fine wobj=" + name + "\nmovel Pick speed=100 fine wobj=" +
                                 name + "\ngripper close\ndrop_wobj " + name,
                             true);
    track.push_back(example);
    track.push_back(f.hint("Teach the targets in " + name + " on a part put at the start window."));
  }
  b.add(f.fold("cv-track", "Conveyor tracking", u ? u->name : "Off", track));
}

void CellPanel::endEffector(Body& b) {
  const F& f = b.f;
  LibraryEntry* entry = e_.library.current();
  if (!entry || !entry->rb) return;
  RobotInstance& rb = *entry->rb;
  EndEffector& ee = e_.endEffector;
  auto redraw = [this] { ui_.renderPanel(); };
  std::vector<SelOption> choices;
  for (const auto& [value, label] : endEffectorChoices(ee, rb)) choices.push_back({value, label});
  std::vector<QWidget*> rows{f.row("Carries", {f.sel(choices, EndEffector::mode(rb), [this, entry, redraw](const std::string& v) {
    if (v.rfind("tool:", 0) == 0) {
      if (Tool* t = e_.endEffector.find(std::stoi(v.substr(5)))) e_.looseTools.attach(*t, *entry);
    } else {
      e_.endEffector.set(*entry->rb, v);
    }
    redraw();
  })})};
  rows.push_back(f.btn("Import", [this, entry, redraw] {
    e_.filePick.pick("Import a tool", "Tools (*.stl *.dae *.obj)", [this, entry, redraw](std::optional<PickedFile> file) {
      if (!file) return;
      try {
        if (!file->error.empty()) throw Error(file->error);
        Tool& t = e_.endEffector.importFile(file->path, std::move(file->data));
        e_.looseTools.attach(t, *entry);
      } catch (const Error& err) {
        e_.toast.show(std::string("Could not read the tool: ") + err.what(), "error");
      }
      redraw();
    });
  }));
  if (EndEffector::mode(rb) == "pointer") {
    NumBox* size = f.num(ee.pointerFactor(rb), [this, &rb](double v) {
      e_.endEffector.ptrSize = v;
      e_.endEffector.refresh(rb);
    }, opts(0.25, 2, 0.25, 20, "Ã", "1Ã is a 95 mm stylus"));
    rows.push_back(f.row("Size", {size, f.btn("Auto", [this, &rb, redraw] {
                                    e_.endEffector.ptrSize.reset();
                                    e_.endEffector.refresh(rb);
                                    redraw();
                                  })}));
    rows.push_back(f.hint(pointerHint(ee.pointerFactor(rb), !ee.ptrSize, e_.units), true));
  } else if (Tool* t = ee.tool(rb)) {
    auto refit = [this, &rb] { e_.endEffector.refresh(rb); };
    rows.push_back(f.row("Size", {f.num(t->size, [t, refit](double v) { t->size = v, refit(); }, opts(0.1, 2, 0.01, 100, "Ã"))}));
    rows.push_back(f.row("Weight", {f.num(t->mass, [t, refit](double v) { t->mass = v, refit(); }, opts(0.1, 2, 0, std::nullopt, "kg"))}));
    if (t->hasColors())
      rows.push_back(f.swRow("Colours from the file", t->useColors, [t, refit](bool on) { t->useColors = on, refit(); }));
    rows.push_back(f.row("TCP", {f.btn(e_.tcpPick.active ? "Click the toolâ¦" : "Pick", [this, redraw] {
                                   if (e_.tcpPick.active)
                                     e_.tcpPick.cancel();
                                   else
                                     e_.tcpPick.start();
                                   redraw();
                                 }),
                                 f.btn("Guess", [this, t, redraw] { e_.endEffector.guess(*t), redraw(); })}));
    rows.push_back(f.btn("Detach", [this, entry, redraw] { e_.looseTools.detach(*entry), redraw(); }));
  } else {
    QLabel* hint = f.hint(NO_EFFECTOR_HINT, true);
    hint->setWordWrap(true);
    rows.push_back(hint);
  }
  b.add(f.fold("cell-ee", "End effector", endEffectorSummary(ee, rb), rows));
}

void CellPanel::sensor(Body& b, SceneObject& s) {
  const F& f = b.f;
  SensorData& sv = *s.sv;
  std::vector<SelOption> inputs;
  for (int i = 1; i <= 7; ++i) inputs.push_back({std::to_string(i), "DI " + std::to_string(i)});
  b.add(padded(
      {f.row("Now", {f.lab(sensorNowText(s))}),
       f.row("Sets", {f.sel(inputs, std::to_string(sv.di), [&sv, this](const std::string& v) { sv.di = std::stoi(v), changed(); })}),
       f.row("Sees", {f.sel({{"parts", "Detectable objects"}, {"tool", "A robot\xE2\x80\x99s TCP"}, {"both", "Objects and TCPs"}},
                            sv.detect, [&sv, this](const std::string& v) { sv.detect = v, changed(); })}),
       f.swRow("Stop the conveyor under it", sv.stop, [&sv, this](bool on) { sv.stop = on, changed(); }),
       f.swRow("Count the parts", sv.count, [&sv, this](bool on) { sv.count = on, changed(); }),
       f.btn("Reset the count", [&sv, this] { sv.n = 0, changed(); }),
       f.swRow("Mark them done (green)", sv.mark, [&sv, this](bool on) { sv.mark = on, changed(); })}));
}

void CellPanel::tool(Body& b, Tool& t) {
  const F& f = b.f;
  const int id = t.id;
  auto edited = [this, id] {
    if (Tool* x = e_.endEffector.find(id))
      if (RobotInstance* rb = e_.endEffector.holder(*x)) e_.endEffector.refresh(*rb);
    e_.bus.emit(ev::station);
    e_.bus.emit(ev::viewChanged);
  };
  std::vector<SelOption> units{{"1", "m"}, {"0.01", "cm"}, {"0.001", "mm"}, {"0.0254", "inch"}};
  const std::string unit = t.unit == 1 ? "1" : t.unit == 0.01 ? "0.01" : t.unit == 0.001 ? "0.001" : "0.0254";
  std::vector<QWidget*> rows{
      f.row("Size", {f.num(t.size, [&t, edited](double v) { t.size = v, edited(); }, opts(0.1, 2, 0.01, 100, "\xC3\x97"))}),
      f.row("File units", {f.sel(units, unit, [&t, edited](const std::string& v) { t.unit = std::stod(v), edited(); })}),
      f.row("Weight", {f.num(t.mass, [&t, edited](double v) { t.mass = v, edited(); }, opts(0.1, 2, 0, std::nullopt, "kg"))}),
      f.btn("Delete", [this, &t] { e_.looseTools.remove(t); }, "danger")};
  for (LibraryEntry& en : e_.library.entries)
    if (en.rb) rows.push_back(f.btn("Attach to " + en.name, [this, &t, &en] { e_.looseTools.attach(t, en); }));
  if (rows.size() == 4) rows.push_back(f.hint("No robot in the station"));
  b.add(padded({f.lab(t.name)}));
  Pad pad;
  for (QWidget* w : rows) pad.add(w);
  b.add(pad.widget);
}

}  // namespace vantor
