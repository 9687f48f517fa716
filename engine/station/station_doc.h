#pragma once
// A station data document read into typed records, every field checked for type and range before
// anything of the open station is touched. A station file comes from colleagues and mail: whatever
// it holds, reading it either gives these records or throws vantor::Error saying where it is wrong.
// Fields this build does not read are kept (carried) and written back unchanged.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/pose.h"
#include "engine/description/fileset.h"
#include "engine/motion/frames.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_instance.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/tool.h"
#include "engine/station/station_tools.h"

namespace vantor {

inline constexpr const char* kStationFormat = "tolvar-station";

struct RobotRecord {
  enum class Kind { builtin, files, other };
  std::string key, name;
  Kind kind = Kind::other;
  std::string builtinId;                     // builtin
  size_t set = 0;                            // files: index into the document's file sets
  std::string mainPath;                      // files
  std::map<std::string, std::string> args;   // files: xacro argument values
  Pose placement;
  std::optional<std::vector<double>> q, home;
  std::optional<RobotTool> tool;
  EeRecord ee;                               // what it carries
  std::optional<nlohmann::json> prog;        // the program record; none for null or missing
  bool hidden = false;
  nlohmann::json carried = nlohmann::json::object();  // fields of later builds
};

struct CameraRecord {
  double az = 0, el = 0, radius = 1;
  V3 target;
};

struct StationDoc {
  std::optional<std::string> name;
  std::vector<RobotRecord> robots;
  std::vector<std::shared_ptr<FileSet>> fileSets;
  size_t active = 0;
  std::vector<Tool> tools;                     // read from their meshes, no ids yet
  std::vector<SceneObject> scene;
  std::vector<WorkObject> frames;
  std::optional<CameraRecord> camera;
  std::map<std::string, bool> safety;          // selfCollision, sceneCollision, speedCheck as given
  nlohmann::json display = nlohmann::json::object();  // the display flags as given (booleans, targetSize)
  std::string activeFrame = "world";
  nlohmann::ordered_json carried = nlohmann::ordered_json::object();  // top-level fields of later builds
};

// "not a Vantor station" for a value that is no object or whose format is not kStationFormat;
// otherwise the first wrong field.
StationDoc readStationDoc(const nlohmann::json& doc);

// Whether a record's robot can be built here: a known (current or legacy) built-in id, or a file
// set that exists.
bool loadable(const RobotRecord& r, const StationDoc& doc, const BuiltinTable& builtins);
// "none of the station's robots could be loaded" when the document has robots, none is loadable and
// none is a retired built-in.
void checkLoadable(const StationDoc& doc, const BuiltinTable& builtins);

// The robot's own tool as a robot record stores it: name, xyz, rpy, mass, cog.
nlohmann::ordered_json toolJson(const RobotTool& t);

}  // namespace vantor
