#pragma once
// Driving robot loads in tests: file sets from folders and in-memory files, binary STL bytes, and a
// wait for a continuation-style load on a QueueExecutor.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/queue_executor.h"
#include "engine/description/fileset.h"
#include "engine/robot/robot_load.h"

namespace vantor::test {

// Every file below folder as a handle, at prefix + its path relative to folder.
inline void addTree(FileSet& set, const std::filesystem::path& folder, const std::string& prefix) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file())
      set.add(prefix + std::filesystem::relative(e.path(), folder).generic_string(), FileSet::Entry::handle(e.path()));
}

// Binary STL of the given triangles (9 floats each).
inline std::string binaryStl(const std::vector<float>& corners) {
  uint32_t n = static_cast<uint32_t>(corners.size() / 9);
  std::string out(80, ' ');
  out.append(reinterpret_cast<const char*>(&n), 4);
  for (uint32_t t = 0; t < n; ++t) {
    float rec[12] = {};
    std::memcpy(rec + 3, &corners[9 * t], 9 * sizeof(float));
    out.append(reinterpret_cast<const char*>(rec), sizeof rec);
    out.append(2, '\0');
  }
  return out;
}

// Starts a load with its ready callback and drains the executor until the robot is there.
inline std::unique_ptr<RobotInstance> awaitRobot(QueueExecutor& executor,
                                                 const std::function<void(RobotReady)>& start) {
  std::unique_ptr<RobotInstance> out;
  bool ready = false;
  start([&](std::unique_ptr<RobotInstance> rb) {
    out = std::move(rb);
    ready = true;
  });
  EXPECT_TRUE(executor.runUntil([&] { return ready; }));
  return out;
}

}  // namespace vantor::test
