/*
 * Draws the Cell panel and writes its edits straight into the records of the scene objects.
 * render() puts the end effector first, then shows the selected loose tool, or else the conveyor
 * or sensor that shown() chooses. Edits of conveyors and sensors end in changed(), whose ev::scene
 * comes back through the constructor's subscription as a panel refresh. Where an edit can alter
 * which rows exist, the handler also calls renderPanel(). The handlers of the rows hold references
 * into the object shown, so they are good only while that object lives.
 */
#include "engine/scene/ui/cell_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/motion/ui/pad.h"
#include "engine/scene/cell_texts.h"
#include "engine/scene/ui/cell_form.h"
#include "engine/scene/ui/object_menu_items.h"
#include "engine/shell/form.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

constexpr const char* NO_CONVEYOR = "Add a conveyor first: Library \xE2\x80\xBA Conveyors.";

}  // namespace

using namespace cell_form;

CellPanel::CellPanel(Engine& e, UI& ui) : e_(e), ui_(ui) {
  sceneSub_ = ScopedSubscription(e_.bus.on(ev::scene, [this] { ui_.refreshPanel("cell"); }));
  stationSub_ = ScopedSubscription(e_.bus.on(ev::station, [this] { ui_.refreshPanel("cell"); }));
  wobj3Sub_ = ScopedSubscription(e_.bus.on(ev::wobj3, [this] { ui_.refreshPanel("cell"); }));
  e_.cell.openSettings = [this](SceneObject& o) {
    // Set before the panel is drawn, because shown() reads it to decide which object to present.
    chosen = o.id;
    ui_.show("cell");
    ui_.renderPanel();
  };
}

Panel CellPanel::record() {
  Panel p;
  // The same id is used by the refreshPanel and show calls above, so they must change together.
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

// Call it after the record has been written, since listeners may read the new values at once.
void CellPanel::changed() {
  e_.bus.emit(ev::scene);
  e_.bus.emit(ev::viewChanged);
}

// A selected conveyor or sensor comes first and is remembered in chosen, so the panel stays on it
// after the selection is gone. An id that no longer finds a conveyor or sensor falls through to
// the first conveyor. Sensors are no fallback: with only unselected, unchosen sensors in the
// station the answer is null.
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
  // A selected loose tool takes the place of the conveyor or sensor part. The end effector fold
  // above is drawn in either case.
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
  // The chooser is worth a row only when there are at least two conveyors and one of them is
  // shown. Ids travel through the list as text and are turned back into numbers in the handler.
  if (o->cv && conveyors.size() > 1)
    b.add(padded({f.row("Conveyor", {f.sel(conveyors, std::to_string(o->id), [this](const std::string& id) {
                                        chosen = std::stoi(id);
                                        ui_.renderPanel();
                                      })})}));
  b.add(heading(f, *o));
  if (o->cv)
    conveyor(b, *o);
  else
    sensor(b, *o);
}

QWidget* CellPanel::heading(const F& f, SceneObject& o) {
  QToolButton* more = f.ibtn("settings", {}, "Menu of " + o.name);
  more->setObjectName("objectMenu");
  // The handler keeps the id and looks the object up at the click, so a button that outlives its
  // object opens nothing.
  QObject::connect(more, &QToolButton::clicked, more, [this, more, id = o.id] {
    if (SceneObject* x = e_.sceneObjs.find(id)) popup(objectMenuItems(e_, *x), more);
  });
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* name = new QLabel(QString::fromStdString(o.name));
  name->setStyleSheet("font-weight: 600");
  line->addWidget(name, 1);
  line->addWidget(more);
  return padded({row});
}

void CellPanel::conveyor(Body& b, SceneObject& c) {
  const F& f = b.f;
  ConveyorData& cv = *c.cv;
  // For edits that add or remove rows or change a button's look. Values that leave the layout
  // alone, such as the speed, need only changed().
  auto redraw = [this] {
    changed();
    ui_.renderPanel();
  };

  // Speed has a lower limit of 1 mm/s, so the belt cannot be stopped or turned round from that
  // field. Direction has its own switch, and stopping belongs to the run mode below.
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
  // The output row exists only in this mode. doOut is not cleared when another mode is chosen, so
  // coming back shows the earlier output. Outputs count from 0 to 7, unlike the inputs further
  // down, which count from 1 to 7.
  if (cv.run == "do") {
    std::vector<SelOption> outs;
    for (int i = 0; i < 8; ++i) outs.push_back({std::to_string(i), "DO " + std::to_string(i)});
    start.push_back(f.row("Output", {f.sel(outs, std::to_string(cv.doOut), [&cv, this](const std::string& v) {
                                       cv.doOut = std::stoi(v), changed();
                                     })}));
  }
  // The buttons write cv.on, and the redraw then moves the highlight: Start is the primary button
  // only while cv.on is false.
  if (cv.run == "manual")
    start.push_back(f.row("", {f.btn("Start", [&cv, redraw] { cv.on = true, redraw(); }, cv.on ? "" : "primary"),
                               f.btn("Stop", [&cv, redraw] { cv.on = false, redraw(); })}));
  b.add(f.fold("cv-start", "Start and stop", "", start));

  std::vector<QWidget*> feed{f.swRow("Feed parts", cv.feed.on, [&cv, redraw](bool on) { cv.feed.on = on, redraw(); })};
  if (cv.feed.on) {
    std::vector<SelOption> parts{{"", "Choose a part"}};
    // Copies made by a feed are left out, so that a spawned part cannot be chosen as the source of
    // further copies.
    for (const auto& p : e_.sceneObjs.list)
      if (ridesBelt(*p) && !p->spawned) parts.push_back({std::to_string(p->id), p->name});
    const std::string src = cv.feed.src ? std::to_string(*cv.feed.src) : "";
    feed.push_back(f.row("Part", {f.sel(parts, src, [this, &c, redraw](const std::string& id) {
                               // "Choose a part" has an empty id, and a part deleted since the
                               // list was built is not found. Both skip feedPart, and the redraw
                               // puts the stored source back in the list.
                               if (SceneObject* p = id.empty() ? nullptr : e_.sceneObjs.find(std::stoi(id)))
                                 e_.cell.feedPart(c, *p);
                               redraw();
                             })}));
    feed.push_back(f.row("Pitch", {f.num(cv.feed.pitch, [&cv, this](double v) { cv.feed.pitch = v, changed(); },
                                         opts(50, 0, 10, 100000, "mm"))}));
    // The count is stored as an int. The field has no decimals, so the cast loses nothing that was
    // shown.
    feed.push_back(f.row("How many", {f.num(cv.feed.max, [&cv, this](double v) { cv.feed.max = int(v), changed(); },
                                            opts(1, 0, 0, 100000, "", "0: no limit"))}));
    feed.push_back(f.swRow("Remove parts at the end", cv.feed.sink, [&cv, this](bool on) { cv.feed.sink = on, changed(); }));
    feed.push_back(f.row("Copies", {f.lab(std::to_string(cv.feedN))}));
    feed.push_back(f.row("", {f.btn("Add one now", [this, &c, redraw] {
                                // A refusal is only reported. The redraw runs either way and
                                // brings the number of copies up to date.
                                if (!e_.cell.feedOne(c)) e_.toast.show("No room at the start of " + c.name, "warn");
                                redraw();
                              }),
                              f.btn("Clear copies", [this, &c, redraw] { e_.cell.clearCopies(c), redraw(); })}));
    feed.push_back(f.hint("Copies come at the start while the belt runs, one each pitch of belt travel."));
  }
  b.add(f.fold("cv-feed", "Feed parts", cv.feed.on ? "On" : "Off", feed));

  // "-1" stands for no input and is stored in cv.di like the others, so code that reads it must
  // allow for a negative number.
  std::vector<SelOption> inputs{{"-1", "None"}};
  for (int i = 1; i <= 7; ++i) inputs.push_back({std::to_string(i), endSensorText(i)});
  b.add(f.fold("cv-signals", "Signals", endSensorText(cv.di),
               {f.row("End sensor", {f.sel(inputs, std::to_string(cv.di), [&cv, this](const std::string& v) {
                                       cv.di = std::stoi(v), changed();
                                     })}),
                f.hint("The input is 1 while a part waits at the end of the belt.")}));

  // Whether tracking is on is told by the existence of the conveyor's work object, not by a flag.
  // Turning the switch therefore needs a redraw, which looks the work object up again and adds or
  // removes the rows below.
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
    // The start has no limits, so a negative position can be entered. The window length must be at
    // least 10 mm.
    track.push_back(f.row("Start window", {f.num(cv.track.start, [&cv, this](double v) { cv.track.start = v, changed(); },
                                                 opts(10, 0, std::nullopt, std::nullopt, "mm"))}));
    track.push_back(f.row("Window length",
                          {f.num(cv.track.window, [&cv, this](double v) { cv.track.window = v, changed(); },
                                 opts(10, 0, 10, 100000, "mm"))}));
    QPushButton* put = f.btn("Put a part at the start window", [this, &c, redraw] {
      // A failure ends here as a warning instead of leaving the click handler, and the redraw
      // follows in both cases.
      try {
        e_.cell.putAtStartWindow(c);
      } catch (const std::exception& err) {
        e_.toast.show(err.what(), "warn");
      }
      redraw();
    });
    // Without a feed part there is nothing to put on the belt, so the button is greyed out until
    // one is set.
    put->setEnabled(cv.feed.part.has_value());
    track.push_back(put);
    // The example carries the real name of the work object: for one called belt1 it begins with
    // "wait_wobj belt1" and ends with "drop_wobj belt1".
    QLabel* example = f.hint("wait_wobj " + name + "\nmovel Above speed=300 fine wobj=" + name + "\nmovel Pick speed=100 fine wobj=" +
                                 name + "\ngripper close\ndrop_wobj " + name,
                             true);
    track.push_back(example);
    track.push_back(f.hint("Teach the targets in " + name + " on a part put at the start window."));
  }
  b.add(f.fold("cv-track", "Conveyor tracking", u ? u->name : "Off", track));
}

// No row here depends on the value of another, so the handlers make do with changed(). Unlike a
// conveyor's end sensor, a sensor box has no "None" among its inputs. Turning counting off leaves
// sv.n as it is, and only the reset button sets it to zero.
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

}  // namespace vantor
