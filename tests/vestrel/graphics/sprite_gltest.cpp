/*
 * Tests Sprite in two settings. In the first, the engine's own frame loop runs a ProbeApp that
 * builds a scene on init and samples window pixels during its ImGui step. These tests check where
 * an object lands in the viewport, that the image is upright and alpha-blended, and that an
 * out-of-range current scene draws nothing. In the second, a sprite stands alone in a plain window
 * and is drawn through a one-command RenderManager. These tests check what a sprite owns, the
 * model matrix it sets, nearest filtering of the checkerboard, and release after the context is
 * gone.
 */
#include "vestrel/graphics/sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/gl_window_fixture.h"
#include "tests/probe_app.h"
#include "vestrel/graphics/mesh.h"
#include "vestrel/graphics/render_manager.h"
#include "vestrel/graphics/rendercommands.h"
#include "vestrel/graphics/scene.h"
#include "vestrel/graphics/shader.h"
#include "vestrel/graphics/texture.h"
#include "vestrel/vestrel.h"

namespace {

using caves_test::kBlack;
using caves_test::kMagenta;
using caves_test::pixelAt;
using caves_test::Rgba;

const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};

// 2 by 2, top row first: red, green; blue, white at half opacity.
void writeQuadrantsPng(const std::string& path) {
  // Written with four channels so that the last pixel's alpha of 128 survives to the blend.
  caves_test::writePng(path, 2, 2, 4, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
}

// Half-opaque white blended over black.
bool isHalfGrey(Rgba pixel) {
  // One level of tolerance allows for rounding when 255 at alpha 128 is blended over 0.
  auto near128 = [](int v) { return std::abs(v - 128) <= 1; };
  return near128(pixel.r) && near128(pixel.g) && near128(pixel.b);
}

// ---------------------------------------------------------------------------------------------
// The scene drawn by the engine's own frame loop.

struct PlacementCase {
  const char* label;
  glm::vec2 position, size;
  int left, bottom, right, top;  // window pixels the object covers, right and top exclusive
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.label; }

class EngineSceneTest : public caves_test::TempDirTest, public testing::WithParamInterface<PlacementCase> {};

// The game's window: 1340 by 720, of which the engine's 800 by 600 viewport at the lower left is
// drawn into.
TEST_P(EngineSceneTest, ObjectCoversItsRectangleOfTheViewportUpright) {
  const PlacementCase& c = GetParam();
  writeQuadrantsPng("quadrants.png");
  std::vector<std::string> journal;
  caves_test::ProbeApp app("app", journal);
  app.props.width = 1340;
  app.props.height = 720;
  vestrel::Scene scene("TEST");
  app.onInit = [&] {
    scene.createObject("Box", c.position, c.size, "quadrants.png");
    vestrel::Engine::instance().addScene(&scene);
  };
  std::vector<std::pair<std::string, Rgba>> seen;
  auto look = [&](const std::string& where, int x, int y) { seen.emplace_back(where, pixelAt(x, y)); };
  // For UpperRightQuarter, midX is 600 and midY 450, so the upper left sample lands at (500, 525),
  // the centre of that quadrant.
  const int midX = (c.left + c.right) / 2, midY = (c.bottom + c.top) / 2;
  app.onImgui = [&](int update) {
    // Samples are taken in update 2 only, giving exactly one set of ten.
    if (update != 2) return;
    look("upper left", (c.left + midX) / 2, (midY + c.top) / 2);
    look("upper right", (midX + c.right) / 2, (midY + c.top) / 2);
    look("lower left", (c.left + midX) / 2, (c.bottom + midY) / 2);
    look("lower right", (midX + c.right) / 2, (c.bottom + midY) / 2);
    // The corner samples are the first and last pixels inside the rectangle, and the four outside
    // samples lie one pixel past each edge, so a one-pixel shift in placement fails.
    look("inside lower left corner", c.left, c.bottom);
    look("inside upper right corner", c.right - 1, c.top - 1);
    look("left of it", c.left - 1, midY);
    look("below it", midX, c.bottom - 1);
    look("right of it", c.right, midY);
    look("above it", midX, c.top);
  };
  vestrel::Engine::instance().apps.push_back(&app);
  vestrel::Engine::instance().run();

  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen[0].second, kRed) << "the image's top row is at the top";
  EXPECT_EQ(seen[1].second, kGreen);
  EXPECT_EQ(seen[2].second, kBlue);
  EXPECT_TRUE(isHalfGrey(seen[3].second)) << "alpha blends over the black clear colour";
  // The inside lower left corner falls in the blue quadrant and the inside upper right corner in
  // the green one.
  EXPECT_EQ(seen[4].second, kBlue);
  EXPECT_EQ(seen[5].second, kGreen);
  for (size_t i = 6; i < seen.size(); ++i) EXPECT_EQ(seen[i].second, kBlack) << seen[i].first;
}

INSTANTIATE_TEST_SUITE_P(
    Placements, EngineSceneTest,
    testing::Values(
        // The game's "Box": the upper right quarter of the viewport.
        PlacementCase{"UpperRightQuarter", {0, 0}, {1, 1}, 400, 300, 800, 600},
        PlacementCase{"TallSliverLeftOfCentre", {-0.5f, -0.5f}, {0.5f, 1}, 200, 150, 400, 450},
        PlacementCase{"InsetRectangle", {-0.75f, 0.25f}, {1, 0.5f}, 100, 375, 500, 525}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.label); });

using EngineBackdropTest = caves_test::TempDirTest;

TEST_F(EngineBackdropTest, WholeTargetObjectFillsExactlyTheViewport) {
  std::vector<std::string> journal;
  caves_test::ProbeApp app("app", journal);
  app.props.width = 1340;
  app.props.height = 720;
  vestrel::Scene scene("TEST");
  app.onInit = [&] {
    testing::internal::CaptureStdout();
    scene.createObject("Backdrop", {-1, -1}, {2, 2}, "missing.png");
    testing::internal::GetCapturedStdout();
    vestrel::Engine::instance().addScene(&scene);
  };
  std::vector<Rgba> seen;
  app.onImgui = [&](int update) {
    if (update != 2) return;
    // The viewport's upper left, lower right, lower left and upper right corner pixels, then one
    // pixel right of it and one above it.
    for (auto [x, y] : {std::pair{0, 599}, {799, 0}, {0, 0}, {799, 599}, {800, 300}, {400, 600}})
      seen.push_back(pixelAt(x, y));
  };
  vestrel::Engine::instance().apps.push_back(&app);
  vestrel::Engine::instance().run();
  // The checkerboard's corners out to the viewport's edge pixels, then the window beyond it.
  EXPECT_EQ(seen, (std::vector<Rgba>{kMagenta, kMagenta, kBlack, kBlack, kBlack, kBlack}));
}

class InvalidSceneIndexTest : public caves_test::TempDirTest, public testing::WithParamInterface<int> {};

// With an index that names no scene, all four updates must still run, and a pixel the backdrop
// would cover must stay black in each sample.
TEST_P(InvalidSceneIndexTest, FramesRunAndNothingIsDrawn) {
  std::vector<std::string> journal;
  caves_test::ProbeApp app("app", journal);
  app.props.width = 800;
  app.props.height = 600;
  // Four updates give three samples, one for each of updates 2 to 4.
  app.closeAfterUpdates = 4;
  vestrel::Scene scene("TEST");
  app.onInit = [&] {
    testing::internal::CaptureStdout();
    scene.createObject("Backdrop", {-1, -1}, {2, 2}, "missing.png");
    testing::internal::GetCapturedStdout();
    vestrel::Engine& engine = vestrel::Engine::instance();
    engine.addScene(&scene);
    // Assigned after addScene, so the engine holds one scene under an index that does not name it.
    engine.currentScene = GetParam();
  };
  std::vector<Rgba> seen;
  app.onImgui = [&](int update) {
    if (update >= 2) seen.push_back(pixelAt(100, 500));
  };
  vestrel::Engine::instance().apps.push_back(&app);
  vestrel::Engine::instance().run();
  EXPECT_EQ(app.updates, 4);
  EXPECT_EQ(seen, (std::vector<Rgba>{kBlack, kBlack, kBlack}));
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, InvalidSceneIndexTest, testing::Values(1, -1, 1000));

// ---------------------------------------------------------------------------------------------
// A sprite on its own, in a plain window.

class SpriteTest : public caves_test::GlWindowTest {
 protected:
  // The sprite holds OpenGL objects, so it is released before the window fixture's tear-down.
  void TearDown() override {
    sprite.reset();
    GlWindowTest::TearDown();
  }

  void make(glm::vec2 position, glm::vec2 size, const std::string& path) {
    testing::internal::CaptureStdout();
    sprite = std::make_shared<vestrel::Sprite>(position, size, path);
    console = testing::internal::GetCapturedStdout();
  }

  // Executes one textured-mesh command through a queue; the model matrix must already have been
  // set with updateUniforms.
  void draw() {
    vestrel::render::RenderManager queue;
    queue.submit(std::make_unique<vestrel::render::RenderMeshTextured>(sprite->mesh, sprite->texture, sprite->shader));
    queue.flush();
  }

  std::shared_ptr<vestrel::Sprite> sprite;
  std::string console;
};

TEST_F(SpriteTest, OwnsAUnitQuadALinkedProgramAndItsTexture) {
  make({0.25f, -0.5f}, {0.5f, 2}, "missing.png");
  EXPECT_EQ(sprite->position, glm::vec2(0.25f, -0.5f));
  EXPECT_EQ(sprite->size, glm::vec2(0.5f, 2));
  // A quad: four vertices and six element indices, two triangles.
  EXPECT_EQ(sprite->mesh->vertexCount, 4u);
  EXPECT_EQ(sprite->mesh->elementCount, 6u);
  EXPECT_EQ(sprite->texture->path, "missing.png");
  GLint linked = GL_FALSE;
  glGetProgramiv(sprite->shader->program, GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);
  EXPECT_EQ(console.find("Error at line"), std::string::npos) << console;

  // Nothing is shared: a second sprite of the same image has its own of everything.
  auto other = std::make_shared<vestrel::Sprite>(glm::vec2(0, 0), glm::vec2(1, 1), "missing.png");
  EXPECT_NE(other->mesh->vao, sprite->mesh->vao);
  EXPECT_NE(other->shader->program, sprite->shader->program);
  EXPECT_NE(other->texture->texture, sprite->texture->texture);
}

TEST_F(SpriteTest, UpdateUniformsSetsTheModelMatrixAndLeavesTheProgramCurrent) {
  make({0, 0}, {1, 1}, "missing.png");
  testing::internal::CaptureStdout();
  sprite->updateUniforms({0.25f, -0.5f}, {0.5f, 2});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(GLuint(current), sprite->shader->program);
  float model[16] = {};
  glGetUniformfv(sprite->shader->program, sprite->shader->getUniformLocation("model"), model);
  // Column-major: scales 0.5 and 2 on the diagonal, translation (0.25, -0.5) in the last column,
  // and 0 in the third diagonal entry.
  const float expected[16] = {0.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0.25f, -0.5f, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(model[i], expected[i]) << "element " << i;
}

TEST_F(SpriteTest, MissingTextureShowsASharpCheckerboardStretchedOverTheQuad) {
  make({-1, -1}, {2, 2}, "missing.png");
  // The quad covers all of clip space, so each of the checkerboard's four texels fills a quarter
  // of the window.
  sprite->updateUniforms(sprite->position, sprite->size);
  draw();
  // Magenta at the image's first and last pixel: upper left and lower right.
  EXPECT_EQ(pixelAt(200, 450), kMagenta);
  EXPECT_EQ(pixelAt(600, 450), kBlack);
  EXPECT_EQ(pixelAt(200, 150), kBlack);
  EXPECT_EQ(pixelAt(600, 150), kMagenta);
  // Nearest filtering: full colour right up to the middle lines, no blend across them.
  EXPECT_EQ(pixelAt(399, 599), kMagenta);
  EXPECT_EQ(pixelAt(400, 599), kBlack);
  EXPECT_EQ(pixelAt(0, 300), kMagenta);
  EXPECT_EQ(pixelAt(0, 299), kBlack);
}

TEST_F(SpriteTest, ReleasedAfterTheContextHasGoneWithoutAnyCall) {
  make({0, 0}, {1, 1}, "missing.png");
  // Window and GLFW are gone before the sprite is released; releasing it must then print nothing.
  glfwDestroyWindow(window);
  window = nullptr;
  glfwTerminate();
  testing::internal::CaptureStdout();
  sprite.reset();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
