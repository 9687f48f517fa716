#pragma once
// A robot's program as it is stored: the program record, the program file and the teach template.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/program/target.h"

namespace vantor {

// { text, targets, frames, loop }. frames is a copy of the station's work objects as their JSON
// records; loading a record ignores it, since the station keeps one set for all its robots.
struct ProgramRecord {
  std::string text;
  Targets targets;
  nlohmann::ordered_json frames = nlohmann::ordered_json::array();
  bool loop = false;
};

nlohmann::ordered_json recordJson(const ProgramRecord& r);

// The parts of a stored record that load takes: text and targets when present, loop when truthy,
// and what was dropped for having the wrong type.
struct RecordLoad {
  std::optional<std::string> text;
  std::optional<Targets> targets;
  bool loop = false;
  RecordProblems problems;
};
RecordLoad readRecord(const nlohmann::ordered_json& o);
// Throws Error "{fileName}: {the first problem}" (telling how many more) when there is any: a record
// opened from a file is taken whole or not at all, since a dropped field would run another program
// than the file's (a target without its pose goes to its stored joints instead).
void refuseProblems(std::string_view fileName, const RecordProblems& problems);

// What a station robot's targets are: the live list for the active robot, else those of its
// stored record (none without one).
const Targets& targetsOf(bool active, const Targets& live, const ProgramRecord* stored);

// The program file: "{name}.program.json" with every run of non-word characters in name replaced
// by "_"; name is the station robot's, else the model's, else "program".
std::string programFileName(std::string_view stationName, std::string_view modelName);
// The record with robot (the model's name) and app ("Vantor") in front, indented by two spaces.
std::string programFileText(const ProgramRecord& r, std::string_view modelName);

// An opened file: a ".txt" or ".mod" file's whole content as text, else its JSON object for
// readRecord. Throws Error "Not a program file: {reason}" otherwise.
std::variant<std::string, nlohmann::ordered_json> openProgramFile(std::string_view fileName, std::string_view content);

// The settings Teach move writes with.
struct TeachTemplate {
  std::string op = "movel";  // "movel" or "movej"
  double speed = 200;        // mm/s, at least 1
  std::string wobj = "wobj0";
  std::string zone = "fine";

  // Brings the template into range: an unknown op becomes "movel", a speed below 1 (or not a
  // number) 1, an unknown zone "fine", a work object not among wobjs (any case) "wobj0".
  void repair(const std::vector<std::string>& wobjs);
};

}  // namespace vantor
