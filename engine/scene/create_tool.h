#pragma once
// A tool made of modelled parts: the parts' triangles in the mount frame (aligned with the world
// axes, tools are modelled standing, tip up) written as an OBJ file and imported like any tool, so
// the station stores it as any other.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/core/pose.h"

namespace vantor {

struct SceneContext;
struct SceneObject;
struct Tool;

struct CreateToolForm {
  std::string name = "Tool";
  std::vector<int> parts;        // scene object ids
  bool mountAtBottom = true;     // bottom centre of the parts' box, else the first part's origin
  double mass = 1;               // kg
  std::optional<V3> tcp;         // from the mount; none: the top centre of the parts' box
  V3 tcpRpy;
  bool attach = true;            // to the active robot
  bool keepParts = false;
};

// Boxes, cylinders, cones, spheres, pyramids and extrusions.
bool usableToolPart(const SceneObject& o);
// The name made unique among the tools ("Tool", "Tool 2", …).
std::string uniqueToolName(const SceneContext& e, const std::string& name);
// The OBJ file name of a tool: anything but letters, digits, "_" and "-" becomes "_".
std::string toolFileName(const std::string& name);

// The frames the form would make, in the world: the mount (aligned with the world axes) and the
// TCP, drawn while the tool is being made.
struct ToolFrames {
  M4 mount, tcp;
};
// None without usable parts.
std::optional<ToolFrames> createToolFrames(SceneContext& e, const CreateToolForm& form);

// Creates, imports and attaches (or stands loose at the mount). Throws vantor::Error "Pick the
// parts of the tool first" without usable parts.
Tool& createTool(SceneContext& e, const CreateToolForm& form);

}  // namespace vantor
