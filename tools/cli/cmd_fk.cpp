// vantor-cli fk (FILE | --builtin ID | --robot FILE): forward kinematics, the tool-centre frame and
// every link's world matrix.
#include "tools/cli/kin_args.h"

namespace vantor::cli {

namespace {

int run(const Args& args, std::ostream& out) {
  auto rb = loadKinRobot(args);
  const Kin* kin = rb->kin.get();
  bool batch = false;
  std::vector<nlohmann::ordered_json> results;
  // Reused for all joint vectors; each fk call refills it before anything is read.
  Fk f;
  for (const auto& q : jointVectors(args, *rb, batch)) {
    kin->fk(q, f);
    nlohmann::ordered_json r;
    r["dofs"] = nlohmann::ordered_json::array();
    for (const auto& d : kin->dofs) r["dofs"].push_back(d.name);
    r["base"] = kin->group.base;
    r["tip"] = kin->group.tip;
    // The tool's matrix goes in with the link poses, so tcp is the frame of the tool and not
    // merely that of the tip link.
    r["tcp"] = matJson(kin->tcpMat(f, rb->toolMat()));
    r["links"] = nlohmann::ordered_json::object();
    // has and L run parallel to linkNames. A link without a pose is left out, so readers must not
    // expect every link name as a key.
    for (size_t i = 0; i < kin->linkNames.size(); ++i)
      if (f.has[i]) r["links"][kin->linkNames[i]] = matJson(f.L[i]);
    results.push_back(std::move(r));
  }
  printResults(out, results, batch);
  return 0;
}

const CommandRegistration registration({"fk", kKinUsage, "forward kinematics of the robot as JSON", kinOptions(), run});

}  // namespace

}  // namespace vantor::cli
