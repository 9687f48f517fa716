// vantor-cli paths PROGRAM (--builtin ID | --robot FILE)... COMMAND: the path and target commands on
// a program file, printing the new program in the file's form (its text, or its record for a
// .program.json) and each report on standard error. NAME "main" is the main program. outline
// prints the paths tree as JSON instead, check the reachability of paths (exit 1 when one can't
// be run), and move-along where the robot ends after running a path's moves alone.
#include <cstdlib>
#include <iostream>

#include "engine/core/error.h"
#include "engine/program/path_tools.h"
#include "engine/program/paths.h"
#include "tools/cli/command.h"
#include "tools/cli/program_session.h"
#include "tools/cli/station_args.h"

namespace vantor::cli {
namespace {

using nlohmann::ordered_json;

// The main program goes by the empty string in this file's calls to the path tools, so a NAME
// operand passes through here before it reaches them.
std::string pathName(const std::string& name) { return sameName(name, "main") ? "" : name; }

// The whole text has to parse: strtod stops at the first character it can't use, so "12mm" leaves
// end on the "m" and is refused. Empty text needs its own test because end then already points at
// the terminator. The isfinite test turns away "nan", "inf" and values that overflow, such as
// 1e999.
double number(const std::string& text, const std::string& what) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end || !std::isfinite(v)) throw UsageError(what + " must be a number, got " + text);
  return v;
}

// The tree must hold at least one entry, since front() on an empty vector is undefined. Its first
// entry is the main program and gets a key of its own.
ordered_json outlineJson(const std::vector<PathOutline>& tree) {
  auto items = [](const std::vector<OutlineItem>& list) {
    ordered_json a = ordered_json::array();
    for (const OutlineItem& it : list)
      a.push_back({{"kind", it.kind}, {"op", it.op}, {"label", it.label}, {"tg", it.tg}, {"ln", it.ln}});
    return a;
  };
  ordered_json paths = ordered_json::array();
  // Starts at 1 because entry 0 is already written under "main".
  for (size_t i = 1; i < tree.size(); ++i) paths.push_back({{"name", tree[i].name}, {"items", items(tree[i].items)}});
  return {{"main", items(tree.front().items)}, {"paths", paths}};
}

// The named paths ("a,b", main among them), main as "".
std::vector<std::string> pathNames(const std::string& names) {
  std::vector<std::string> out;
  size_t at = 0;
  // For "a, main" the first pass finds the comma at 1, stores "a" and moves to 2; the second finds
  // no comma, trims " main", stores it as "" and leaves the loop.
  while (at <= names.size()) {
    const size_t comma = names.find(',', at);
    out.push_back(pathName(trimmed(names.substr(at, comma == std::string::npos ? std::string::npos : comma - at))));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}

// The move lines of the named paths.
std::vector<int> moveLinesOf(PathTools& tools, const std::string& names) {
  // Lines come in the order the paths are named, not sorted, and a path named twice gives its
  // lines twice.
  std::vector<int> lns;
  for (const std::string& name : pathNames(names))
    for (const OutlineItem& it : tools.items(name))
      if (it.kind == "move") lns.push_back(it.ln);
  return lns;
}

// check [NAMES]: the reachability of the named paths, else of main and every path.
int check(const Args& args, PathTools& tools, std::ostream& out) {
  // The positional arguments include PROGRAM and the command itself, so a size of 3 means that
  // NAMES was given.
  if (args.positional.size() > 3) throw UsageError("check takes [NAMES]");
  ReachCheck r;
  if (args.positional.size() == 3) {
    const std::vector<std::string> names = pathNames(args.positional[2]);
    std::string labels;
    for (const std::string& n : names) labels += (labels.empty() ? "" : ", ") + PathTools::label(n);
    r = tools.checkPaths(names, labels + " can be run");
  } else {
    r = tools.checkAll();
  }
  // The warn flag decides both the "ok" field and the exit status, so a script can rely on either.
  printJson(out, {{"ok", !r.warn}, {"message", r.message}, {"checked", r.count}, {"outOfReach", r.bad}});
  return r.warn ? 1 : 0;
}

// move-along NAME: the robot runs through the path's moves alone, frame by frame until it stands.
int moveAlong(const Args& args, Engine& e, std::ostream& out) {
  if (args.positional.size() != 3) throw UsageError("move-along takes NAME");
  const double dt = numberOption(args, "dt", 0.0166, 0.001, 0.05);
  const double maxTime = numberOption(args, "max-time", 600, 0, 1e6);
  const std::string name = pathName(args.positional[2]);
  // This only sets the motion going; the loop below has to step the controller for the robot to
  // get anywhere.
  e.pathTools.moveAlong(name);
  double t = 0;
  // The time limit ends a motion that never settles. With the defaults, 600 s at 0.0166 s a frame,
  // that is about 36,145 frames; a limit of 0 runs none.
  while (e.ctl.busy() && t < maxTime) {
    e.ctl.update(dt);
    // The hook may be unset, and it runs after the controller's update so that it sees the state
    // of the same frame.
    if (e.steps.afterUpdate) e.steps.afterUpdate(dt);
    t += dt;
  }
  // Both tests are needed: running out of time leaves the controller busy, while a fault can leave
  // it idle short of the end.
  const bool done = !e.ctl.busy() && !e.ctl.fault;
  const V3 tcp = M4::getTranslation(e.ctl.rb->tcp(e.ctl.rb->q));
  printJson(out, {{"path", PathTools::label(name)},
                  {"ok", done},
                  {"time", t},
                  {"fault", e.ctl.fault ? e.ctl.fault->msg : ""},
                  {"q", e.ctl.rb->q},
                  {"tcp", {tcp.x, tcp.y, tcp.z}}});
  return done ? 0 : 1;
}

// Commands that only report return early with their own JSON and exit status. The editing commands
// change the session's program in place and fall through to the common end, which prints it.
int run(const Args& args, std::ostream& out) {
  if (args.positional.size() < 2) throw UsageError("give PROGRAM and a command");
  const std::string& cmd = args.positional[1];
  // Counts the operands after PROGRAM and the command, hence n + 2: translate asks for 4 and needs
  // 6 positional arguments.
  auto operands = [&](size_t n, const char* names) {
    if (args.positional.size() != n + 2) throw UsageError(cmd + " takes " + names);
  };
  ProgramSession s(args, args.positional[0]);
  Engine& e = s.e();
  PathTools& tools = e.pathTools;
  if (cmd == "outline") {
    operands(0, "nothing more");
    printJson(out, outlineJson(e.paths.outline()));
    return 0;
  }
  if (cmd == "check") return check(args, tools, out);
  if (cmd == "move-along") return moveAlong(args, e, out);
  if (cmd == "reverse") {
    operands(1, "NAME");
    tools.reverse(pathName(args.positional[2]));
  } else if (cmd == "translate") {
    operands(4, "NAME DX DY DZ");
    tools.translate(pathName(args.positional[2]),
                    V3{number(args.positional[3], "DX"), number(args.positional[4], "DY"), number(args.positional[5], "DZ")});
  } else if (cmd == "rotate") {
    operands(1, "NAME --axis X|Y|Z --deg D");
    // Lowering the letter first lets X and x both pass, and makes the subtraction below give 0, 1
    // or 2 for x, y or z.
    const std::string axis = lowerName(args.value("axis", "z"));
    if (axis != "x" && axis != "y" && axis != "z") throw UsageError("--axis is X, Y or Z");
    const std::string through = args.value("through", "first");
    if (through != "first" && through != "centre" && through != "origin")
      throw UsageError("--through is first, centre or origin");
    // The last branch can stand for origin without a test because other words were refused above.
    tools.rotate(pathName(args.positional[2]), number(args.value("deg"), "--deg"), axis[0] - 'x',
                 through == "first" ? RotateThrough::first
                 : through == "centre" ? RotateThrough::centre
                                       : RotateThrough::origin);
  } else if (cmd == "rename") {
    operands(1, "NAME --prefix P --start N --step K");
    tools.renameTargets(pathName(args.positional[2]), args.value("prefix", "Target_"),
                        number(args.value("start", "10"), "--start"), number(args.value("step", "10"), "--step"));
  } else if (cmd == "speed" || cmd == "zone") {
    operands(2, cmd == "speed" ? "NAMES V" : "NAMES Z");
    const std::string& val = args.positional[3];
    // The number is parsed only to check it; the text as typed is what goes into the program.
    if (cmd == "speed" && !(number(val, "V") >= 1)) throw UsageError("the speed is at least 1 mm/s");
    if (cmd == "zone" && !isZoneArg(val)) throw UsageError("unknown zone " + val);
    // One call serves both commands: it rewrites a single argument on each move line of the named
    // paths. The zone name is lowered first, the speed is left as it is.
    e.paths.setArgs(moveLinesOf(tools, args.positional[2]), cmd == "speed" ? MoveArg::speed : MoveArg::zone,
                    cmd == "zone" ? lowerName(val) : val);
  } else if (cmd == "remove-unused") {
    operands(0, "nothing more");
    tools.removeUnused(true);
  } else {
    throw UsageError("unknown paths command " + cmd);
  }
  // Notes go to standard error so that standard output holds the program alone and can be
  // redirected to a file.
  for (const std::string& note : s.notes()) std::cerr << note << "\n";
  s.print(out);
  return 0;
}

// The defaults quoted in these texts are separate literals from those in run and moveAlong, so
// change both together.
std::vector<OptionSpec> options() {
  std::vector<OptionSpec> o = stationOptions();
  o.push_back({"axis", "X|Y|Z", "rotate: the axis of each target's work object (default Z)"});
  o.push_back({"deg", "D", "rotate: the angle in degrees"});
  o.push_back({"through", "WHERE", "rotate: first (the first target, default), centre (of the targets) or origin"});
  o.push_back({"dt", "S", "move-along: frame time in seconds, 0.001 … 0.05 (default 0.0166)"});
  o.push_back({"max-time", "S", "move-along: simulated seconds before giving up (default 600)"});
  o.push_back({"prefix", "P", "rename: the new names' prefix (default Target_)"});
  o.push_back({"start", "N", "rename: the first number (default 10)"});
  o.push_back({"step", "K", "rename: the step between numbers (default 10)"});
  return o;
}

// Nothing else in this file refers to run or options; this constant hands them over when it is
// constructed at static initialization.
const CommandRegistration registration(
    {"paths",
     std::string("PROGRAM ") + kStationUsage +
         " (outline | reverse NAME | translate NAME DX DY DZ | rotate NAME --axis X|Y|Z --deg D [--through first|centre|origin]"
         " | rename NAME --prefix P --start N --step K | speed NAMES V | zone NAMES Z | remove-unused"
         " | check [NAMES] | move-along NAME [--dt S] [--max-time S])",
     "edit a program's paths and targets and print the new program (NAME main: the main program)", options(), run});

}  // namespace
}  // namespace vantor::cli
