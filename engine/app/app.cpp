/*
 * Boots the engine, switches the active robot and runs the display frame. Switches meet in
 * switchRobot, which keeps and stops the outgoing program, then calls activate at once for an
 * entry that has an instance, or from the build's callback for one that has none. activate makes
 * the entry current, attaches it, loads its program and then announces it on the bus. setGroup and
 * modelChanged alter the active robot in place and attach it again without a switch. The library's
 * entries and currentKey are the state these paths share.
 */
#include "engine/app/app.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/robot/robot_spheres.h"

namespace vantor {

namespace {

constexpr double kReachWithoutSpheres = 0.5;  // m

}  // namespace

App::App(Engine& engine) : e(engine) {
  RobotOps& ops = e.robotOps;
  // keepView is put back on the normal and the throwing path alike, so a failed switch cannot
  // leave the camera setting changed.
  ops.switchRobot = [this](const std::string& key, bool keep, std::function<void()> then) {
    const bool was = keepView;
    keepView = keep;
    try {
      switchRobot(key, {}, std::move(then));
    } catch (...) {
      keepView = was;
      throw;
    }
    keepView = was;
  };
  ops.attach = [this](RobotInstance& rb) { attach(rb); };
  ops.report = [this](const RobotInstance& rb) { report(rb); };
  ops.reach = [](const RobotInstance& rb) { return robotReach(rb); };
  ops.refreshSelector = [this] {
    if (shell.refreshSelector) shell.refreshSelector();
  };
  ops.resetView = [this] {
    if (shell.resetView) shell.resetView();
  };
}

// The operations capture this, so they are emptied before the App goes; the engine context they
// sit in is a base of Engine and outlives its app member.
App::~App() { e.robotOps = {}; }

void App::boot() {
  // An empty has3d passes this test, so a headless engine boots on; only a shell that answers
  // false stops here.
  if (shell.has3d && !shell.has3d()) {
    if (shell.bootMessage) shell.bootMessage("3D drawing is not available on this system.");
    return;
  }
  if (shell.init) shell.init();
  setTheme("light");

  e.library.entries.clear();
  // Entries start without an instance, which is built at the first switch. They keep a pointer to
  // def, so the builtins table must outlive them.
  for (const BuiltinDef& def : *builtins) e.library.entries.push_back({"builtin:" + def.id, def.name, &def, nullptr, {}, false});
  if (e.library.entries.empty()) return;

  std::string key = e.library.entries.front().key;
  // A stored key counts only if it is a string and names an entry just filled in; otherwise the
  // first robot is used.
  if (std::optional<nlohmann::json> wanted = e.store.get("robot"); wanted && wanted->is_string())
    if (e.library.entry(wanted->get<std::string>())) key = wanted->get<std::string>();

  if (shell.bootMessage) shell.bootMessage("Loading robot meshes…");
  LoadProgress progress = [this](size_t done, size_t total) {
    // Loading fills the bar from 4 to 100 percent: 5 of 10 gives 52. The lower bound of 1 on total
    // avoids dividing by zero when there is nothing to load.
    if (shell.bootProgress) shell.bootProgress(4 + 96.0 * double(done) / double(std::max<size_t>(total, 1)));
  };
  try {
    // running_ is set only in this callback, which activate calls last, so the robot is attached
    // and announced before running() holds.
    switchRobot(key, std::move(progress), [this] {
      if (shell.bootDone) shell.bootDone();
      e.log.info(readyMessage);
      running_ = true;
    });
  } catch (const std::exception& ex) {
    if (shell.bootMessage) shell.bootMessage(std::string("Failed to load: ") + ex.what());
  }
}

void App::switchRobot(const std::string& key, LoadProgress onProgress, std::function<void()> then) {
  LibraryEntry* target = e.library.entry(key);
  if (!target) return;
  // The program is saved before it is stopped and before currentKey moves, so it lands in the
  // entry being left.
  if (LibraryEntry* current = e.library.current(); current && e.programSlot.save)
    current->prog = e.programSlot.save();
  if (e.programSlot.stop) e.programSlot.stop();
  if (target->rb) {
    activate(*target, std::move(then));
    return;
  }
  // Only an entry with a built-in definition can be built here; those from addRobot have none and
  // bring their instance with them.
  if (!target->def) throw Error("\"" + target->name + "\" has no robot to load");

  if (shell.selectorEnabled) shell.selectorEnabled(false);
  const std::string loading = "Loading " + target->name + "…";
  e.toast.show(loading);
  try {
    // The callback holds the key and not the target pointer, which would dangle if the entry were
    // erased during the build.
    e.robots.buildBuiltin(
        *target->def, std::move(onProgress), [this, key, loading, then = std::move(then)](std::unique_ptr<RobotInstance> rb) {
          if (shell.selectorEnabled) shell.selectorEnabled(true);
          e.toast.dismiss(loading);
          // The entry may have left the library, or been loaded by another switch, meanwhile.
          LibraryEntry* loaded = e.library.entry(key);
          if (!loaded) return;
          // An instance that is already there wins, because the controller may be bound to it; the
          // one just built is then dropped.
          if (!loaded->rb) loaded->rb = std::move(rb);
          report(*loaded->rb);
          activate(*loaded, then);
        });
  } catch (...) {
    if (shell.selectorEnabled) shell.selectorEnabled(true);
    throw;
  }
}

// Needs en.rb to be set. currentKey changes first, so that whoever asks the library for the active
// robot during the steps below gets the new one.
void App::activate(LibraryEntry& en, std::function<void()> then) {
  e.library.currentKey = en.key;
  // Only built-in keys are remembered for the next session, since boot fills the library with
  // built-in robots alone.
  if (en.def) e.store.set("robot", en.key);
  attach(*en.rb);
  if (e.programSlot.load) e.programSlot.load(en.prog);
  if (!en.prog) e.bus.emit(ev::programTargets);
  e.bus.emit(ev::robotLoaded, en.rb.get());
  e.bus.emit(ev::programText);
  if (!keepView && shell.resetView) shell.resetView();
  if (then) then();
}

void App::attach(RobotInstance& rb) {
  e.ctl.attach(&rb);
  if (shell.attached) shell.attached(rb);
  // Computed last, from the joint values rb has once the controller and the shell have taken it.
  rb.reach = robotReach(rb);
}

void App::report(const RobotInstance& rb) {
  for (ReportLine& line : loadReport(rb)) e.log.add(line.level, std::move(line.msg));
}

std::string App::addRobot(std::unique_ptr<RobotInstance> rb, bool go) {
  if (!rb) throw Error("no robot to add");
  std::string key = rb->id;
  std::string name = rb->name;
  // Key and name are numbered together until the key is free: with "arm" and "arm#2" taken, the
  // result is "arm#3" and the name ends in " (3)".
  for (int k = 2; e.library.entry(key); ++k) {
    key = rb->id + "#" + std::to_string(k);
    name = rb->name + " (" + std::to_string(k) + ")";
  }
  e.library.entries.push_back({key, name, nullptr, std::move(rb), {}, false});
  report(*e.library.entries.back().rb);
  if (shell.refreshSelector) shell.refreshSelector();
  if (go) switchRobot(key);
  return key;
}

// Both checks come before anything is moved, so a refused call leaves the entry as it was. Because
// the entry then holds an instance, switchRobot attaches it within this call, before old is
// destroyed on return.
void App::replaceRobot(std::unique_ptr<RobotInstance> rb) {
  LibraryEntry* en = e.library.current();
  if (!en) throw Error("No robot is active.");
  if (!rb) throw Error("no robot to put in");
  // The controller and the views still point at the old instance until the switch below attaches
  // the new one, so it lives until then.
  std::unique_ptr<RobotInstance> old = std::move(en->rb);
  en->name = rb->name;
  en->rb = std::move(rb);
  en->prog.reset();
  report(*en->rb);
  switchRobot(en->key);
  if (shell.refreshSelector) shell.refreshSelector();
}

void App::removeRobot(const std::string& key) {
  auto it = std::find_if(e.library.entries.begin(), e.library.entries.end(), [&](const LibraryEntry& en) { return en.key == key; });
  if (it == e.library.entries.end()) return;
  // Nothing may keep pointing at an instance that leaves: the active robot is let go first.
  std::unique_ptr<RobotInstance> leaving = std::move(it->rb);
  if (e.library.currentKey == key) {
    e.library.currentKey.reset();
    e.ctl.attach(nullptr);
  }
  e.library.entries.erase(it);
  if (shell.refreshSelector) shell.refreshSelector();
  if (!e.library.entries.empty()) switchRobot(e.library.entries.front().key);
}

// A chain that setGroup of the robot refuses ends in a toast, before anything is attached or
// announced. On success the same instance is attached again and announced as loaded, while its
// program is left alone.
void App::setGroup(const std::string& base, const std::string& tip) {
  RobotInstance* rb = e.library.active();
  if (!rb) return;
  try {
    rb->setGroup(base, tip);
  } catch (const std::exception& ex) {
    e.toast.show(ex.what(), "error");
    return;
  }
  attach(*rb);
  e.bus.emit(ev::robotLoaded, rb);
  e.log.info("Planning chain: " + rb->cfg.base + " → " + rb->cfg.tip + " (" + std::to_string(rb->groupDofs().size()) +
             " DOF)");
}

void App::modelChanged() {
  RobotInstance* rb = e.library.active();
  if (!rb) return;
  const bool enabled = e.ctl.enabled;
  try {
    rb->rebuild();
  } catch (const std::exception& ex) {
    e.toast.show(ex.what(), "error");
    return;
  }
  // The edit must not deselect what is being edited: attach clears the selection.
  std::function<void(const RobotModel&)> restore = shell.keepSelection ? shell.keepSelection() : nullptr;
  // The spheres must be renewed before attach, which measures the reach from them.
  computeSpheres(*rb);
  e.ctl.enabled = enabled;
  attach(*rb);
  if (restore) restore(*rb->model);
}

void App::setTheme(const std::string& t) {
  if (t != "light" && t != "dark") throw Error("unknown theme \"" + t + "\"");
  theme = t;
  if (shell.theme) shell.theme(t);
  e.store.set("theme", t);
}

// The comparison is strict: with a period of 66 and a last time of 1000, 1066 is still too early
// and 1067 is due. last moves to now and not by one period, so a late refresh is not followed by a
// burst.
bool App::due(double now, std::optional<double>& last, double periodMs) {
  if (last && now - *last <= periodMs) return false;
  last = now;
  return true;
}

void App::frame(double now) {
  // The first frame has no predecessor and takes minDt. A gap of 16 ms gives 0.016 s, a stall of 2
  // s gives 0.05 s, and a time stamp that runs backwards gives 0.001 s.
  const double dt = prevFrame_ ? std::clamp((now - *prevFrame_) / 1000.0, minDt, maxDt) : minDt;
  prevFrame_ = now;
  try {
    // Loaders waiting for a frame continue first, so what they set is drawn in this one.
    e.frameWaiters.runFrame();
    e.toast.update();
    e.undo.tick();
    // Asked after the waiters have run, since a loader that continues there may activate a robot.
    const bool robot = e.library.active() != nullptr;
    if (robot) {
      if (e.steps.program) e.steps.program(dt);
      e.ctl.update(dt);
      if (e.steps.afterUpdate) e.steps.afterUpdate(dt);
      if (e.steps.sceneObjs) e.steps.sceneObjs(dt);
      if (e.steps.record) e.steps.record(e.ctl.simTime);
    }
    if (e.steps.draw) e.steps.draw(dt);

    fpsTime_ += dt;
    ++fpsFrames_;
    // Averages over a little more than half a second of clamped time: at 0.0166 s a frame, the
    // 31st frame brings 0.5146 s, and 31 / 0.5146 rounds to 60.
    if (fpsTime_ > 0.5) {
      fps = static_cast<int>(std::lround(fpsFrames_ / fpsTime_));
      fpsTime_ = 0;
      fpsFrames_ = 0;
    }

    // Without a robot due is not called, so the panel clock stands still; a missing hook, tested
    // last, does not hold it back.
    if (robot && due(now, lastPanels_, panelsEveryMs) && e.steps.panels) e.steps.panels();
    if (due(now, lastState_, stateEveryMs) && e.steps.state) e.steps.state();
    if (due(now, lastPlot_, plotEveryMs) && e.steps.plot) e.steps.plot();
  } catch (const std::exception& ex) {
    const std::string line = std::string("Frame error: ") + ex.what();
    // An exception skips the rest of this frame only. A fault that returns every frame is logged
    // once and after that goes to the console alone, which keeps the log readable.
    if (!frameErrorLogged_) {
      frameErrorLogged_ = true;
      e.log.error(line);  // the log copies it to the developer console
    } else {
      e.console.write(LogLevel::error, line);
    }
  }
}

double robotReach(const RobotInstance& rb) {
  const Fk fk = rb.fk();
  const V3 base = rb.placement.xyz;
  std::optional<double> reach;
  for (const auto& [link, spheres] : rb.spheres) {
    const int i = rb.kin->linkIndex(link);
    // The index test must stand before fk.has[i], as a link unknown to the kinematics has a
    // negative index.
    if (spheres.empty() || i < 0 || !fk.has[i]) continue;
    for (const Sphere& s : spheres) {
      // Distance to the far side of the sphere: a centre 0.7 m from the base with radius 0.1 m
      // reaches 0.8 m.
      const double d = V3::len(M4::transformPoint(fk.L[i], s.c) - base) + s.r;
      reach = std::max(reach.value_or(0.0), d);
    }
  }
  return reach.value_or(kReachWithoutSpheres);
}

std::vector<ReportLine> loadReport(const RobotInstance& rb) {
  std::vector<ReportLine> lines;
  lines.push_back({LogLevel::info, "Loaded \"" + rb.name + "\": " + std::to_string(rb.kin->linkNames.size()) +
                                       " links, " + std::to_string(rb.model->joints.size()) + " joints, planning chain " +
                                       rb.cfg.base + " → " + rb.cfg.tip + " (" +
                                       std::to_string(rb.groupDofs().size()) + " DOF)."});
  for (const std::string& w : rb.model->warnings) lines.push_back({LogLevel::warn, w});
  for (const std::string& w : rb.kin->warnings) lines.push_back({LogLevel::warn, w});
  for (const std::string& ref : rb.missing) lines.push_back({LogLevel::warn, "Missing mesh: " + ref});
  // The count is optional, so it is tested for presence before its value; zero gives no line
  // either.
  if (rb.estimatedInertia && *rb.estimatedInertia > 0)
    lines.push_back({LogLevel::warn, std::to_string(*rb.estimatedInertia) +
                                         " links had no <inertial>; mass and inertia were estimated from geometry."});
  const Extras& x = rb.model->extras;
  if (x.transmissions || x.ros2_control || x.gazebo)
    lines.push_back({LogLevel::info, "Ignored simulator tags: " + std::to_string(x.transmissions) + " transmission, " +
                                         std::to_string(x.ros2_control) + " ros2_control, " + std::to_string(x.gazebo) +
                                         " gazebo."});
  return lines;
}

}  // namespace vantor
