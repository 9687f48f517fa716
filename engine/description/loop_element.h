#pragma once
// The wb_loop extension element: reading it into the model's loop definitions and writing it back.
// What a loop means and how it is solved lives with the rest of the loop module.
#include <string>

#include <pugixml.hpp>

#include "engine/description/urdf.h"

namespace vantor {

// Reads every direct <wb_loop> child of robot against the links and joints already in model and
// appends the valid ones to model.loops; each rejected element adds one "wb_loop ignored: …" warning.
void parseLoopElements(pugi::xml_node robot, RobotModel& model);
// Appends the <wb_loop> elements of loops to out, at indentation levels 1 and 2 of the robot text.
void writeLoopElements(const std::vector<Loop>& loops, std::string& out);

}  // namespace vantor
