#pragma once
// Taught targets: a named TCP pose in a work object with the joints it was taught at, or, without
// a pose, a joint target reached by its stored joints.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/pose.h"
#include "engine/description/ordered_map.h"

namespace vantor {

// The orientation first taught, kept by orientation alignment so that it can be restored.
struct TaughtOrientation {
  V3 rpy, wref;
};

struct Target {
  std::string name;            // unique within a robot's targets, any case
  OrderedMap<double> q;        // joint name → value when taught (rad, or m for sliding joints)
  std::string wobj = "wobj0";  // the work object it is taught in; "wobj0" is the world
  std::optional<Pose> pose;    // TCP in that work object; absent for a joint target
  std::optional<V3> wref;      // the work object's world roll-pitch-yaw when taught
  std::optional<TaughtOrientation> taught;
};

using Targets = std::vector<Target>;

// The target with that name in any case, else null.
const Target* tgt(const Targets& targets, std::string_view name);
Target* tgt(Targets& targets, std::string_view name);

// "P" + the smallest free number from 1.
std::string nextName(const Targets& targets);

// Why name cannot name a target or a path, or nothing. taken: what already has the name ("a
// target", "a path"), when the caller found one.
std::optional<std::string> nameProblem(std::string_view name, std::optional<std::string_view> taken = std::nullopt);

// Case-insensitive equality of ASCII names.
bool sameName(std::string_view a, std::string_view b);
std::string lowerName(std::string_view s);

// What a reader of stored records dropped because it had the wrong type, one message each naming
// the field, e.g. target "P3": "pose" must hold "xyz" and "rpy", three finite numbers each.
using RecordProblems = std::vector<std::string>;

// The JSON type of a value in words ("a number", "an object", …), for those messages.
std::string jsonTypeName(const nlohmann::ordered_json& v);

nlohmann::ordered_json targetJson(const Target& t);
// Lenient: fields of the wrong type are dropped (a bad pose makes a joint target) and told to
// problems when given; nothing without a name. A null stands for an absent field.
std::optional<Target> targetFromJson(const nlohmann::ordered_json& j, RecordProblems* problems = nullptr);
nlohmann::ordered_json targetsJson(const Targets& targets);
// The targets of a JSON array, each name once; entries that are no target are told to problems.
Targets targetsFromJson(const nlohmann::ordered_json& j, RecordProblems* problems = nullptr);

}  // namespace vantor
