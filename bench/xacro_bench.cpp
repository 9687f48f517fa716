// Xacro expansion: the UR5e package from the fixtures, and a generated package of 20 included files
// with 50 macro calls. Files are in memory, so the figures are the processor's own time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/description/xacro.h"

namespace fs = std::filesystem;

namespace {

// Reads every regular file under folder into memory, keyed by prefix plus its relative path. The
// directory iterator throws if folder does not exist, so the caller checks that first.
vantor::FileSet fixturePackage(const fs::path& folder, const std::string& prefix) {
  vantor::FileSet set;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    // Binary mode keeps the bytes as they are on disk, with no newline translation.
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // The generic form uses forward slashes on every platform, so a key such as
    // ur_description/urdf/ur5e.xacro matches the path given to Xacro::run.
    std::string path = prefix + fs::relative(e.path(), folder).generic_string();
    // The match is case-sensitive; a file with any other extension goes in as bytes.
    bool text = ext == ".xacro" || ext == ".yaml" || ext == ".urdf" || ext == ".xml";
    set.add(path, text ? vantor::FileSet::Entry::text(s.str()) : vantor::FileSet::Entry::bytes(s.str()));
  }
  return set;
}

void BM_XacroUr5e(benchmark::State& state) {
  fs::path pkg = fs::path(VANTOR_FIXTURES_DIR) / "robots" / "ur_description";
  if (!fs::is_directory(pkg)) {
    state.SkipWithError("no fixtures");
    return;
  }
  vantor::FileSet set = fixturePackage(pkg, "ur_description/");
  for (auto _ : state) {
    vantor::XacroResult r = vantor::Xacro::run(set, "ur_description/urdf/ur5e.xacro", {});
    benchmark::DoNotOptimize(r.doc.first_child());
  }
  // Counts the whole package held in memory, not just the files the expansion opens.
  state.counters["files"] = double(set.size());
}
BENCHMARK(BM_XacroUr5e)->Unit(benchmark::kMillisecond);

// A package shaped like real ones: a main file including 20 part files, each with a macro and its
// properties, a YAML file of parameters, and 50 calls with arithmetic, blocks and conditionals.
vantor::FileSet generatedPackage() {
  vantor::FileSet set;
  const char* head = "<?xml version=\"1.0\"?>\n<robot xmlns:xacro=\"http://wiki.ros.org/xacro\"";
  std::string yaml = "links:\n";
  // Lengths run from 0.1 for l0 to 0.59 for l49, so the parts' length > 0 condition holds in every
  // call and each emits its joint.
  for (int i = 0; i < 50; ++i)
    yaml += "  l" + std::to_string(i) + ": {length: " + std::to_string(0.1 + i * 0.01) + ", mass: 1.5}\n";
  set.add("gen/config/params.yaml", vantor::FileSet::Entry::text(yaml));
  std::string main = std::string(head) + " name=\"generated\">\n";
  main += "  <xacro:property name=\"params\" value=\"${xacro.load_yaml('$(find gen)/config/params.yaml')}\"/>\n";
  for (int f = 0; f < 20; ++f) {
    std::string n = std::to_string(f);
    // The number in the property and macro names keeps the 20 files from redefining one another.
    // Call 5 goes to part5 with length 0.15 and mass 1.5: scale5 is 1.05, so the link's mass is
    // 1.575, while its ixx uses the unscaled mass, 1.5 * 0.15² / 12 = 0.0028125.
    std::string part = std::string(head) + ">\n  <xacro:property name=\"scale" + n + "\" value=\"${1 + " + n +
                       " / 100}\"/>\n  <xacro:macro name=\"part" + n + "\" params=\"name length mass:=1 *origin\">\n"
                       "    <link name=\"${name}\"><inertial><mass value=\"${mass * scale" + n + "}\"/>"
                       "<xacro:insert_block name=\"origin\"/><inertia ixx=\"${mass * length**2 / 12}\" ixy=\"0\" "
                       "ixz=\"0\" iyy=\"${mass * length**2 / 12}\" iyz=\"0\" izz=\"${mass * 0.01}\"/></inertial>"
                       "<visual><geometry><cylinder radius=\"0.05\" length=\"${length}\"/></geometry></visual></link>\n"
                       "    <xacro:if value=\"${length > 0}\"><joint name=\"${name}_joint\" type=\"revolute\">"
                       "<origin xyz=\"0 0 ${length}\" rpy=\"0 0 ${radians(90)}\"/><axis xyz=\"0 0 1\"/>"
                       "<limit lower=\"${-pi}\" upper=\"${pi}\" effort=\"10\" velocity=\"${2 * pi}\"/></joint>"
                       "</xacro:if>\n  </xacro:macro>\n</robot>\n";
    set.add("gen/urdf/parts/part" + n + ".xacro", vantor::FileSet::Entry::text(part));
    // The includes are written ahead of the calls, so each macro is defined by the time it is
    // used.
    main += "  <xacro:include filename=\"$(find gen)/urdf/parts/part" + n + ".xacro\"/>\n";
  }
  // c % 20 spreads the calls over the parts: part0 to part9 are called three times, part10 to
  // part19 twice. Link names use c itself and so stay unique.
  for (int c = 0; c < 50; ++c) {
    std::string k = std::to_string(c);
    main += "  <xacro:part" + std::to_string(c % 20) + " name=\"link" + k + "\" length=\"${params['links']['l" + k +
            "']['length']}\" mass=\"${params['links']['l" + k + "'].get('mass', 1)}\"><origin xyz=\"0 0 ${" + k +
            " * 0.5}\" rpy=\"0 0 0\"/></xacro:part" + std::to_string(c % 20) + ">\n";
  }
  main += "</robot>\n";
  set.add("gen/urdf/robot.xacro", vantor::FileSet::Entry::text(main));
  return set;
}

void BM_XacroGenerated(benchmark::State& state) {
  vantor::FileSet set = generatedPackage();
  size_t links = 0;
  for (auto _ : state) {
    vantor::XacroResult r = vantor::Xacro::run(set, "gen/urdf/robot.xacro", {});
    // Reset on each pass, so the counter reports the links of one expansion, not a running total.
    // Each of the 50 calls emits one link directly under the robot element, so a figure other than
    // 50 means the expansion changed.
    links = 0;
    for (pugi::xml_node l : r.doc.document_element().children("link")) links += !l.empty();
  }
  state.counters["links"] = double(links);
}
BENCHMARK(BM_XacroGenerated)->Unit(benchmark::kMillisecond);

}  // namespace
