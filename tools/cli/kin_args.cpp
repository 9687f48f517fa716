/*
 * Turns command-line options into a model, a robot instance and joint vectors, and turns results
 * back into JSON. loadModel and loadKinRobot share modelOf, so both pick the robot the same way.
 * jointVectors needs the loaded instance, because its kinematics set the length of each vector and
 * its home is the default. JSON input is parsed by parseJsonArg or readJsonFile first, and numbers
 * then checks its shape. printResults takes the batch flag that jointVectors sets.
 */
#include "tools/cli/kin_args.h"

#include <cmath>
#include <cstdlib>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/robot/robot_load.h"
#include "tools/cli/robot_args.h"
#include "tools/cli/robot_input.h"
#include "tools/cli/xacro_input.h"

namespace vantor::cli {

std::vector<OptionSpec> kinOptions() {
  std::vector<OptionSpec> o = robotOptions();
  o.push_back({"base", "LINK", "first link of the planning group (default: the robot's group)"});
  o.push_back({"tip", "LINK", "last link of the planning group"});
  o.push_back({"q", "JSON", "joint vector, one value per degree of freedom in dofs order"});
  o.push_back({"home", "", "the robot's home pose, as the studio has it (default)"});
  o.push_back({"q-file", "FILE", "JSON array of joint vectors; prints an array of results"});
  return o;
}

namespace {

// --root and --arg matter only on the last path: built-in robots and files that aren't xacro
// return before they are read.
RobotModel modelOf(const RobotChoice& choice, const Args& args) {
  if (choice.builtin) return URDF::parse(choice.builtin->urdf);
  if (!isXacroFile(choice.file)) return loadRobotFile(choice.file);
  std::optional<std::string> root;
  if (args.has("root")) root = args.value("root");
  return loadXacroRobot(choice.file, root, xacroArgs(args.values("arg"))).model;
}

}  // namespace

RobotModel loadModel(const Args& args) { return modelOf(robotChoice(args, RobotFile::optionOrPositional), args); }

std::unique_ptr<RobotInstance> loadKinRobot(const Args& args) {
  // The two answers differ only when one option is given without the other, which stops here
  // before a robot is loaded.
  if (args.has("base") != args.has("tip")) throw UsageError("--base and --tip go together");
  const RobotChoice choice = robotChoice(args, RobotFile::optionOrPositional);
  RobotConfig cfg = choice.builtin ? builtinConfig(*choice.builtin) : RobotConfig{};
  auto rb = std::make_unique<RobotInstance>(std::make_shared<RobotModel>(modelOf(choice, args)), std::move(cfg));
  if (args.has("base")) rb->setGroup(args.value("base"), args.value("tip"));
  return rb;
}

V3 pointArg(const std::string& text, const std::string& option) {
  V3 p;
  double* out[] = {&p.x, &p.y, &p.z};
  const char* at = text.c_str();
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    *out[i] = std::strtod(at, &end);
    // For "1,2,3" strtod stops at each comma and then at the end of the string. "1,2" fails on the
    // second pass, where a comma is due, and "1,2,3,4" on the third, where the string must end.
    // end == at means no number was read.
    if (end == at || *end != (i < 2 ? ',' : '\0')) throw UsageError("--" + option + ": expected X,Y,Z, got " + text);
    at = end + 1;
  }
  return p;
}

nlohmann::json parseJsonArg(const std::string& text, const std::string& what) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    throw UsageError(what + " is not valid JSON");
  }
}

// A broken file raises Error where parseJsonArg raises UsageError, so the command exits with 1
// instead of 2 and prints no usage line.
nlohmann::json readJsonFile(const std::string& path) {
  try {
    return nlohmann::json::parse(readFileText(path));
  } catch (const nlohmann::json::exception&) {
    throw Error(path + " is not valid JSON");
  }
}

std::vector<double> numbers(const nlohmann::json& value, size_t n, const std::string& what) {
  if (!value.is_array() || value.size() != n)
    throw UsageError(what + " must be an array of " + std::to_string(n) + " numbers");
  std::vector<double> out;
  for (const auto& v : value) {
    if (!v.is_number() || !std::isfinite(v.get<double>()))
      throw UsageError(what + " must be an array of " + std::to_string(n) + " numbers");
    out.push_back(v.get<double>());
  }
  return out;
}

std::vector<std::vector<double>> jointVectors(const Args& args, const RobotInstance& rb, bool& batch) {
  const size_t n = static_cast<size_t>(rb.kin->n);
  // Each option present adds one, so a sum above 1 is a conflict. --home has no branch below: like
  // no option at all, it reaches the final return.
  int given = args.has("q") + args.has("home") + args.has("q-file");
  if (given > 1) throw UsageError("give one of --q, --home, --q-file");
  batch = args.has("q-file");
  if (args.has("q")) return {numbers(parseJsonArg(args.value("q"), "--q"), n, "--q")};
  if (batch) {
    nlohmann::json all = readJsonFile(args.value("q-file"));
    if (!all.is_array()) throw UsageError("--q-file must hold an array of joint vectors");
    std::vector<std::vector<double>> out;
    // Vectors are counted from 0 in the message, so a bad first entry is reported as joint vector
    // 0.
    for (size_t i = 0; i < all.size(); ++i) out.push_back(numbers(all[i], n, "joint vector " + std::to_string(i)));
    return out;
  }
  return {rb.home};
}

nlohmann::ordered_json matJson(const M4& m) {
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  for (float v : m.m) a.push_back(static_cast<double>(v));
  return a;
}

M4 matFromJson(const nlohmann::json& value, const std::string& what) {
  std::vector<double> v = numbers(value, 16, what);
  M4 m;
  // Values are narrowed to float, so digits beyond its precision are lost.
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(v[i]);
  return m;
}

void printResults(std::ostream& out, const std::vector<nlohmann::ordered_json>& results, bool batch) {
  if (batch) {
    // A batch prints an array even for one result, and [] when there are none.
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const auto& r : results) all.push_back(r);
    printJson(out, all);
  } else {
    for (const auto& r : results) printJson(out, r);
  }
}

}  // namespace vantor::cli
