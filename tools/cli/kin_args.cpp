#include "tools/cli/kin_args.h"

#include <cmath>

#include "engine/core/error.h"
#include "tools/cli/robot_input.h"

namespace vantor::cli {

std::vector<OptionSpec> kinOptions() {
  return {{"base", "LINK", "first link of the planning group (default: the automatic group)"},
          {"tip", "LINK", "last link of the planning group"},
          {"q", "JSON", "joint vector, one value per degree of freedom in dofs order"},
          {"home", "", "the home pose: the zero joint vector clamped into the limits (default)"},
          {"q-file", "FILE", "JSON array of joint vectors; prints an array of results"}};
}

std::unique_ptr<Kin> loadKin(const Args& args) {
  if (args.positional.empty()) throw UsageError("missing FILE");
  if (args.positional.size() > 1) throw UsageError("unexpected argument " + args.positional[1]);
  auto kin = std::make_unique<Kin>(loadRobotFile(args.positional[0]));
  AutoGroup g = autoGroup(*kin->model, *kin);
  if (args.has("base") != args.has("tip")) throw UsageError("--base and --tip go together");
  kin->setGroup(args.value("base", g.base), args.value("tip", g.tip));
  return kin;
}

nlohmann::json parseJsonArg(const std::string& text, const std::string& what) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    throw UsageError(what + " is not valid JSON");
  }
}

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

std::vector<std::vector<double>> jointVectors(const Args& args, const Kin& kin, bool& batch) {
  const size_t n = static_cast<size_t>(kin.n);
  int given = args.has("q") + args.has("home") + args.has("q-file");
  if (given > 1) throw UsageError("give one of --q, --home, --q-file");
  batch = args.has("q-file");
  if (args.has("q")) return {numbers(parseJsonArg(args.value("q"), "--q"), n, "--q")};
  if (batch) {
    nlohmann::json all = readJsonFile(args.value("q-file"));
    if (!all.is_array()) throw UsageError("--q-file must hold an array of joint vectors");
    std::vector<std::vector<double>> out;
    for (size_t i = 0; i < all.size(); ++i) out.push_back(numbers(all[i], n, "joint vector " + std::to_string(i)));
    return out;
  }
  std::vector<double> home(n, 0.0);
  kin.clampQ(home);
  return {home};
}

nlohmann::ordered_json matJson(const M4& m) {
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  for (float v : m.m) a.push_back(static_cast<double>(v));
  return a;
}

M4 matFromJson(const nlohmann::json& value, const std::string& what) {
  std::vector<double> v = numbers(value, 16, what);
  M4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(v[i]);
  return m;
}

void printResults(std::ostream& out, const std::vector<nlohmann::ordered_json>& results, bool batch) {
  if (batch) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const auto& r : results) all.push_back(r);
    printJson(out, all);
  } else {
    for (const auto& r : results) printJson(out, r);
  }
}

}  // namespace vantor::cli
