#pragma once
// The record of an imported tool: a mesh file whose origin is the mounting flange, with its unit,
// size, mass, colour, TCP and where it stands while no robot carries it. Tools belong to the
// station as a whole; the end effector fits them on robots.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/pose.h"
#include "engine/description/mesh.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

struct Tool {
  int id = 0;
  std::string name;  // shown name; the file name without extension on import
  std::string file;  // file name as picked
  std::string buf;   // the file's bytes, so the station can store the tool
  std::shared_ptr<const TriangleSoup> mesh;
  V3 center;          // centre of the mesh's bounding box, file units
  std::string key;    // mesh cache key: "tool:" + file + ":" + creation time
  std::shared_ptr<MeshGlSlot> gl = std::make_shared<MeshGlSlot>();  // the renderer's buffers while it stands loose
  double unit = 1;    // metres per file unit: 1, 0.01, 0.001 or 0.0254
  double size = 1;    // scale factor, 0.01 … 100
  double mass = 1;    // kg, at least 0
  std::array<double, 3> color{0.62, 0.66, 0.7};
  bool useColors = true;  // draw the file's own group colours when it has any
  Pose tcp;               // in the file frame; xyz in file units at size 1
  std::optional<V3> pick;  // the surface point picked for the TCP, file frame
  V3 offW;                 // m: offset of the TCP from the picked point
  std::string offRef = "tool";  // "tool" or "world": axes of offW
  std::optional<Pose> loose;    // world pose of the file frame while the tool stands free
  std::optional<std::string> grip;  // "vacuum", or the name of a finger-gripper model
  std::optional<int> vacDO;         // 1 … 7: suction follows this output instead of the gripper command

  // Metres per file unit times the size: the uniform scale from file to metres.
  double scale() const { return unit * size; }
  bool hasColors() const;
};

// The units a tool file may be in, metres per unit.
inline constexpr std::array<double, 4> TOOL_UNITS = {1, 0.01, 0.001, 0.0254};

// The unit a file of this name and mesh is most likely in: COLLADA states its own (the loader has
// converted it to metres), STL and OBJ are millimetres when more than 3 units across, else metres.
double guessUnit(std::string_view file, const TriangleSoup& mesh);
// The name without folders and extension.
std::string toolNameOf(std::string_view file);
// A typed name; a blank one reverts to the file's name.
void renameTool(Tool& t, std::string_view name);
// The TCP's position from the file origin (the flange) in metres at the tool's scale, and back.
V3 tcpOffset(const Tool& t);
void setTcpOffset(Tool& t, const V3& metres);

// A parsed tool: the mesh of bytes (by the extension of file), its unit guess, centre and guessed
// TCP; id 0 and no creation key yet. Throws vantor::Error with the loader's message.
Tool readTool(std::string_view file, std::string bytes);

// As the station stores it: name, file, the bytes in Base64, unit, size, mass, color, useColors,
// tcp, pick, offW, offRef, loose, grip and vacDO when set.
nlohmann::json toJson(const Tool& t);
// Re-reads the bytes, then applies every stored field; a field of the wrong kind throws
// vantor::Error naming it.
Tool toolFromJson(const nlohmann::json& j);
// Applies the stored fields of j onto t (those present), checking each; t is unchanged when one is
// wrong. applyToolFields names the field alone ("unit: out of range"), applyToolJson says it was a
// tool's ("tool unit: out of range").
void applyToolFields(Tool& t, const nlohmann::json& j);
void applyToolJson(Tool& t, const nlohmann::json& j);
// The tool of a record's mesh: the Base64 bytes in bytesField read as a mesh file named by "file";
// no settings applied yet. Throws vantor::Error naming the field or with the loader's message.
Tool toolFromBytes(const nlohmann::json& j, std::string_view bytesField);

}  // namespace vantor
