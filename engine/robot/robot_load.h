#pragma once
// The load pipeline: builds robot instances from a built-in definition or from imported files, loads
// their meshes (parsed on a worker pool, applied on the engine thread), derives collision spheres and
// estimates missing inertia.
//
// Loads are continuation-style: the call parses the model at once (model and xacro errors throw
// vantor::Error from the call), then returns; meshes are read and parsed on the loader's threads, and
// every result, every progress report and the final callback run on the engine thread through the
// Executor. A missing or unreadable mesh never fails a load: it is listed in the instance's missing.
//
// The loader owns the engine's MeshCache and its worker threads; it lives as long as the engine.
// Results still queued in the executor when the loader is destroyed are dropped.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/assets_folder.h"
#include "engine/core/executor.h"
#include "engine/description/fileset.h"
#include "engine/robot/builtin.h"
#include "engine/robot/mesh_cache.h"
#include "engine/robot/mesh_source.h"
#include "engine/robot/robot_instance.h"
#include "engine/robot/worker_pool.h"

namespace vantor {

class Bus;

// (done, total), counting visuals; (0, total) comes first.
using LoadProgress = std::function<void(size_t done, size_t total)>;
using RobotReady = std::function<void(std::unique_ptr<RobotInstance>)>;

class RobotLoader {
public:
  // bus is given to every instance built (for "robot:rebuilt" and "robot:group"). threads 0: the
  // worker pool's default.
  explicit RobotLoader(Executor& executor, Bus* bus = nullptr, AssetsFolder assets = AssetsFolder::find(),
                       unsigned threads = 0);
  RobotLoader(const RobotLoader&) = delete;
  RobotLoader& operator=(const RobotLoader&) = delete;

  MeshCache cache;

  const AssetsFolder& assets() const { return assets_; }
  MeshSource builtinSource() const { return builtinMeshSource(assets_); }

  // Replaces rb's visuals and missing from its model's visuals, then computes its spheres and
  // estimates missing inertia. rb must outlive the load and take part in one load at a time; done
  // runs after the last visual.
  void loadRobotMeshes(RobotInstance& rb, MeshSource source, LoadProgress onProgress, std::function<void()> done);

  void buildBuiltin(const BuiltinDef& def, LoadProgress onProgress, RobotReady done);
  // The main file is expanded as xacro (see isXacroMain) with args, else parsed as URDF.
  void buildFromFiles(std::shared_ptr<FileSet> files, const std::string& mainPath,
                      std::map<std::string, std::string> args, LoadProgress onProgress, RobotReady done);

private:
  struct MeshLoad;
  void finishJob(const std::shared_ptr<MeshLoad>& load);
  void buildWith(std::unique_ptr<RobotInstance> rb, MeshSource source, LoadProgress onProgress, RobotReady done);

  Executor& executor_;
  Bus* bus_ = nullptr;
  AssetsFolder assets_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // posted results check it before running
  WorkerPool pool_;  // last: joined first, while everything its jobs use still exists
};

// The configuration a built-in robot's instance is built with: its id, name, planning group, tool,
// home, gripper, placement and source.
RobotConfig builtinConfig(const BuiltinDef& def);

// The drawn entry of a box, cylinder or sphere visual, in the visual's colour.
VisualEntry primEntry(const Visual& visual);

// A main file is xacro when its path ends in ".xacro" (any case) or its text contains
// "xmlns:xacro" or "<xacro:".
bool isXacroMain(std::string_view path, std::string_view text);

}  // namespace vantor
