/*
 * Checks sceneAt's bounds handling and a freshly built scene, with no OpenGL context needed.
 */
#include "vestrel/graphics/scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SceneAtTest, OnlyIndexesInsideTheListGiveAScene) {
  vestrel::Scene first("TEST"), second("OTHER");
  const std::vector<vestrel::Scene*> scenes = {&first, &second, nullptr};
  struct Case {
    int32_t index;
    vestrel::Scene* expected;
  };
  // Only 0 and 1 name scenes; index 2 is in range but holds nullptr, and every index outside the
  // list, including both int32 extremes, gives nullptr too.
  for (Case c : {Case{0, &first}, Case{1, &second}, Case{2, nullptr}, Case{3, nullptr}, Case{-1, nullptr},
                 Case{INT32_MIN, nullptr}, Case{INT32_MAX, nullptr}})
    EXPECT_EQ(vestrel::sceneAt(scenes, c.index), c.expected) << c.index;
  EXPECT_EQ(vestrel::sceneAt({}, 0), nullptr);
}

TEST(EmptySceneTest, StartsEmptyUnderItsName) {
  vestrel::Scene scene("TEST");
  EXPECT_EQ(scene.name, "TEST");
  EXPECT_TRUE(scene.objects.empty());
  EXPECT_EQ(scene.getObject("Box"), nullptr);
  EXPECT_TRUE(scene.objects.empty());
}

}  // namespace
