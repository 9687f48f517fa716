// vantor-cli rnea / mass (FILE | --builtin ID | --robot FILE): joint efforts by Newton–Euler and the
// joint-space mass matrix of the planning group at the joint vectors given.
#include <cmath>

#include "engine/kin/dynamics.h"
#include "tools/cli/kin_args.h"

namespace vantor::cli {

namespace {

// One builder serves both commands: true gives rnea its velocity, acceleration and gravity
// switches, false gives mass only the armature.
std::vector<OptionSpec> dynOptions(bool efforts) {
  auto options = kinOptions();
  if (efforts) {
    options.push_back({"qd", "JSON", "joint velocities, one per entry of dofs (default zero)"});
    options.push_back({"qdd", "JSON", "joint accelerations, one per entry of dofs (default zero)"});
    options.push_back({"no-gravity", "", "leave the weight out"});
  } else {
    options.push_back({"armature", "X", "rotor inertia added to the diagonal (default 0.02)"});
  }
  return options;
}

// An absent option yields m zeros, so rnea without --qd and --qdd gives the efforts that hold the
// robot still. A given one is read as JSON with m as the expected count, and the option's name
// goes along for error texts.
std::vector<double> perSegment(const Args& args, const std::string& name, size_t m) {
  if (!args.has(name)) return std::vector<double>(m, 0.0);
  return numbers(parseJsonArg(args.value(name), "--" + name), m, "--" + name);
}

// One result per joint vector asked for, from the segments at that pose.
template <class Fn>
int eachPose(const Args& args, const RobotInstance& rb, const Dyn& dyn, std::ostream& out, Fn result) {
  bool batch = false;
  std::vector<nlohmann::ordered_json> results;
  Fk fk;
  Segments sg;
  for (const auto& q : jointVectors(args, rb, batch)) {
    rb.kin->fk(q, fk);
    // Depends on the fk call just above having filled fk for this q. Both fk and sg are reused
    // from pose to pose, so result must take what it needs out of sg before the next round.
    dyn.segments(fk, M4::identity(), sg);
    results.push_back(result(sg));
  }
  printResults(out, results, batch);
  return 0;
}

int runRnea(const Args& args, std::ostream& out) {
  auto rb = loadKinRobot(args);
  const Kin* kin = rb->kin.get();
  Dyn dyn(*kin);
  // One set of velocities and accelerations serves every pose of a batch; only q changes between
  // results.
  auto qd = perSegment(args, "qd", dyn.size()), qdd = perSegment(args, "qdd", dyn.size());
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  // dyn.dofs holds indices into kin->dofs, so the names must be looked up through it to stand in
  // the order of the dynamics' own joints.
  for (int d : dyn.dofs) names.push_back(kin->dofs[d].name);
  return eachPose(args, *rb, dyn, out, [&](const Segments& sg) {
    nlohmann::ordered_json r;
    r["tau"] = dyn.rnea(sg, qd, qdd, !args.has("no-gravity"));
    r["dofs"] = names;
    return r;
  });
}

int runMass(const Args& args, std::ostream& out) {
  auto rb = loadKinRobot(args);
  Dyn dyn(*rb->kin);
  if (args.has("armature")) {
    auto v = parseJsonArg(args.value("armature"), "--armature");
    // The order matters: get<double> throws on a value that is not a number, so is_number comes
    // first. Zero is accepted, -0.01 is not.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
      throw UsageError("--armature must be a number ≥ 0");
    // Set before the poses run so that every matrix has it; without the option Dyn keeps its own
    // default.
    dyn.armature = v.get<double>();
  }
  return eachPose(args, *rb, dyn, out, [&](const Segments& sg) {
    nlohmann::ordered_json r;
    r["M"] = dyn.massMatrix(sg);
    return r;
  });
}

// Both usage strings must stay above the registrations, since objects of one source file are
// initialised in the order they are defined and the registrations read them at start-up.
const std::string kRneaUsage = std::string(kKinUsage) + " [--qd '[…]'] [--qdd '[…]'] [--no-gravity]";
const std::string kMassUsage = std::string(kKinUsage) + " [--armature X]";

const CommandRegistration rnea({"rnea", kRneaUsage,
                                "joint efforts of the robot's planning group (Newton–Euler, with gravity) as JSON",
                                dynOptions(true), runRnea});
const CommandRegistration mass({"mass", kMassUsage,
                                "joint-space mass matrix of the robot's planning group as JSON (row-major)",
                                dynOptions(false), runMass});

}  // namespace

}  // namespace vantor::cli
