// Reading a large URDF: ours (parse, which ends in finish) against urdfdom's parseURDF on the same text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/description/urdf.h"

#ifdef VANTOR_HAVE_URDFDOM
#include <urdf_parser/urdf_parser.h>
#endif

namespace {

// About 1 MB: a long chain of links with a side branch every fourth link, each link with a mesh and a
// primitive visual, two collisions and an inertial; numbers drawn from a seeded generator.
const std::string& largeUrdf() {
  // The lambda runs once, on the first call, and the static keeps the text for the rest of the
  // process, so each benchmark here reads the same bytes and the returned reference stays valid.
  static const std::string text = [] {
    // The fixed seed repeats the same draws on every run of one build. Another standard library
    // may map them to other doubles, and the operands of + may be evaluated in another order, so
    // compare figures within one build.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(-1, 1);
    auto n = [&] { return std::to_string(u(rng)); };
    auto v3 = [&] { return n() + " " + n() + " " + n(); };
    std::string s = "<?xml version=\"1.0\"?>\n<robot name=\"bench\">\n";
    s += "  <material name=\"grey\"><color rgba=\"0.5 0.5 0.5 1\"/></material>\n";
    int links = 0;
    auto link = [&](const std::string& name) {
      ++links;
      s += "  <link name=\"" + name + "\">\n";
      s += "    <inertial>\n      <origin xyz=\"" + v3() + "\" rpy=\"" + v3() + "\"/>\n      <mass value=\"2.5\"/>\n";
      s += "      <inertia ixx=\"" + n() + "\" ixy=\"0.001\" ixz=\"0\" iyy=\"" + n() + "\" iyz=\"0\" izz=\"" + n() +
           "\"/>\n    </inertial>\n";
      s += "    <visual>\n      <origin xyz=\"" + v3() + "\" rpy=\"" + v3() + "\"/>\n      <geometry>\n";
      s += "        <mesh filename=\"package://bench_description/meshes/visual/" + name +
           ".dae\" scale=\"0.001 0.001 0.001\"/>\n      </geometry>\n      <material name=\"grey\"/>\n    </visual>\n";
      // This visual defines its red material inline, while the mesh visual above names the
      // robot-level grey one, so both ways of giving a material are in the text.
      s += "    <visual>\n      <origin xyz=\"" + v3() +
           "\"/>\n      <geometry>\n        <cylinder radius=\"0.05\" "
           "length=\"0.2\"/>\n      </geometry>\n      <material name=\"red\"><color rgba=\"1 0 0 1\"/></material>\n"
           "    </visual>\n";
      s += "    <collision>\n      <origin xyz=\"" + v3() + "\" rpy=\"" + v3() + "\"/>\n      <geometry>\n";
      s += "        <mesh filename=\"package://bench_description/meshes/collision/" + name +
           ".stl\"/>\n      </geometry>\n    </collision>\n";
      s += "    <collision>\n      <geometry>\n        <box size=\"" + v3() +
           "\"/>\n      </geometry>\n"
           "    </collision>\n  </link>\n";
    };
    auto joint = [&](const std::string& name, const std::string& parent, const std::string& child) {
      s += "  <joint name=\"" + name + "\" type=\"revolute\">\n    <parent link=\"" + parent +
           "\"/>\n    <child link=\"" + child + "\"/>\n    <origin xyz=\"" + v3() + "\" rpy=\"" + v3() +
           "\"/>\n    <axis xyz=\"0 0 1\"/>\n";
      s += "    <limit lower=\"-2.5\" upper=\"2.5\" effort=\"150\" velocity=\"2.1\"/>\n"
           "    <dynamics damping=\"0.1\" friction=\"0.05\"/>\n  </joint>\n";
    };
    link("link_0");
    // The size is tested before each round, so the text ends a little over 1,000,000 bytes and no
    // link or joint is cut short.
    for (int i = 1; s.size() < 1'000'000; ++i) {
      std::string name = "link_" + std::to_string(i);
      link(name);
      joint("joint_" + std::to_string(i), "link_" + std::to_string(i - 1), name);
      // The branch is a leaf: at i = 4, link_4_side hangs from link_4 by joint_4_side, and at i =
      // 5 the chain goes on from link_4, not from the side link.
      if (i % 4 == 0) {
        link(name + "_side");
        joint("joint_" + std::to_string(i) + "_side", name, name + "_side");
      }
    }
    s += "</robot>\n";
    return s;
  }();
  return text;
}

void BM_UrdfParse(benchmark::State& state) {
  // Fetched before the loop, so generating the text is never timed.
  const std::string& text = largeUrdf();
  for (auto _ : state) {
    vantor::RobotModel model = vantor::URDF::parse(text);
    // Using the result keeps the parse from being optimised away. The model is destroyed at the
    // end of each pass, so freeing it is part of the figure.
    benchmark::DoNotOptimize(model.root.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_UrdfParse)->Unit(benchmark::kMillisecond);

void BM_UrdfToXML(benchmark::State& state) {
  // Parsed once outside the loop; only the writing is timed.
  vantor::RobotModel model = vantor::URDF::parse(largeUrdf());
  for (auto _ : state) benchmark::DoNotOptimize(vantor::URDF::toXML(model).size());
}
BENCHMARK(BM_UrdfToXML)->Unit(benchmark::kMillisecond);

#ifdef VANTOR_HAVE_URDFDOM
void BM_UrdfdomParse(benchmark::State& state) {
  const std::string& text = largeUrdf();
  for (auto _ : state) {
    urdf::ModelInterfaceSharedPtr model = urdf::parseURDF(text);
    // parseURDF gives an empty pointer for text it rejects. Reporting an error keeps the time of a
    // failed parse from standing beside ours as a valid figure.
    if (!model) state.SkipWithError("urdfdom rejected the bench URDF");
    benchmark::DoNotOptimize(model.get());
  }
  // The same byte count as in BM_UrdfParse, so the two throughputs compare directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_UrdfdomParse)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
