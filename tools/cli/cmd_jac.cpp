// vantor-cli jac FILE: the geometric Jacobian of the planning group in the world frame.
#include "tools/cli/kin_args.h"

namespace vantor::cli {

namespace {

int run(const Args& args, std::ostream& out) {
  auto kin = loadKin(args);
  bool batch = false;
  std::vector<nlohmann::ordered_json> results;
  Jacobian jac;
  for (const auto& q : jointVectors(args, *kin, batch)) {
    kin->jacobian(q, M4::identity(), jac);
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

const CommandRegistration registration({"jac", kKinUsage, "Jacobian of the planning group of FILE as JSON (rows vx vy vz ωx ωy ωz)",
                                        kinOptions(), run});

}  // namespace

}  // namespace vantor::cli
