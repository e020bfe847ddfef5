/*
 * Draws a textured sprite through the render queue and checks the pixels, the bindings left after
 * the draw and the error reports. The sprite fills the viewport with the image shown for a missing
 * texture; each test submits a RenderMeshTextured built from its mesh, texture and shader, then
 * flushes. Releasing any of those three before the flush, or zeroing one of their OpenGL names,
 * must draw nothing and print one report.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/gl_window_fixture.h"
#include "vestrel/graphics/mesh.h"
#include "vestrel/graphics/render_manager.h"
#include "vestrel/graphics/rendercommands.h"
#include "vestrel/graphics/shader.h"
#include "vestrel/graphics/sprite.h"
#include "vestrel/graphics/texture.h"

namespace {

using caves_test::kBlack;
using caves_test::kMagenta;
using caves_test::pixelAt;

// The report form with the source path cut down to the file name.
std::string reportOf(int line, const std::string& message) {
  return "Error at line " + std::to_string(line) + " in file rendercommands.cpp> \n\033[1;31m" + message +
         "\033[0m\n\n";
}

// Cuts each path between ' in file ' and '> \n' down to what follows its last slash, so
// '/src/vestrel/graphics/rendercommands.cpp' becomes 'rendercommands.cpp'; a slash before the path
// start is ignored, and a path with no closing text stops the scan.
std::string withFileNamesOnly(std::string console) {
  const std::string before = " in file ", after = "> \n";
  for (size_t start = console.find(before); start != std::string::npos; start = console.find(before, start + 1)) {
    size_t pathStart = start + before.size();
    size_t pathEnd = console.find(after, pathStart);
    if (pathEnd == std::string::npos) break;
    size_t slash = console.rfind('/', pathEnd);
    if (slash != std::string::npos && slash >= pathStart) console.erase(pathStart, slash + 1 - pathStart);
  }
  return console;
}

// A sprite over the whole viewport, showing the checkerboard of a missing texture.
class RenderMeshTexturedTest : public caves_test::GlWindowTest {
 protected:
  void SetUp() override {
    GlWindowTest::SetUp();
    sprite = makeSprite();
  }

  // The sprite is released first so its objects are deleted before the base fixture tears down.
  void TearDown() override {
    sprite.reset();
    GlWindowTest::TearDown();
  }

  static std::shared_ptr<vestrel::Sprite> makeSprite() {
    // Capture hides the console output of building a sprite whose image file does not exist.
    testing::internal::CaptureStdout();
    auto made = std::make_shared<vestrel::Sprite>(glm::vec2(-1, -1), glm::vec2(2, 2), "missing.png");
    made->updateUniforms(made->position, made->size);
    testing::internal::GetCapturedStdout();
    return made;
  }

  // Built from the sprite's current resources; the release tests expect the command not to keep
  // them alive.
  std::unique_ptr<vestrel::render::RenderMeshTextured> command() const {
    return std::make_unique<vestrel::render::RenderMeshTextured>(sprite->mesh, sprite->texture, sprite->shader);
  }

  // Runs the queued commands and returns what they printed.
  std::string flush() {
    testing::internal::CaptureStdout();
    queue.flush();
    return withFileNamesOnly(testing::internal::GetCapturedStdout());
  }

  std::shared_ptr<vestrel::Sprite> sprite;
  vestrel::render::RenderManager queue;
};

TEST_F(RenderMeshTexturedTest, DrawsAndLeavesNothingBound) {
  queue.submit(command());
  EXPECT_EQ(flush(), "");
  EXPECT_EQ(pixelAt(100, 500), kMagenta);  // the image's top left pixel
  EXPECT_EQ(pixelAt(700, 500), kBlack);

  GLint program = -1, texture = -1, vao = -1, positionsOn = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  // Attribute 0, the positions, must be switched off again inside the vertex array after the draw.
  glBindVertexArray(sprite->mesh->vao);
  glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &positionsOn);
  glBindVertexArray(0);
  EXPECT_EQ(program, 0);
  EXPECT_EQ(texture, 0);
  EXPECT_EQ(vao, 0);
  EXPECT_EQ(positionsOn, GL_FALSE);
}

TEST_F(RenderMeshTexturedTest, ReleasedSpriteBeforeTheFlushReportsLine78) {
  queue.submit(command());
  sprite.reset();
  EXPECT_EQ(flush(), reportOf(78, "Executing RenderMesh with invalid data"));
  EXPECT_TRUE(queue.commands.empty());
  EXPECT_EQ(pixelAt(100, 500), kBlack);
}

TEST_F(RenderMeshTexturedTest, AnyOneReleasedResourceReportsLine78) {
  const std::vector<std::pair<const char*, std::function<void(vestrel::Sprite&)>>> releases = {
      {"mesh", [](vestrel::Sprite& s) { s.mesh.reset(); }},
      {"texture", [](vestrel::Sprite& s) { s.texture.reset(); }},
      {"shader", [](vestrel::Sprite& s) { s.shader.reset(); }},
  };
  // A fresh sprite each round, since the previous round released one of its resources.
  for (const auto& [label, release] : releases) {
    sprite = makeSprite();
    queue.submit(command());
    release(*sprite);
    EXPECT_EQ(flush(), reportOf(78, "Executing RenderMesh with invalid data")) << label;
    EXPECT_EQ(pixelAt(100, 500), kBlack) << label;
  }
}

TEST_F(RenderMeshTexturedTest, ZeroNameReportsLine53) {
  const std::vector<std::pair<const char*, uint32_t*>> names = {
      {"vao", &sprite->mesh->vao}, {"texture", &sprite->texture->texture}, {"program", &sprite->shader->program}};
  for (const auto& [label, name] : names) {
    // The real name is put back after the flush so teardown deletes the right object.
    uint32_t kept = *name;
    *name = 0;
    queue.submit(command());
    EXPECT_EQ(flush(), reportOf(53, "Invalid mesh, texture, or shader")) << label;
    *name = kept;
    EXPECT_EQ(pixelAt(100, 500), kBlack) << label;
  }
}

}  // namespace
