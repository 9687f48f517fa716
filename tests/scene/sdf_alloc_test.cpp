// The safety monitor asks for distances every frame: asking allocates nothing, for every kind.
#include <gtest/gtest.h>

#include "engine/scene/curves.h"
#include "engine/scene/extrude.h"
#include "engine/scene/sdf.h"
#include "support/alloc_counter.h"

namespace vantor {
namespace {

TEST(SdfAlloc, DistancesAllocateNothing) {
  std::vector<SceneObject> objects;
  for (const char* type : {"box", "sphere", "cylinder", "cone", "pyramid", "wave", "conveyor"})
    objects.push_back(newSceneObject(type, 1));
  objects[4].sides = 7;
  SceneObject curve = newSceneObject("curve", 2);
  curve.curve = curveDefaults("spline");
  curve.curve->closed = true;
  objects.push_back(curve);
  objects.push_back(*Model::extrude(curve, 0.02, false, 3));
  double sum = 0;
  // The objects are all built before this point, so only the distance queries fall inside the
  // counted section.
  long allocations = test::countAllocations([&] {
    for (const SceneObject& o : objects)
      for (double x = -0.1; x <= 0.1; x += 0.01) sum += Model::sdf(o, {x, 0.005, 0.01});
  });
  EXPECT_EQ(allocations, 0);
  // Using the sum keeps the distance calls from being optimised away. A curve's distance is
  // infinite, which makes the sum infinite but not NaN, so the check still holds.
  EXPECT_FALSE(std::isnan(sum));
}

}  // namespace
}  // namespace vantor
