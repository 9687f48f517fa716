// The four tabs of the ribbon and their groups. Commands whose feature the engine has are here; a
// command appears when its operation exists, never as a stand-in.
#include <QPlainTextEdit>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/motion/planner.h"
#include "engine/motion/safety_checks.h"
#include "engine/motion/ui/operator_ui.h"
#include "engine/render/display.h"
#include "engine/render/gizmo.h"
#include "engine/render/input.h"
#include "engine/render/recorder.h"
#include "engine/render/view.h"
#include "engine/robot/ui/import_ui.h"
#include "engine/scene/modeling.h"
#include "engine/shell/drawer.h"
#include "engine/shell/modal.h"
#include "engine/shell/ribbon_studio.h"
#include "engine/shell/shell.h"
#include "engine/shell/snap_menus.h"
#include "engine/shell/view_settings_menu.h"
#include "engine/shell/view_widget.h"
#include "engine/station/robot_export.h"

namespace vantor {

namespace {

// Every parameter is taken by value and moved into the item, so callers can pass literals and
// temporaries freely. The fields not set here keep the defaults of RibbonItem; the wrappers below
// fill them in.
RibbonItem item(std::string label, std::string icon, std::string title, std::function<void()> run) {
  RibbonItem i;
  i.label = std::move(label);
  i.icon = std::move(icon);
  i.title = std::move(title);
  i.run = std::move(run);
  return i;
}

// The wrappers take the item by value and return it, so they nest: freeOf(big(item(...))) sets
// both flags on a single item and leaves its label, action and predicates alone.
RibbonItem big(RibbonItem i) {
  i.big = true;
  return i;
}

RibbonItem freeOf(RibbonItem i) {
  i.free = true;
  return i;
}

// A dropdown has a menu and a null run. The menu is a function instead of a finished list, so its
// entries can be computed from the state at the moment it is called.
RibbonItem dropdown(std::string label, std::string icon, std::string title, std::function<std::vector<MenuItem>()> menu) {
  RibbonItem i = item(std::move(label), std::move(icon), std::move(title), nullptr);
  i.menu = std::move(menu);
  return i;
}

// A column is an item that only carries other items, with no label or action of its own. The
// groups below use it to put several small buttons into one slot beside the big ones.
RibbonItem column(std::vector<RibbonItem> items) {
  RibbonItem i;
  i.col = std::move(items);
  return i;
}

// The pressed state is a predicate, not a stored bool. It reads the live state when called, so no
// button here has to be told that another one changed something.
RibbonItem pressedWhen(RibbonItem i, std::function<bool()> on) {
  i.on = std::move(on);
  return i;
}

// Replaces a disabled predicate the item already had; the two are not combined. The reason is
// optional and stays empty for callers that give none.
RibbonItem disabledWhen(RibbonItem i, std::function<bool()> off, std::string reason = {}) {
  i.disabled = std::move(off);
  i.reason = std::move(reason);
  return i;
}

// The shared reason for the items that are switched off when view() returns null.
constexpr const char* NEEDS_VIEW = "Needs the 3D view, which this machine cannot draw.";

}  // namespace

// Builds a toggle for one display flag. The key is looked up once, here, and the lambdas keep the
// resulting pointer. With an unknown key or no view the button does nothing and never shows as
// pressed, because both lambdas test the two pointers before using them.
RibbonItem Studio::showFlag(const std::string& key, const std::string& label, const std::string& title) {
  // The qualification is needed: inside this method the plain name finds the member function,
  // which hides the free function that does the lookup.
  const ShowFlag* f = vantor::showFlag(key);
  ViewWidget* v = view();
  RibbonItem i = item(label, "eye", title, [v, f] {
    if (v && f) v->display().set(*f, !v->display().on(*f));
  });
  i.on = [v, f] { return v && f && v->display().on(*f); };
  // A constant predicate is enough because v is fixed for the life of this item.
  if (!v) i = disabledWhen(std::move(i), [] { return true; }, NEEDS_VIEW);
  return i;
}

RibbonTab Studio::homeTab() {
  // The lambdas capture this reference as [&e], which binds them to the engine itself and not to
  // the local name, so they remain valid after the method returns.
  Engine& e = e_;
  RibbonTab t{"home", "Home", {}};
  RibbonItem library = freeOf(big(dropdown("Robot library", "robot", "Add a robot of the library to the station",
                                           [this] { return robotLibraryMenu(); })));
  RibbonItem import = freeOf(big(item("Import robot", "download", "Import robot folders (URDF or xacro with its meshes)",
                                      [this] { import_.quick(); })));
  t.groups.push_back({"Build station", {library, import}});

  RibbonItem tool = freeOf(item("Import tool", "upload", "Fit your own tool: an STL, DAE or OBJ mesh",
                                [&e] { e.looseTools.importTool(); }));
  RibbonItem hand = dropdown("Robot hand", "grip", "What the robot carries: its own hand, the pointer or a station tool",
                             [this] { return robotHandMenu(); });
  // Opens the page of whichever robot is current at the click, not the one that was current when
  // the tab was built. Without a current robot the click has no effect.
  RibbonItem toolTcp = item("Tool and TCP", "target", "The fitted tool, its TCP and the gripper", [&e] {
    if (e.library.currentKey) e.browser.openPage(*e.library.currentKey, "Tool and TCP");
  });
  t.groups.push_back({"End effector", {column({tool, toolTcp, hand})}});

  RibbonItem teach = big(item("Teach move", "pin", "A target at the current pose and a move to it in the program",
                              [this] { teachMove(); }));
  RibbonItem target = dropdown("Target", "target", "Teach a target at the current pose", [this] { return targetMenu(); });
  RibbonItem path = dropdown("Create path", "path", "An empty path, or one generated along an object",
                             [this] { return pathMenu(); });
  RibbonItem wobj = dropdown("Work object", "frame", "Make a work object or edit them", [this] { return workObjectMenu(); });
  // Pressed, disabled and toggled state all come from the fleet, so the button follows changes
  // made elsewhere. setMultiJog receives the inverse of the present value.
  RibbonItem multi = item("Multi robot jog", "link", "The other robots follow the jogged TCP",
                          [this, &e] { setMultiJog(!e.fleet.multiJog); });
  multi.on = [&e] { return e.fleet.multiJog; };
  multi.disabled = [&e] { return !e.fleet.multiJogAvailable(); };
  t.groups.push_back({"Path programming", {teach, column({target, path}), column({wobj, multi})}});

  ViewWidget* v = view();
  // Makes a pressed predicate for one freehand mode. The inner lambda keeps only the pointer m,
  // which is fine for the string literals passed below because they live as long as the program; a
  // temporary string's c_str() would dangle. The gizmo must also be on, so a remembered mode alone
  // does not press the button.
  auto gizmoIs = [v](const char* m) {
    return [v, m] { return v && v->gizmo().on && v->gizmo().freehand == m; };
  };
  RibbonItem move = pressedWhen(big(item("Move object", "cube", "Drag the selected object with the gizmo",
                                         [this] { freehand("move"); })),
                                gizmoIs("move"));
  move.free = true;
  RibbonItem tcp = pressedWhen(big(item("Jog TCP", "jog", "Drag the robot's TCP with the gizmo", [this] { freehand("tcp"); })),
                               gizmoIs("tcp"));
  // Has to run before the group is filled, since the braces below copy both items into it and
  // later changes would not reach those copies.
  if (!v) {
    move = disabledWhen(std::move(move), [] { return true; }, NEEDS_VIEW);
    tcp = disabledWhen(std::move(tcp), [] { return true; }, NEEDS_VIEW);
    tcp.free = false;
  }
  t.groups.push_back({"Freehand", {move, tcp}});

  // Pressed only while the jog panel is open in this mode. The mode outlives a closed panel, so
  // testing it alone would leave a button lit with no panel on screen.
  RibbonItem joint = pressedWhen(item("Joint jog", "joint", "Jog the robot joint by joint", [this] { jog("joint"); }),
                                 [this] { return isOpen("jog") && op_.jog.state.mode == "joint"; });
  RibbonItem linear = pressedWhen(item("Linear jog", "jog", "Jog the TCP along the frame's axes", [this] { jog("cart"); }),
                                  [this] { return isOpen("jog") && op_.jog.state.mode == "cart"; });
  // The robot is looked up at the click, and without one nothing moves. The motion is a joint move
  // to the stored home pose, given the speed 0.5 and the label "home" through its options.
  RibbonItem home = item("Go home", "home", "A joint move to the robot's home", [&e] {
    if (!e.ctl.rb) return;
    SegOptions opt;
    opt.speed = 0.5;
    opt.label = "home";
    moveJ(e.ctl, e.ctl.rb->home, opt);
  });
  // The active frame's name becomes part of the label while the tab is built, so a label with a
  // new frame needs the tab to be built again.
  RibbonItem frame = dropdown("Frame: " + e.frames.label(e.frames.active), "frame", "The frame Linear jog moves along",
                              [this] { return frameMenu(); });
  // Any space other than "tool" and "base" reads as World, which is also the answer when there is
  // no view to ask.
  const std::string space = v ? v->gizmo().space : "world";
  const std::string axes = space == "tool" ? "Tool" : space == "base" ? "Base" : "World";
  RibbonItem gizmo = dropdown("Gizmo axes: " + axes, "oframe", "The axes the gizmo drags along",
                              [this] { return gizmoAxesMenu(); });
  if (!v) gizmo = disabledWhen(std::move(gizmo), [] { return true; }, NEEDS_VIEW);
  t.groups.push_back({"Jog", {column({joint, linear, home}), column({frame, gizmo})}});
  return t;
}

RibbonTab Studio::modelingTab() {
  Engine& e = e_;
  RibbonTab t{"modeling", "Modeling", {}};
  RibbonItem solid = freeOf(big(dropdown("Solid", "cube", "Add a solid to the station", [this] { return solidMenu(); })));
  RibbonItem curve = freeOf(big(dropdown("Curve", "path", "Add a curve to the station", [this] { return curveMenu(); })));
  // Used twice for Extrude: as its enabled test and again inside its action. It captures just the
  // engine reference, so copying it into both lambdas is cheap, and the selection is read anew at
  // each call.
  auto closedCurve = [&e] {
    const SceneObject* s = e.sceneObjs.sel;
    return s && s->curve && isClosed(*s->curve);
  };
  // A true result from closedCurve() also proves that sel is not null, which is what allows the
  // dereference. Without the repeated test a selection that changed since the button was last
  // drawn could be null here.
  RibbonItem extrude = freeOf(big(item("Extrude", "layers", "A solid from the selected closed curve", [&e, closedCurve] {
    if (closedCurve()) e.browser.extrudeAsked(e.sceneObjs.sel->id);
  })));
  extrude = disabledWhen(std::move(extrude), [closedCurve] { return !closedCurve(); }, "Select a closed curve first.");
  t.groups.push_back({"Create", {solid, curve, extrude}});

  // Everything except a curve or a wave counts as a solid, so an object type added later is
  // accepted here unless it is excluded too.
  auto solidSelected = [&e] {
    const SceneObject* s = e.sceneObjs.sel;
    return s && s->type != "curve" && s->type != "wave";
  };
  // Part and Obstacle are the two values of the same fixed flag. Each sets its own value instead
  // of toggling, so a second press on the lit button leaves the object as it was. The scene event
  // tells listeners about the change, which writing the field alone would not.
  RibbonItem part = item("Part", "cube", "A loose part: the robot may grasp it", [&e] {
    if (SceneObject* s = e.sceneObjs.sel) {
      s->fixed = false;
      e.bus.emit(ev::scene);
    }
  });
  // With nothing selected neither this predicate nor the one of Obstacle holds, so both buttons
  // are unpressed.
  part.on = [&e] { return e.sceneObjs.sel && !e.sceneObjs.sel->fixed; };
  part.disabled = [solidSelected] { return !solidSelected(); };
  part.free = true;
  RibbonItem obstacle = item("Obstacle", "shield", "Fixed in place: the robot stops when it touches it", [&e] {
    if (SceneObject* s = e.sceneObjs.sel) {
      s->fixed = true;
      e.bus.emit(ev::scene);
    }
  });
  obstacle.on = [&e] { return e.sceneObjs.sel && e.sceneObjs.sel->fixed; };
  // Copies the predicate of Part, so it must come after part.disabled has been set.
  obstacle.disabled = part.disabled;
  obstacle.free = true;
  RibbonItem del = item("Delete", "trash", "Remove the selected object from the station", [&e] {
    if (SceneObject* s = e.sceneObjs.sel) e.sceneObjs.remove(*s);
  });
  del.disabled = [&e] { return !e.sceneObjs.sel; };
  del.free = true;
  t.groups.push_back({"Object", {column({part, obstacle, del})}});

  // Passes ids and not object pointers, in the order picked() gives them. The list may be empty.
  // The createTool hook of the shell is optional and is tested before the call.
  RibbonItem createTool = freeOf(big(item("Create tool", "grip", "A tool made from the picked parts", [&e] {
    std::vector<int> ids;
    for (const SceneObject* o : e.sceneObjs.picked()) ids.push_back(o->id);
    if (e.app.shell.createTool) e.app.shell.createTool(ids);
  })));
  t.groups.push_back({"Mechanism", {createTool}});

  // The work object panel is opened first and the three-point picking is started after it, so the
  // panel is up while points are being clicked.
  RibbonItem from3 = big(item("Frame from 3 points", "frame", "A work object from three points clicked in the view", [this, &e] {
    openPanel("wobjs");
    e.wobj3.start(std::nullopt);
  }));
  t.groups.push_back({"Frames", {from3}});
  t.groups.push_back(snapGroup());
  t.groups.push_back(measureGroup());

  return t;
}

RibbonGroup Studio::snapGroup() {
  ViewWidget* v = view();
  std::vector<RibbonItem> flags;
  // The name is copied into a string that each lambda owns, so the button does not depend on the
  // loop variable.
  for (const SnapFlag& f : SNAP_FLAGS) {
    const std::string name = f.name;
    RibbonItem i = freeOf(item(f.label, "target", f.title, [v, name] {
      if (v) v->input().snap.toggle(name);
    }));
    i.on = [v, name] { return v && *v->input().snap.flag(name); };
    if (!v) i = disabledWhen(std::move(i), [] { return true; }, NEEDS_VIEW);
    flags.push_back(std::move(i));
  }
  // The label is a snapshot of the grid setting at build time, with a plain text in its place when
  // there is no view to ask.
  const std::string gridLabel = v ? v->input().snap.gridLabel() : "Snap grid";
  RibbonItem grid = freeOf(dropdown(gridLabel, "grid", "Snap floor points to a grid, and its step", [this, v] {
    return v ? snapGridMenu(e_, v->input().snap) : std::vector<MenuItem>{};
  }));
  grid.on = [v] { return v && v->input().snap.grid; };
  if (!v) grid = disabledWhen(std::move(grid), [] { return true; }, NEEDS_VIEW);
  // The first three flags fill the first column, and the rest share the second with the grid item
  // below them; five flags would give columns of 3 and 2 + 1. The table must hold at least three
  // flags, or this range and the indexing below would leave the vector.
  std::vector<RibbonItem> second(flags.begin() + 3, flags.end());
  second.push_back(std::move(grid));
  return {"Snap", {column({flags[0], flags[1], flags[2]}), column(std::move(second))}};
}

RibbonGroup Studio::measureGroup() {
  ViewWidget* v = view();
  std::vector<RibbonItem> modes;
  // Each mode's button starts that measurement, and it is pressed while the same mode is the
  // running one. Only "angle" gets its own icon; the others share the ruler.
  for (const MeasureMode& m : MEASURES) {
    const std::string mode = m.mode;
    RibbonItem i = freeOf(item(m.button, std::string(m.mode) == "angle" ? "angle" : "ruler", m.desc, [v, mode] {
      if (v) v->input().measure.start(mode);
    }));
    i.on = [v, mode] { return v && v->input().measure.mode == mode; };
    if (!v) i = disabledWhen(std::move(i), [] { return true; }, NEEDS_VIEW);
    modes.push_back(std::move(i));
  }
  RibbonItem clear = freeOf(item("Clear", "trash", "Remove every measurement from the view", [v] {
    if (v) v->input().measure.clear();
  }));
  // Clear is available when there are finished results or when a mode is still running without
  // any, so it can also abandon a measurement that has just been started.
  clear.disabled = [v] { return !v || (v->input().measure.results.empty() && v->input().measure.mode.empty()); };
  // The layout names four modes by index. With fewer entries in MEASURES this would read past the
  // end, and a fifth would be built but not placed.
  return {"Measure", {column({modes[0], modes[1], modes[2]}), column({modes[3], clear})}};
}

RibbonTab Studio::simulationTab() {
  Engine& e = e_;
  RibbonTab t{"simulation", "Simulation", {}};
  // Serves only the choice between the words Play and Resume at build time. The lambdas read
  // e.exec.state again when they run, so an old label cannot make the button do the wrong thing.
  const RunState run = e.exec.state;
  // Paused continues, stopped starts, and a click while running does nothing.
  RibbonItem play = big(item(run == RunState::paused ? "Resume" : "Play", "play", "Run the program", [&e] {
    if (e.exec.state == RunState::paused) return e.exec.resume();
    if (e.exec.state == RunState::stopped) e.exec.run();
  }));
  play.on = [&e] { return e.exec.state == RunState::running; };
  RibbonItem pause = big(item("Pause", "pause", "Hold the program where it is", [&e] { e.exec.pause(); }));
  pause.disabled = [&e] { return !e.ctl.rb || e.exec.state != RunState::running; };
  RibbonItem stop = big(item("Stop", "stop", "Stop the program", [&e] { e.exec.stopProg(); }));
  stop.disabled = [&e] { return !e.ctl.rb || e.exec.state == RunState::stopped; };
  // Mirrors Play, but passes true to resume or run, which makes them hold again after one
  // instruction. A click while the program is running is ignored.
  RibbonItem step = big(item("Step", "step", "Run the next instruction and hold", [&e] {
    if (e.exec.state == RunState::paused) return e.exec.resume(true);
    if (e.exec.state == RunState::stopped) e.exec.run(true);
  }));
  t.groups.push_back({"Simulation control", {play, pause, stop, step}});
  t.groups.push_back(recordGroup());

  // This item has no label, icon or action: it only names the field, and whoever draws the ribbon
  // supplies the control for it.
  RibbonItem speed;
  speed.field = "speed";
  t.groups.push_back({"Speed", {speed}});

  std::vector<RibbonItem> checks;
  // The key is copied into both lambdas by the init capture. After a toggle viewChanged is
  // emitted, because setCheck and the view are not otherwise linked here.
  for (const SafetyCheck& c : SAFETY_CHECKS) {
    RibbonItem i = item(std::string(c.label), "shield", std::string(c.hint), [&e, key = c.key] {
      setCheck(e, key, !checkOn(e, key));
      e.bus.emit(ev::viewChanged);
    });
    i.on = [&e, key = c.key] { return checkOn(e, key); };
    i.free = true;
    checks.push_back(std::move(i));
  }
  // Relies on SAFETY_CHECKS having at least four entries, in the order in which they should
  // appear, two to a column.
  t.groups.push_back({"Collision", {column({checks[0], checks[1]}), column({checks[2], checks[3]})}});

  RibbonItem zones = pressedWhen(big(item("Safety zones", "shield", "Planes and the workspace box the robot must keep to",
                                          [this] { panel("safety"); })),
                                 [this] { return isOpen("safety"); });
  t.groups.push_back({"Safety", {zones, column({showFlag("safety", "Show zones", "Draw the safety planes and box")})}});

  Drawer* d = shell_.window.drawer();
  // Tests that the drawer is open as well as which tab it has, because a closed drawer can still
  // name a tab. The ids are string literals, so keeping the bare pointer is enough.
  auto drawerOn = [d](const char* id) { return [d, id] { return d->isOpen() && d->tab() == id; }; };
  RibbonItem console = freeOf(pressedWhen(item("Console", "terminal", "The messages of this session", [this] { drawer("console"); }),
                                          drawerOn("console")));
  RibbonItem jacobian = pressedWhen(item("Jacobian", "chart", "The robot's Jacobian and TCP transform", [this] { drawer("kin"); }),
                                    drawerOn("kin"));
  RibbonItem signals = pressedWhen(big(item("Signal analyzer", "chart", "Live plots of the robot's joint signals, with CSV export",
                                            [this] { signalAnalyzer(); })),
                                   drawerOn("plots"));
  t.groups.push_back({"Monitor", {signals, column({showFlag("trace", "TCP trace", "Draw the path the TCP has taken"),
                                          showFlag("path", "Program path", "Draw the program's moves")}),
                                  column({console, jacobian})}});
  return t;
}

RibbonGroup Studio::recordGroup() {
  // A non-owning pointer that the lambdas below keep, so recorder_ must outlive the items made
  // here. It may be null, in which case the group is just a disabled Record button and no option
  // is built.
  Recorder* r = recorder_.get();
  RibbonItem record = big(item(r ? r->buttonLabel() : "Record", "record", "Record the 3D view as a video", [r] {
    if (r) r->toggle();
  }));
  record.free = true;
  if (!r) return {"Record", {disabledWhen(std::move(record), [] { return true; }, NEEDS_VIEW)}};
  // Label and class both reflect the recording state at build time, so the look of the button
  // changes when the group is built again.
  if (r->recording()) record.cls = "rec";
  // A lambda that captures o by reference is bound to the recorder's own options, not to this
  // local name, so it can safely run after the method has returned.
  RecorderOptions& o = r->opts;
  auto busy = [r] { return r->recording(); };
  // Wraps the settings that must stay fixed during a recording. busy is copied into the item, so
  // the [&] capture matters only while this method runs.
  auto option = [&](RibbonItem i) {
    i.free = true;
    return disabledWhen(std::move(i), busy, "Can\u2019t be changed while recording.");
  };
  // Built without option(), so unlike quality, frame rate and the two hide switches it can still
  // be changed during a recording.
  RibbonItem withProgram = pressedWhen(item("With program", "play", "Start and stop with the program", [&o] { o.withProgram = !o.withProgram; }),
                                       [&o] { return o.withProgram; });
  withProgram.free = true;
  // The current choice is part of the label. The menu function builds its entries anew at each
  // call, and each one carries its own test for being the chosen value.
  RibbonItem quality = option(dropdown("Quality: " + qualityLabel(o.quality), "settings", "The video's bit rate", [&o] {
    std::vector<MenuItem> m;
    for (const char* q : RECORD_QUALITIES)
      m.push_back(MenuItem::chosen(qualityLabel(q), [&o, q] { return o.quality == q; }, [&o, q] { o.quality = q; }));
    return m;
  }));
  RibbonItem fps = option(dropdown(std::to_string(o.fps) + " fps", "speed", "Frames a second of the video", [&o] {
    std::vector<MenuItem> m;
    for (int f : RECORD_FPS) {
      MenuItem i = MenuItem::chosen(std::to_string(f), [&o, f] { return o.fps == f; }, [&o, f] { o.fps = f; });
      i.desc = "frames / s";
      m.push_back(std::move(i));
    }
    return m;
  }));
  RibbonItem gizmo = option(pressedWhen(item("Hide gizmo", "eyeOff", "Leave the gizmo out of the video", [&o] { o.hideGizmo = !o.hideGizmo; }),
                                        [&o] { return o.hideGizmo; }));
  RibbonItem targets = option(pressedWhen(item("Hide targets", "eyeOff", "Leave the targets out of the video",
                                               [&o] { o.hideTargets = !o.hideTargets; }),
                                          [&o] { return o.hideTargets; }));
  return {"Record", {record, column({withProgram, quality, fps}), column({gizmo, targets})}};
}

// The panel buttons of this tab share a pattern: the click goes to panel() with an id, and the
// pressed state asks isOpen() about the same id. The two strings must match, or the button would
// not light up for its panel.
RibbonTab Studio::settingsTab() {
  RibbonTab t{"settings", "Settings", {}};
  RibbonItem wobjs = pressedWhen(big(item("Work objects", "frame", "The station's work objects", [this] { panel("wobjs"); })),
                                 [this] { return isOpen("wobjs"); });
  wobjs.free = true;
  RibbonItem zones = pressedWhen(big(item("Safety zones", "shield", "Planes and the workspace box the robot must keep to",
                                          [this] { panel("safety"); })),
                                 [this] { return isOpen("safety"); });
  t.groups.push_back({"Cell", {wobjs, zones}});

  RibbonItem io = pressedWhen(big(item("I/O signals", "io", "The digital outputs and inputs", [this] { panel("io"); })),
                              [this] { return isOpen("io"); });
  RibbonItem control = pressedWhen(big(item("Control", "settings", "How the joints follow the reference", [this] { panel("control"); })),
                                   [this] { return isOpen("control"); });
  t.groups.push_back({"Controller", {io, control}});

  Engine& e = e_;
  RibbonItem structure = pressedWhen(big(item("Structure", "tree", "The robot's links and joints, edited in place", [this] {
                                       panel("structure");
                                     })),
                                     [this] { return isOpen("structure"); });
  structure.disabled = [&e] { return !e.ctl.rb; };
  // Opens the properties at the tab they already hold, so the user returns to where they were.
  RibbonItem settings = pressedWhen(item("Robot settings", "settings", "Tool, TCP, mounting, home, gripper and planning chain",
                                         [this] { op_.robotProps.open(op_.robotProps.tab); }),
                                    [this] { return isOpen("robotprops"); });
  settings.disabled = structure.disabled;
  // The text is generated from the model at each click, so it includes edits made since the last
  // one. A robot without a loaded model is passed over, because there would be nothing to
  // serialise.
  RibbonItem viewUrdf = item("View URDF", "code", "The robot's model as URDF text", [this, &e] {
    const RobotInstance* rb = e.ctl.rb;
    if (!rb || !rb->model) return;
    auto* text = new QPlainTextEdit(QString::fromStdString(URDF::toXML(*rb->model)));
    text->setObjectName("urdfText");
    text->setReadOnly(true);
    text->setMinimumSize(640, 420);
    shell_.window.modal()->open(robotUrdfFileName(*rb), text, {{"Close", nullptr, "primary", true}}, true);
  });
  RibbonItem exportUrdf = item("Export URDF", "download", "Save the robot's model as a URDF file", [&e] {
    if (e.ctl.rb) exportRobotUrdf(e, *e.ctl.rb);
  });
  t.groups.push_back({"Robot", {structure, column({settings, viewUrdf, exportUrdf})}});

  ViewWidget* v = view();
  RibbonItem all = freeOf(big(item("View all", "fit", "Fit the station into the view", [v] {
    if (v) v->view().fit();
  })));
  RibbonItem orient = freeOf(dropdown("Orientation", "cube", "Look from a side", [this] { return orientationMenu(); }));
  RibbonItem show = freeOf(dropdown("Show", "eye", "What the view draws", [this] { return showMenu(); }));
  Drawer* d = shell_.window.drawer();
  RibbonItem readouts = pressedWhen(item("Readouts", "chart", "TCP pose, joints and kinematics", [this] { drawer("readouts"); }),
                                    [d] { return d->isOpen() && d->tab() == "readouts"; });
  RibbonItem size = freeOf(dropdown(v ? targetSizeLabel(v->display().show().targetSize) : "Target size: Auto", "targetSize",
                                    "How long the target frames' axes are drawn",
                                    [this, v] { return v ? targetSizeItems(e_, v->display()) : std::vector<MenuItem>{}; }));
  // Goes through pointers so that each item is replaced in place; a loop over values would change
  // copies. It must precede the group below, which copies the items. Readouts is left out, as it
  // opens a drawer and does not use the view.
  if (!v)
    for (RibbonItem* i : {&all, &orient, &show, &size}) *i = disabledWhen(std::move(*i), [] { return true; }, NEEDS_VIEW);
  t.groups.push_back({"Graphics", {all, column({orient, show, size}), column({readouts})}});
  return t;
}

}  // namespace vantor
