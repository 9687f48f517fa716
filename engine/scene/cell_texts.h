#pragma once
// What the cell's options show, computed without widgets: the sensor's live state, the belt's
// speed now, the tracking work object's state, and the suction tool's choice of signal.
#include <string>
#include <vector>

#include "engine/scene/component_kind.h"

namespace vantor {

struct SceneContext;
struct SceneObject;
struct Tool;

// "Something inside · DI 2 = 1 · counted 3", or "Empty · DI 2 = 0" when not counting.
std::string sensorNowText(const SceneObject& sensor);
// The belt's speed now in mm/s, with " · stopped" when it does not run.
std::string beltNowText(const SceneObject& conveyor, bool runs);
// "cnv1 · connected" or "cnv1 · waiting at the start window".
std::string trackingText(const std::string& wobj, bool connected);
// "None" or "DI 3".
std::string endSensorText(int di);

// "Gripper open / close" (the default), then "While DO N is 1" for N from 1 to 7.
std::vector<MenuEntry> suctionMenu(SceneContext& e, Tool& t);

}  // namespace vantor
