#pragma once
// The station's tools as the data document stores them, and the end-effector record of a robot:
// which of them (or the pointer, or the robot's own gripper) a robot carries.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/tool.h"

namespace vantor {

class EndEffector;
class RobotInstance;

// name, file, b64 (the mesh file's bytes), unit, size, mass, color, useColors, tcp, pick, offW,
// offRef, loose, grip, and vacDO when set; unset optional fields are null.
nlohmann::ordered_json stationToolJson(const Tool& t);
// The mesh of the record's bytes read as a file of the recorded name, then the stored settings put
// on it. Throws vantor::Error naming the field, or with the mesh loader's message.
Tool stationToolFrom(const nlohmann::json& j);

// What a robot record's ee holds: "gripper", "pointer" or "tool" with an index into the document's
// tools (-1 for the other two).
struct EeRecord {
  std::string mode = "gripper";
  int tool = -1;
};

EeRecord eeRecordFrom(const nlohmann::json& j);
// The record of rb's fitting: a fitted station tool by its place in the tool list.
nlohmann::ordered_json eeJson(const EndEffector& ee, const RobotInstance& rb);

}  // namespace vantor
