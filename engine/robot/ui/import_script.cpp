/*
 * Carries out a script's import steps on the engine's importer and reports each one through done.
 * Ticking and setting an argument finish inside the call; importing and loading only start work,
 * and a timer then polls until the importer is idle. The steps build on each other: a tick needs
 * the candidates an import found, and an argument needs its file's definitions in argDefs.
 */
#include "engine/robot/ui/import_script.h"

#include <filesystem>
#include <memory>

#include <QElapsedTimer>
#include <QTimer>

#include "engine/app/engine.h"
#include "engine/shell/screenshot_script.h"

namespace vantor {

namespace {

constexpr int kPollMs = 20;
constexpr int kGiveUpMs = 120000;  // a hung import ends the script rather than the picture never coming

using Done = std::function<void(const std::string&)>;

// Calls done once the importer is idle.
void whenIdle(Engine& e, const std::string& at, Done done) {
  // The timer has no parent and frees itself. deleteLater waits for the event loop, so the lambda
  // and its captures stay alive while done runs, and stopping first keeps done from being called
  // twice.
  auto* timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [&e, at, done, timer, clock] {
    const bool idle = !e.importer.busy();
    if (!idle && clock->elapsed() < kGiveUpMs) return;
    timer->stop();
    timer->deleteLater();
    done(idle ? std::string() : at + "the import did not finish");
  });
  timer->start(kPollMs);
}

std::string candidateList(const Importer& im) {
  std::string out;
  for (const ImportCandidate& c : im.cands) out += (out.empty() ? "" : ", ") + c.path;
  return out.empty() ? "none" : out;
}

// The pointer leads into im.cands, so it holds only until that list changes.
const ImportCandidate* candidate(const Importer& im, const std::string& path) {
  for (const ImportCandidate& c : im.cands)
    if (c.path == path) return &c;
  return nullptr;
}

// "PATH NAME VALUE" where PATH (which may hold blanks, "ur (2)/…") is one of the candidates.
std::string setArg(Importer& im, const std::string& rest) {
  for (const ImportCandidate& c : im.cands) {
    // The blank after the path must match too, so "a.urdf" does not claim a line that starts with
    // "a.urdf.xacro". The size test comes first and keeps the index in range.
    if (rest.size() <= c.path.size() || rest.compare(0, c.path.size(), c.path) != 0 || rest[c.path.size()] != ' ') continue;
    const std::string tail = rest.substr(c.path.size() + 1);
    // For "ur (2)/a.xacro size big one" the tail is "size big one": the name is "size" and the
    // value "big one". With no blank the whole tail is the name and the value is empty.
    const size_t blank = tail.find(' ');
    const std::string name = tail.substr(0, blank);
    const std::string value = blank == std::string::npos ? std::string() : tail.substr(blank + 1);
    auto defs = im.argDefs.find(c.path);
    bool declared = false;
    if (defs != im.argDefs.end())
      for (const ImportArg& a : defs->second) declared = declared || a.name == name;
    if (!declared) return c.path + " has no xacro argument \"" + name + "\" (tick it first)";
    im.args[c.path][name] = value;
    // The value is written straight into args, so the change is announced here.
    if (im.seams.changed) im.seams.changed();
    return {};
  }
  return "no robot file at the start of \"" + rest + "\" (candidates: " + candidateList(im) + ")";
}

}  // namespace

bool isImportAction(const ScriptAction& a) {
  return a.kind == ScriptAction::Kind::importDirs || a.kind == ScriptAction::Kind::tick ||
         a.kind == ScriptAction::Kind::arg || a.kind == ScriptAction::Kind::importLoad;
}

void runImportAction(Engine& e, const ScriptAction& a, Done done) {
  const std::string at = "Script line " + std::to_string(a.line) + ": ";
  Importer& im = e.importer;
  switch (a.kind) {
    case ScriptAction::Kind::importDirs: {
      std::vector<std::filesystem::path> dirs;
      for (const std::string& d : a.path) {
        std::error_code ec;
        // One missing path ends the action before fromDrop, so nothing is imported in part. With
        // ec a failed lookup counts as missing instead of throwing.
        if (!std::filesystem::exists(d, ec)) return done(at + "no folder or file " + d);
        dirs.push_back(std::filesystem::absolute(d, ec));
      }
      im.fromDrop(dirs);
      return whenIdle(e, at, std::move(done));
    }
    case ScriptAction::Kind::tick:
      if (!candidate(im, a.text)) return done(at + "no robot file \"" + a.text + "\" to tick (candidates: " + candidateList(im) + ")");
      im.tick(a.text, true);
      return done({});
    case ScriptAction::Kind::arg: {
      const std::string error = setArg(im, a.text);
      return done(error.empty() ? error : at + error);
    }
    case ScriptAction::Kind::importLoad:
      im.load();
      return whenIdle(e, at, std::move(done));
    default:
      return done({});
  }
}

}  // namespace vantor
