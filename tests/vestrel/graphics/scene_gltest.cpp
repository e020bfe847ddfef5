/*
 * Tests Scene against a live OpenGL window: creating objects with their sprites, refusing a second
 * object under a taken name, looking up names, and drawing every object through a render queue.
 * Each test starts with an empty log history and a one-pixel blue PNG on disk. Each test ends by
 * clearing the scene's objects before the window fixture's own tear-down runs. Expected log lines
 * carry their colour escape codes, so they are compared as whole strings.
 */
#include "vestrel/graphics/scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/gl_window_fixture.h"
#include "vestrel/graphics/game_object.h"
#include "vestrel/graphics/render_manager.h"
#include "vestrel/graphics/sprite.h"
#include "vestrel/graphics/texture.h"
#include "vestrel/log.h"

namespace {

using caves_test::kBlack;
using caves_test::kMagenta;
using caves_test::pixelAt;
using caves_test::Rgba;

const Rgba kBlue = {0, 0, 255, 255};

// The line that loading a file that is not on disk leaves in the log history before the
// checkerboard stands in.
const std::string kMissingLine =
    "[ Line 94 ]: \033[1;31mUnable to load missing.png. Loading default checkerboard texture. \033[0m\n";

class SceneTest : public caves_test::GlWindowTest {
 protected:
  void SetUp() override {
    GlWindowTest::SetUp();
    vestrel::logHistory.clear();
    caves_test::writePng("blue.png", 1, 1, 3, {0, 0, 255});
  }

  void TearDown() override {
    // Objects hold sprites with OpenGL textures, shaders and meshes; dropping them here releases
    // those before the base tear-down runs.
    scene.objects.clear();
    GlWindowTest::TearDown();
  }

  void create(const std::string& name, glm::vec2 position, glm::vec2 size, const std::string& path) {
    // Creation prints its log lines, so stdout is captured and thrown away; logHistory still
    // records them for the tests to compare.
    testing::internal::CaptureStdout();
    scene.createObject(name, position, size, path);
    testing::internal::GetCapturedStdout();
  }

  vestrel::Scene scene{"TEST"};
};

TEST_F(SceneTest, CreatedObjectHasItsSpriteAndIsLogged) {
  create("Box", {0, 0}, {1, 1}, "missing.png");
  std::shared_ptr<vestrel::GameObject> box = scene.getObject("Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->name, "Box");
  EXPECT_EQ(box->position, glm::vec2(0, 0));
  EXPECT_EQ(box->size, glm::vec2(1, 1));
  ASSERT_NE(box->sprite, nullptr);
  EXPECT_EQ(box->sprite->position, glm::vec2(0, 0));
  EXPECT_EQ(box->sprite->texture->path, "missing.png");
  EXPECT_EQ(vestrel::logHistory,
            (std::vector<std::string>{kMissingLine, "[ Line 10 ]: \033[1;32mSuccesfully created object Box\033[0m\n"}));
}

TEST_F(SceneTest, TakenNameKeepsTheFirstObjectAndSaysTheNewOneWasDiscarded) {
  create("Box", {0, 0}, {1, 1}, "missing.png");
  std::shared_ptr<vestrel::GameObject> first = scene.getObject("Box");
  create("Box", {-1, -1}, {2, 2}, "blue.png");

  ASSERT_EQ(scene.objects.size(), 1u);
  EXPECT_EQ(scene.getObject("Box"), first);
  EXPECT_EQ(first->position, glm::vec2(0, 0));
  EXPECT_EQ(first->sprite->texture->path, "missing.png");
  EXPECT_EQ(vestrel::logHistory,
            (std::vector<std::string>{
                kMissingLine,
                "[ Line 10 ]: \033[1;32mSuccesfully created object Box\033[0m\n",
                "[ Line 79 ]: \033[1;32mLoaded texture from blue.png.\033[0m\n",
                "[ Line 10 ]: \033[0;33mAn object named Box already exists; the new one was discarded.\033[0m\n",
            }));

  // The discarded object's texture went with it: the first one's is the only texture left.
  std::vector<GLuint> liveTextures;
  // Texture names 1 to 999 are probed; the discarded object's texture would show up here, so
  // exactly one name must remain.
  for (GLuint name = 1; name < 1000; ++name)
    if (glIsTexture(name)) liveTextures.push_back(name);
  EXPECT_EQ(liveTextures, std::vector<GLuint>{first->sprite->texture->texture});
}

TEST_F(SceneTest, UnknownNameIsEmptyAndChangesNothing) {
  create("Box", {0, 0}, {1, 1}, "missing.png");
  // Lookup is exact: the empty name and a different case both miss.
  for (const char* name : {"Crate", "", "box"}) {
    EXPECT_EQ(scene.getObject(name), nullptr) << name;
  }
  // Failed lookups must not insert entries under the names asked for.
  ASSERT_EQ(scene.objects.size(), 1u);
  EXPECT_EQ(scene.objects.count("Crate"), 0u);
}

TEST_F(SceneTest, DrawUsesEachObjectsOwnPlaceAndFlushesTheQueue) {
  create("Left", {-1, -1}, {1, 2}, "missing.png");
  create("Right", {0, -1}, {1, 2}, "blue.png");
  // The object's own position and size decide where it is drawn, not its sprite's.
  std::shared_ptr<vestrel::GameObject> right = scene.getObject("Right");
  // The new rectangle spans clip x 0.5 to 1 and y -1 to 0, so the probe at x 500, inside the
  // creation-time rectangle but outside this one, must be black.
  right->position = {0.5f, -1};
  right->size = {0.5f, 1};

  vestrel::render::RenderManager queue;
  testing::internal::CaptureStdout();
  // Model matrices are set from the objects first; draw must then execute and empty the queue
  // without printing anything.
  scene.updateSpriteUniforms();
  scene.draw(queue);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(queue.commands.empty());

  EXPECT_EQ(pixelAt(100, 500), kMagenta);  // the left half shows the checkerboard
  EXPECT_EQ(pixelAt(300, 500), kBlack);
  EXPECT_EQ(pixelAt(700, 100), kBlue);     // the lower right quarter-strip shows blue
  EXPECT_EQ(pixelAt(500, 100), kBlack);
  EXPECT_EQ(pixelAt(700, 400), kBlack);
}

}  // namespace
