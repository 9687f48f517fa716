// vantor-cli station …: the stations folder from scripts. Every form takes --dir DIR.
//   station new NAME [--builtin ID | --robot FILE]...   a new station saved with those robots: {"id"}
//   station list                                        the meta documents, newest first
//   station info ID                                     its meta and what its data document holds
//   station export ID --out FILE                        the station file a user would send
//   station import FILE                                 stored under a new id: {"id"}
//   station check (--file FILE | ID)                    exit 0 when it reads and checks as valid, else 1
//   station tree FILE [--tab T] [--search S] [--menu K] the station tree's rows, or one row's menu
//   station paste ID KEY... [--into ROW]                copies the tree rows and pastes them once, then
//                                                       saves: {"id", "kind", "n", "message"}
#include <algorithm>
#include <iostream>

#include "engine/app/engine.h"
#include "engine/app/headless_run.h"
#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/station/station_doc.h"
#include "tools/cli/command.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/robot_args.h"
#include "tools/cli/robot_input.h"
#include "tools/cli/station_host.h"
#include "tools/cli/station_tree.h"
#include "tools/cli/xacro_input.h"

namespace vantor::cli {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Asks has() first because Args::value throws UsageError for a missing option; a missing --dir
// must reach the host as nullopt instead.
std::optional<std::string> dirOf(const Args& args) {
  if (!args.has("dir")) return std::nullopt;
  return args.value("dir");
}

// Turns a callback-style store call into a blocking one: start gets a callback that fills result,
// and host.until is given a test that holds once it is filled. The callback captures the local
// result by reference, so it must not run after this function has returned. A result that carries
// an error is thrown as Error, so callers only handle successful ones.
StoreResult await(StationHost& host, const std::function<void(StoreDone)>& start) {
  std::optional<StoreResult> result;
  start([&](StoreResult r) { result = std::move(r); });
  host.until([&] { return result.has_value(); });
  if (!result->ok()) throw Error(*result->error);
  return std::move(*result);
}

json metas(StationHost& host) {
  return await(host, [&](StoreDone d) { host.engine().stations.list(std::move(d)); }).value;
}

// Searches the whole list of metas for the id; nullopt means that no listed meta has it. Callers
// treat that differently: info shows null, export and paste go on with an empty object, and check
// reports the station as invalid.
std::optional<json> metaOf(StationHost& host, const std::string& id) {
  for (json m : metas(host))
    if (m.is_object() && m.value("id", "") == id) return m;
  return std::nullopt;
}

// The store hands the data document over as a string of JSON text, so any other value counts as a
// missing file. Parsing runs with exceptions off: bad text gives a discarded value, which is
// reported here in the command's own words.
json dataOf(StationHost& host, const std::string& id) {
  const StoreResult r = await(host, [&](StoreDone d) { host.engine().stations.read(id, std::move(d)); });
  if (!r.value.is_string()) throw Error("the station file is missing");
  json doc = json::parse(r.value.get<std::string>(), nullptr, false);
  if (doc.is_discarded()) throw Error("the station file is damaged: it is not JSON");
  return doc;
}

// Builds a catalog entry that carries the robot's files itself. --root and --arg are read from the
// whole command line, not by position, so each --robot file of one command gets the same ones.
CatalogEntry fileRobot(const Args& args, const std::string& file) {
  std::optional<std::string> root;
  if (args.has("root")) root = args.value("root");
  XacroInput input = xacroInput(file, root);
  CatalogEntry c;
  c.kind = "files";
  c.files = std::make_shared<FileSet>(std::move(input.files));
  c.mainPath = input.mainPath;
  if (args.has("arg")) c.args = xacroArgs(args.values("arg"));
  return c;
}

// Resolves every robot before newStation is called, so an unknown built-in or a file that fails to
// read ends the command with no station begun. Each later step waits for the one before through
// host.finish, and the id is printed only after the save.
int cmdNew(const Args& args, std::ostream& out) {
  args.expectPositional(2, "new NAME");
  StationHost host(dirOf(args));
  Engine& e = host.engine();
  std::vector<CatalogEntry> robots;
  // Walks sequence rather than values(), because only sequence keeps the order between the two
  // options: --builtin a --robot b.urdf --builtin c gives a, b, c.
  for (const auto& [option, value] : args.sequence) {
    if (option == "builtin") {
      const BuiltinDef* def = BUILTIN().byId(value);
      if (!def) throw Error("unknown built-in robot \"" + value + "\"");
      robots.push_back({"builtin:" + def->id, def->name, "builtin", def, nullptr, {}, {}});
    } else if (option == "robot") {
      robots.push_back(fileRobot(args, value));
    }
  }
  // The first robot goes in with newStation and the rest through addRobot, hence the loop from 1.
  // Without any robot, first stays empty and the loop does not run.
  std::optional<CatalogEntry> first;
  if (!robots.empty()) first = robots.front();
  host.finish([&](StationDone d) { e.station.newStation(args.positional[1], first, std::move(d)); });
  for (size_t i = 1; i < robots.size(); ++i)
    host.finish([&](StationDone d) { e.station.addRobot(robots[i], std::move(d)); });
  host.finish([&](StationDone d) { e.station.save(std::move(d)); });
  printJson(out, ordered_json{{"id", *e.station.id}});
  return 0;
}

int cmdList(const Args& args, std::ostream& out) {
  args.expectPositional(1, "list");
  StationHost host(dirOf(args));
  json list = metas(host);
  // A missing or non-numeric "modified" counts as 0, so the comparison never throws on such a
  // meta. Values 30, none, 50 come out as 50, 30, none; the stable sort keeps the store's order
  // among equals.
  auto modified = [](const json& m) { return m.contains("modified") && m["modified"].is_number() ? m["modified"].get<double>() : 0.0; };
  std::stable_sort(list.begin(), list.end(), [&](const json& a, const json& b) { return modified(a) > modified(b); });
  ordered_json shown = ordered_json::array();
  for (const json& m : list) {
    ordered_json o = m;
    o.erase("thumb");  // a picture is no use in a terminal; "hasThumb" tells whether there is one
    // Tested on m, since o has just lost its "thumb". A thumb that is present but not a string
    // gives false.
    o["hasThumb"] = m.contains("thumb") && m["thumb"].is_string();
    shown.push_back(std::move(o));
  }
  printJson(out, shown);
  return 0;
}

// Reads the stored documents directly and does not load the station into the engine, so the
// figures describe what is stored.
int cmdInfo(const Args& args, std::ostream& out) {
  args.expectPositional(2, "info ID");
  StationHost host(dirOf(args));
  const std::string& id = args.positional[1];
  const json doc = dataOf(host, id);
  const StationDoc d = readStationDoc(doc);
  ordered_json robots = ordered_json::array();
  for (const RobotRecord& r : d.robots) {
    ordered_json source = r.kind == RobotRecord::Kind::builtin ? ordered_json{{"kind", "builtin"}, {"id", r.builtinId}}
                          : r.kind == RobotRecord::Kind::files ? ordered_json{{"kind", "files"}, {"set", r.set}, {"mainPath", r.mainPath}}
                                                               : ordered_json{{"kind", "other"}};
    // "dof" is the length of the stored q, or 0 when the record has none; no robot model is loaded
    // to work it out.
    robots.push_back({{"key", r.key},
                      {"name", r.name},
                      {"source", source},
                      {"dof", r.q ? r.q->size() : 0},
                      {"ee", {{"mode", r.ee.mode}, {"tool", r.ee.tool}}}});
  }
  // A station may have readable data and no listed meta; "meta" is then null. The object test
  // below is needed because erasing a key from a JSON null throws.
  ordered_json meta = metaOf(host, id).value_or(json(nullptr));
  if (meta.is_object()) {
    meta.erase("thumb");
    meta.erase("id");
  }
  printJson(out, ordered_json{{"id", id},
                              {"meta", meta},
                              {"name", d.name.value_or("Station")},
                              {"robots", robots},
                              {"active", d.active},
                              {"fileSets", d.fileSets.size()},
                              {"scene", d.scene.size()},
                              {"frames", d.frames.size()},
                              {"tools", d.tools.size()}});
  return 0;
}

int cmdExport(const Args& args, std::ostream& out) {
  args.expectPositional(2, "export ID");
  // Read before the host is made, so a missing --out is reported as bad usage before the store is
  // touched.
  const std::string& file = args.value("out");
  StationHost host(dirOf(args));
  const std::string& id = args.positional[1];
  const json data = dataOf(host, id);
  // The fallback is an empty object rather than null so that erase("id") works on it. The id is
  // left out because an import stores the station under a new one.
  json meta = metaOf(host, id).value_or(json::object());
  meta.erase("id");
  ordered_json station;
  station["meta"] = meta;
  station["data"] = data;
  writeFileAtomically(file, station.dump());
  printJson(out, ordered_json{{"file", file}});
  return 0;
}

int cmdImport(const Args& args, std::ostream& out) {
  args.expectPositional(2, "import FILE");
  StationHost host(dirOf(args));
  const std::string& file = args.positional[1];
  const std::string text = readFileText(file);
  // The callback writes into these locals by reference, so they must live until it has run. A
  // separate flag marks the end, and error is tested before id is dereferenced.
  std::optional<std::string> id, error;
  bool over = false;
  host.engine().station.importText(file, text, [&](std::optional<std::string> i, std::optional<std::string> err) {
    id = std::move(i);
    error = std::move(err);
    over = true;
  });
  host.until([&] { return over; });
  if (error) throw Error(*error);
  printJson(out, ordered_json{{"id", *id}});
  return 0;
}

// Any failure on the way, from reading the file to the engine's own check, becomes the reason of
// an invalid answer with exit code 1. Only bad usage leaves as an exception.
int cmdCheck(const Args& args, std::ostream& out) {
  std::string reason;
  try {
    if (args.has("file")) {
      args.expectPositional(1, "check");
      const json file = readJsonFile(args.value("file"));
      StationHost host(dirOf(args));
      host.engine().station.check(stationData(file));
    } else {
      args.expectPositional(2, "check ID");
      StationHost host(dirOf(args));
      const std::string& id = args.positional[1];
      host.engine().station.check(dataOf(host, id));
      // A station whose meta document cannot be read is not listed: it could not be opened either.
      if (!metaOf(host, id)) throw Error("its meta document is missing or damaged");
    }
  } catch (const UsageError&) {
    // UsageError is a std::exception too, so its handler has to come first. Otherwise "station
    // check" with neither ID nor --file would be answered as an invalid station with exit code 1,
    // not as bad usage.
    throw;
  } catch (const std::exception& ex) {
    reason = ex.what();
  }
  if (reason.empty()) {
    printJson(out, ordered_json{{"valid", true}});
    return 0;
  }
  std::cerr << reason << "\n";
  printJson(out, ordered_json{{"valid", false}, {"reason", reason}});
  return 1;
}

// The station's answer to the last copy or paste; a warning or error is the command's failure.
std::string clipAnswer(const Engine& e) {
  // Only the newest toast is looked at; with none there is no message and no failure.
  if (e.toast.items().empty()) return {};
  const ToastItem& last = e.toast.items().back();
  if (last.kind == "warn" || last.kind == "error") throw Error(last.text);
  return last.text;
}

// Load, copy, paste and save run strictly in that order. A refused copy or paste throws before
// save is called.
int cmdPaste(const Args& args, std::ostream& out) {
  // The count includes the word "paste" itself, so three means one ID and at least one row.
  // expectPositional demands an exact number and cannot express this.
  if (args.positional.size() < 3) throw UsageError("give the station and the rows to copy: paste ID KEY...");
  StationHost host(dirOf(args));
  Engine& e = host.engine();
  const std::string& id = args.positional[1];
  const json meta = metaOf(host, id).value_or(json::object());
  host.finish([&](StationDone d) { e.station.load(id, meta, std::move(d)); });
  e.clip.copy(std::vector<std::string>(args.positional.begin() + 2, args.positional.end()));
  clipAnswer(e);
  // Copying can leave the clipboard empty without a warning toast; data is dereferenced below, so
  // that case ends here.
  if (!e.clip.data) throw Error("none of those rows is in the station");
  bool over = false;
  e.clip.paste(args.has("into") ? args.value("into") : std::string(), [&] { over = true; });
  host.until([&] { return over; });
  // Taken before the save, so that a warning from the paste stops the command first and a toast
  // raised by saving cannot replace the paste's message.
  const std::string message = clipAnswer(e);
  host.finish([&](StationDone d) { e.station.save(std::move(d)); });
  printJson(out, ordered_json{{"id", id}, {"kind", e.clip.data->kind}, {"n", e.clip.data->n}, {"message", message}});
  return 0;
}

// positional[0] is the subcommand, which is why the subcommands count it in expectPositional: "new
// NAME" is two.
int run(const Args& args, std::ostream& out) {
  if (args.positional.empty()) throw UsageError("give one of new, list, info, export, import, check, tree and paste");
  const std::string& sub = args.positional[0];
  if (sub == "new") return cmdNew(args, out);
  if (sub == "list") return cmdList(args, out);
  if (sub == "info") return cmdInfo(args, out);
  if (sub == "export") return cmdExport(args, out);
  if (sub == "import") return cmdImport(args, out);
  if (sub == "check") return cmdCheck(args, out);
  if (sub == "tree") return stationTree(args, out);
  if (sub == "paste") return cmdPaste(args, out);
  throw UsageError("unknown station command \"" + sub + "\"");
}

// One option list serves all the subcommands. --builtin and --robot are made repeatable on this
// copy because Args::parse refuses a second use otherwise, and "new" takes several robots.
std::vector<OptionSpec> options() {
  std::vector<OptionSpec> o = robotOptions();
  for (OptionSpec& s : o)
    if (s.name == "builtin" || s.name == "robot") s.repeatable = true;
  o.push_back(dirOption());
  o.push_back({"out", "FILE", "export: the station file to write"});
  o.push_back({"file", "FILE", "check: a station file instead of a stored station"});
  for (OptionSpec& t : stationTreeOptions()) o.push_back(std::move(t));
  o.push_back({"into", "ROW", "paste: the tree row the paste goes to (instructions: after it, into its path)"});
  return o;
}

// options() runs during static initialisation, whose order between source files is not fixed, so
// nothing it calls may rely on another file's static object being ready.
const CommandRegistration registration(
    {"station",
     "(new NAME [--builtin ID | --robot FILE]... | list | info ID | export ID --out FILE | import FILE | "
     "check (--file FILE | ID) | tree FILE [--tab layout|paths] [--search TEXT] [--menu ROWKEY] | paste ID KEY... [--into ROW]) [--dir DIR]",
     "make, list, inspect, export, import and check stored stations and copy within them; show a station file's tree and its menus", options(), run});

}  // namespace
}  // namespace vantor::cli
