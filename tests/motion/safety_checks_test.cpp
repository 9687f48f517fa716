// The four switchable safety checks by name: each name reaches its own switch, a list changes
// only what it names, and a bad entry anywhere in a list changes nothing.
#include "engine/motion/safety_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/engine.h"
#include "engine/core/error.h"

namespace vantor {
namespace {

// The tables below fill these by position, so reordering the fields would silently change what
// each expected row means.
struct Switches {
  bool self, scene, speed, torque;
  bool operator==(const Switches&) const = default;
};

// Reads the fields directly, torque from the controller and the rest from the safety monitor, so
// setChecks and checkOn are both judged against the state itself.
Switches switches(const Engine& e) {
  return {e.safety.selfCollision, e.safety.sceneCollision, e.safety.speedCheck, e.ctl.stopOnTorque};
}

TEST(SafetyChecks, ListsSetWhatTheyNameAndLeaveTheRest) {
  struct Case {
    const char* list;
    Switches after;
  } cases[] = {
      {"self=off", {false, true, true, false}},
      {"torque=on", {true, true, true, true}},
      {"scene=off, speed=off", {true, false, false, false}},
      {"self=on,scene=off,speed=on,torque=on", {true, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // A new engine for each row, since the expected values count from the defaults and must not
    // inherit the previous list's switches.
    Engine e;
    EXPECT_EQ(switches(e), (Switches{true, true, true, false})) << "the defaults";
    setChecks(e, c.list);
    EXPECT_EQ(switches(e), c.after);
    EXPECT_EQ((Switches{checkOn(e, "self"), checkOn(e, "scene"), checkOn(e, "speed"), checkOn(e, "torque")}), c.after);
  }
}

TEST(SafetyChecks, ABadEntryChangesNothing) {
  struct Case {
    const char* list;
    const char* error;
  } cases[] = {
      {"self=off,elbow=on", "unknown check \"elbow\" (known: self, scene, speed, torque)"},
      {"self=off,torque=maybe", "expected torque=on or torque=off"},
      {"self", "expected self=on or self=off"},
      {"self=off,", "unknown check \"\" (known: self, scene, speed, torque)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Engine e;
    try {
      setChecks(e, c.list);
      // Non-fatal, so the switches are still compared below when nothing was thrown.
      ADD_FAILURE() << "no error";
    } catch (const Error& ex) {
      EXPECT_EQ(std::string(ex.what()), c.error);
    }
    // For "self=off,elbow=on" self must still be true here: the valid first entry may not take
    // effect before the second is rejected.
    EXPECT_EQ(switches(e), (Switches{true, true, true, false}));
  }
}

}  // namespace
}  // namespace vantor
