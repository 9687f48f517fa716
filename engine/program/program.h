#pragma once
// The active robot's program: its text, its targets, the loop flag and the teach template. The
// other robots' programs are stored records, swapped in when the active robot changes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/program/program_record.h"
#include "engine/program/target.h"

namespace vantor {

struct ProgramContext;
class RobotInstance;

class Program {
public:
  // Installs the work objects' hooks: how many targets a work object holds, and what a rename of
  // one changes here.
  explicit Program(ProgramContext& e);

  std::string text;
  Targets targets;
  bool loop = false;
  TeachTemplate tpl;

  // The target with that name in any case, else null.
  const Target* target(std::string_view name) const { return tgt(targets, name); }
  std::string nextName() const { return vantor::nextName(targets); }

  // frames: the station's work objects as their JSON records.
  ProgramRecord serialize(nlohmann::ordered_json frames = nlohmann::ordered_json::array()) const;
  // Takes text and targets when present (frames never), sets loop to whether o.loop is truthy, and
  // emits "program:targets" and "program:text". Fields of the wrong type are left out with a warning
  // each in the log.
  void load(const nlohmann::ordered_json& o);

  // Teaches a target at rb's current pose and returns its name. name defaults to nextName(); the
  // work object is wobj, else the existing target's, else the template's, else "wobj0". An
  // existing target is overwritten in place and loses taught. Emits "program:targets" and logs
  // "Taught {name} in {wobj}".
  std::string teach(const RobotInstance& rb, std::optional<std::string> name = std::nullopt,
                    std::optional<std::string> wobj = std::nullopt);

  // Moves the named targets into work object wobj without moving them in the world, and points the
  // wobj= option of the move lines that use them at it. Returns how many moved: 0 when wobj is
  // unknown or none could move.
  int moveToWobj(const std::vector<std::string>& names, const std::string& wobj);

private:
  ProgramContext& e_;
};

// text with, in each line that starts with movej, movel or movec, names one of targets as a whole
// word outside the comment and has a wobj= option, the first wobj=<word> replaced by wobj=wobj.
std::string retargetWobjInText(std::string_view text, const std::vector<std::string>& targets, std::string_view wobj);

}  // namespace vantor
