#pragma once
// Inputs a machine may lack: the folder of real robot packages (VANTOR_FIXTURES_DIR) and an offscreen
// GL context. Without one a test is skipped with the reason; under CI, where every input is installed,
// it fails instead, so that a broken setup never reads as a green run. The product's own files (the
// built-in robot's meshes under assets/) are not among them: a test that cannot find those fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace vantor::test {

inline bool underCi() { return std::getenv("CI") != nullptr; }

inline constexpr const char* kNoRobotFixtures = "no robot fixtures at " VANTOR_FIXTURES_DIR "/robots";

// The robots folder of the fixtures, or none where it is absent.
inline std::optional<std::filesystem::path> robotFixtures() {
  const std::filesystem::path robots = std::filesystem::path(VANTOR_FIXTURES_DIR) / "robots";
  if (!std::filesystem::is_directory(robots)) return std::nullopt;
  return robots;
}

}  // namespace vantor::test

// Stops the test at an absent input: skipped with the reason, or failed with it under CI. It returns
// from the function it is written in, so it belongs in a test body or SetUp, never in a helper.
#define VANTOR_SKIP_ABSENT(reason)                              \
  do {                                                          \
    if (!::vantor::test::underCi()) GTEST_SKIP() << (reason);   \
    FAIL() << (reason) << " (and CI is set)";                   \
  } while (false)

namespace vantor::test {

// A suite on the real robot packages: robots is their folder, and SetUp stops each test where it is
// absent. Inside a present folder a missing file is a failure, never a skip.
class RobotFixturesTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto found = robotFixtures();
    if (!found) VANTOR_SKIP_ABSENT(kNoRobotFixtures);
    robots = *found;
  }

  std::filesystem::path robots;
};

}  // namespace vantor::test
