// vantor-cli ik (FILE | --builtin ID | --robot FILE) --target M: inverse kinematics of the planning
// group for a world tool-centre frame, seeded from the robot's home unless told otherwise.
#include <cstdlib>

#include "tools/cli/kin_args.h"

namespace vantor::cli {

namespace {

std::vector<OptionSpec> options() {
  // Starts from the shared kinematics options so that the robot is chosen as in fk and jac; the
  // joint vector options are then removed and the targets and seed take their place.
  auto o = kinOptions();
  // The joint vector of ik is its seed.
  std::erase_if(o, [](const OptionSpec& s) { return s.name == "q" || s.name == "home" || s.name == "q-file"; });
  o.push_back({"target", "JSON", "tool-centre frame wanted: 16 numbers, column-major world matrix"});
  o.push_back({"target-file", "FILE", "JSON array of targets; prints an array of results"});
  o.push_back({"seed-q", "JSON", "seed joint vector (default: the robot's home, as the studio has it)"});
  o.push_back({"global", "", "restart from random seeds when the seed does not lead to a solution"});
  o.push_back({"rng", "N", "seed of the restarts' random source (default: a fresh one each run)"});
  return o;
}

int run(const Args& args, std::ostream& out) {
  auto rb = loadKinRobot(args);
  Kin* kin = rb->kin.get();
  // The two flags are equal when both are given and when neither is, so this one test lets through
  // exactly one of them.
  if (args.has("target") == args.has("target-file")) throw UsageError("give one of --target, --target-file");
  std::vector<M4> targets;
  bool batch = args.has("target-file");
  if (batch) {
    nlohmann::json all = readJsonFile(args.value("target-file"));
    if (!all.is_array()) throw UsageError("--target-file must hold an array of targets");
    // The index goes into the label so that an error names the entry at fault, counted from zero:
    // the third one is "target 2".
    for (size_t i = 0; i < all.size(); ++i) targets.push_back(matFromJson(all[i], "target " + std::to_string(i)));
  } else {
    targets.push_back(matFromJson(parseJsonArg(args.value("target"), "--target"), "--target"));
  }
  // A typed seed is checked against kin->n, the full joint vector, not just the joints of the
  // planning group.
  const std::vector<double> seed =
      args.has("seed-q") ? numbers(parseJsonArg(args.value("seed-q"), "--seed-q"), kin->n, "--seed-q") : rb->home;
  if (args.has("rng")) {
    char* end = nullptr;
    const std::string& text = args.value("rng");
    unsigned long long s = std::strtoull(text.c_str(), &end, 10);
    // strtoull leaves end at the first character it could not use, so "12x" parses as 12 but stops
    // at the x and is refused. Empty text needs its own test, because there end already sits on
    // the terminator.
    if (text.empty() || *end) throw UsageError("--rng needs a whole number");
    // Seeded once, before the loop, and not again for each target.
    kin->seedRandom(s);
  }
  std::vector<nlohmann::ordered_json> results;
  for (const M4& target : targets) {
    // Every target starts from the same seed, never from the solution before it, so neighbouring
    // targets in a file are not followed as a path.
    IkResult r = args.has("global") ? kin->ikGlobal(target, seed, rb->toolMat()) : kin->ik(target, seed, rb->toolMat());
    nlohmann::ordered_json j;
    j["q"] = r.q;
    // A target that was not reached still gets its entry and the command still returns 0, so
    // callers have to read ok.
    j["ok"] = r.ok;
    j["ep"] = r.ep;
    j["er"] = r.er;
    j["iters"] = r.iters;
    results.push_back(std::move(j));
  }
  printResults(out, results, batch);
  return 0;
}

const CommandRegistration registration({"ik",
                                        "(FILE | --builtin ID | --robot FILE) (--target '[16]' | --target-file F) "
                                        "[--seed-q '[…]'] [--global] [--rng N] [--base L --tip L] [--root DIR] "
                                        "[--arg name:=value]...",
                                        "inverse kinematics of the robot's planning group as JSON", options(), run});

}  // namespace

}  // namespace vantor::cli
