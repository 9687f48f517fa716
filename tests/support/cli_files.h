#pragma once
// A test fixture for tests that read files: a fresh folder per test under the system's temp
// folder, removed afterwards, and files written into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace vantor::test {

class CliFiles : public ::testing::Test {
protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("vantor_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Writes text to dir/name, making the folders name holds; answers the path.
  std::filesystem::path path(const std::string& name, const std::string& text) const {
    const std::filesystem::path p = dir / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  // Writes text to dir/name; answers the path single-quoted, ready for a command line.
  std::string file(const std::string& name, const std::string& text) const {
    return "'" + path(name, text).string() + "'";
  }

  std::filesystem::path dir;
};

}  // namespace vantor::test
