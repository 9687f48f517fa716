// libFuzzer harness for the robot load pipeline, as the studio loads an imported robot. The input is
// a small package separated by lines "@@": the main file (URDF, or xacro when its text says so), an
// STL, an OBJ and a COLLADA mesh, and a YAML file. The load ends in a robot or a vantor::Error; a
// robot's collision spheres are finite and its model exports to URDF that reads back.
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/error.h"
#include "engine/core/queue_executor.h"
#include "engine/robot/robot_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const char* const paths[] = {"pkg/urdf/robot.urdf", "pkg/meshes/part.stl", "pkg/meshes/part.obj",
                               "pkg/meshes/part.dae", "pkg/config/params.yaml"};
  auto files = std::make_shared<vantor::FileSet>();
  for (const char* path : paths) {
    size_t cut = input.find("\n@@\n");
    std::string content(input.substr(0, cut));
    const bool text = std::string_view(path).ends_with(".urdf") || std::string_view(path).ends_with(".yaml");
    files->add(path, text ? vantor::FileSet::Entry::text(std::move(content))
                          : vantor::FileSet::Entry::bytes(std::move(content)));
    if (cut == std::string_view::npos) break;
    input.remove_prefix(cut + 4);
  }

  vantor::QueueExecutor executor;
  vantor::RobotLoader loader(executor, nullptr, vantor::AssetsFolder::at({}), 1);
  std::unique_ptr<vantor::RobotInstance> rb;
  try {
    loader.buildFromFiles(files, paths[0], {{"name", "fuzz"}}, nullptr,
                          [&](std::unique_ptr<vantor::RobotInstance> r) { rb = std::move(r); });
  } catch (const vantor::Error&) {
    return 0;
  }
  if (!executor.runUntil([&] { return rb != nullptr; }, std::chrono::seconds(30))) __builtin_trap();

  for (const auto& [link, spheres] : rb->spheres)
    for (const vantor::Sphere& s : spheres)
      if (!std::isfinite(s.c.x) || !std::isfinite(s.c.y) || !std::isfinite(s.c.z) || !std::isfinite(s.r))
        __builtin_trap();
  try {
    vantor::URDF::parse(vantor::URDF::toXML(*rb->model));
  } catch (const vantor::Error&) {
    __builtin_trap();
  }
  return 0;
}
