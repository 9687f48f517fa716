#pragma once
// What the kinematics and dynamics commands share: loading a robot file into a Kin with its planning
// group, reading joint vectors from the command line, and the JSON forms of matrices.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/kin/kinematics.h"
#include "engine/robot/robot_instance.h"
#include "tools/cli/command.h"

namespace vantor::cli {

// The robot options (the robot also as the positional FILE), --base, --tip, --q, --home, --q-file.
std::vector<OptionSpec> kinOptions();
// The usage text of those options.
inline constexpr const char* kKinUsage =
    "(FILE | --builtin ID | --robot FILE) [--base L --tip L] [--q '[…]' | --home | --q-file F] [--root DIR] "
    "[--arg name:=value]...";

// The robot model of the chosen robot: a built-in one's, or a file's (URDF, or xacro expanded with
// --root and --arg).
RobotModel loadModel(const Args& args);
// The chosen robot as an instance without meshes: its kinematics, planning group (--base → --tip
// when given), tool and home as the studio has them.
std::unique_ptr<RobotInstance> loadKinRobot(const Args& args);

// The joint vectors asked for: one from --q or --home (the robot's home, also the default), or every
// vector of the JSON array in --q-file. batch is true for --q-file, whose results are printed as one
// array.
std::vector<std::vector<double>> jointVectors(const Args& args, const RobotInstance& rb, bool& batch);

// A JSON array of exactly n numbers; UsageError naming what otherwise.
std::vector<double> numbers(const nlohmann::json& value, size_t n, const std::string& what);
nlohmann::json parseJsonArg(const std::string& text, const std::string& what);
// "X,Y,Z" as three numbers; UsageError naming option otherwise.
V3 pointArg(const std::string& text, const std::string& option);
// The whole file as JSON; vantor::Error when it cannot be read or parsed.
nlohmann::json readJsonFile(const std::string& path);

// 16 numbers, column-major.
nlohmann::ordered_json matJson(const M4& m);
M4 matFromJson(const nlohmann::json& value, const std::string& what);

// Prints results one by one, or as one array in batch mode.
void printResults(std::ostream& out, const std::vector<nlohmann::ordered_json>& results, bool batch);

}  // namespace vantor::cli
