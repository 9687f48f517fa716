// vantor-cli jac (FILE | --builtin ID | --robot FILE): the geometric Jacobian of the planning group at
// the tool-centre point, in the world frame.
#include "tools/cli/kin_args.h"

namespace vantor::cli {

namespace {

int run(const Args& args, std::ostream& out) {
  auto rb = loadKinRobot(args);
  const Kin* kin = rb->kin.get();
  bool batch = false;
  std::vector<nlohmann::ordered_json> results;
  Jacobian jac;
  for (const auto& q : jointVectors(args, *rb, batch)) {
    kin->jacobian(q, rb->toolMat(), jac);
    nlohmann::ordered_json r;
    r["J"] = jac.J;
    r["group"] = nlohmann::ordered_json::array();
    for (int d : kin->group.dofs) r["group"].push_back(kin->dofs[d].name);
    r["T"] = matJson(jac.T);
    results.push_back(std::move(r));
  }
  printResults(out, results, batch);
  return 0;
}

const CommandRegistration registration({"jac", kKinUsage,
                                        "Jacobian of the robot's planning group as JSON (rows vx vy vz ωx ωy ωz)",
                                        kinOptions(), run});

}  // namespace

}  // namespace vantor::cli
