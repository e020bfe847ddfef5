/*
 * Tests the render manager's command queue and framebuffer stack against a real context.
 * RecordingCommand writes to a journal when it runs, with the framebuffer bound at that moment,
 * and when it is deleted, so the tests see the order of execution and destruction; it can also
 * submit a follow-up to the engine's manager while running. The framebuffer tests push and pop
 * directly or through queued commands and check the binding, viewport, clear colour and pixels,
 * along with the reports for released and incomplete framebuffers.
 */
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "vestrel/graphics/framebuffer.h"
#include "vestrel/vestrel.h"

namespace {

using vestrel::Framebuffer;
using vestrel::render::PopFramebuffer;
using vestrel::render::PushFramebuffer;
using vestrel::render::RenderCommand;

// Records when it runs and when it is deleted; may submit a follow-up command while running.
class RecordingCommand : public RenderCommand {
 public:
  // The journal is held by reference and must outlive the command, since the destructor writes to
  // it.
  RecordingCommand(std::vector<std::string>& journal, std::string name, std::unique_ptr<RenderCommand> next = nullptr)
      : journal(journal), name(std::move(name)), next(std::move(next)) {}
  ~RecordingCommand() override { journal.push_back("delete " + name); }
  void execute() override {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    journal.push_back(name + " on " + std::to_string(bound));
    // Submits to the engine's manager, the same one the fixture flushes; the follow-up is moved
    // out, so it is submitted at most once.
    if (next) vestrel::Engine::instance().renderManager.submit(std::move(next));
  }

 private:
  std::vector<std::string>& journal;
  std::string name;
  std::unique_ptr<RenderCommand> next;
};

GLint boundFramebuffer() {
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  return bound;
}

std::array<GLint, 4> viewport() {
  std::array<GLint, 4> box{};
  glGetIntegerv(GL_VIEWPORT, box.data());
  return box;
}

std::array<GLfloat, 4> clearColour() {
  std::array<GLfloat, 4> colour{};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, colour.data());
  return colour;
}

// The clear colour is set after construction and is used when the framebuffer is pushed.
std::shared_ptr<Framebuffer> makeFramebuffer(int width, int height, std::array<float, 4> clear) {
  auto framebuffer = std::make_shared<Framebuffer>(width, height);
  for (int i = 0; i < 4; ++i) framebuffer->clearColor[i] = clear[i];
  return framebuffer;
}

// A real window and OpenGL context, made once per test process, without running the engine.
class RenderQueueTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    vestrel::WindowProperties props;
    props.width = 320;
    props.height = 200;
    ASSERT_TRUE(engine.window->create(props));
    // Drops commands left queued by earlier tests, which would otherwise run in this test's first
    // flush.
    engine.renderManager.discard();
  }

  vestrel::Engine& engine = vestrel::Engine::instance();
  vestrel::render::RenderManager& manager = engine.renderManager;
};

TEST_F(RenderQueueTest, FlushOfAnEmptyQueueDoesNothing) {
  testing::internal::CaptureStdout();
  manager.flush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(manager.commands.empty());
  EXPECT_EQ(boundFramebuffer(), 0);
}

TEST_F(RenderQueueTest, PushDrawPopRunInOrderAndTheDrawLandsInTheFramebuffer) {
  std::vector<std::string> journal;
  auto target = makeFramebuffer(64, 32, {0, 0, 1, 1});
  manager.submit(std::make_unique<PushFramebuffer>(target));
  manager.submit(std::make_unique<RecordingCommand>(journal, "draw"));
  manager.submit(std::make_unique<PopFramebuffer>());
  manager.flush();

  // The draw saw the pushed framebuffer bound, and the command is deleted right after it runs.
  EXPECT_EQ(journal, (std::vector<std::string>{"draw on " + std::to_string(target->fbo), "delete draw"}));
  EXPECT_TRUE(manager.commands.empty());
  EXPECT_TRUE(manager.framebuffers.empty());
  EXPECT_EQ(boundFramebuffer(), 0);
}

TEST_F(RenderQueueTest, CommandSubmittedDuringAFlushRunsInTheSameFlushAfterTheQueuedOnes) {
  std::vector<std::string> journal;
  manager.submit(std::make_unique<RecordingCommand>(journal, "first",
                                                    std::make_unique<RecordingCommand>(journal, "submitted")));
  manager.submit(std::make_unique<RecordingCommand>(journal, "second"));
  manager.flush();
  // A command submitted while flushing goes to the back of the queue, behind 'second', and still
  // runs before the flush returns.
  EXPECT_EQ(journal, (std::vector<std::string>{"first on 0", "delete first", "second on 0", "delete second",
                                               "submitted on 0", "delete submitted"}));
  EXPECT_TRUE(manager.commands.empty());
}

TEST_F(RenderQueueTest, DiscardDeletesCommandsWithoutRunningThem) {
  std::vector<std::string> journal;
  manager.submit(std::make_unique<RecordingCommand>(journal, "a"));
  manager.submit(std::make_unique<RecordingCommand>(journal, "b"));
  manager.discard();
  EXPECT_EQ(journal, (std::vector<std::string>{"delete a", "delete b"}));
  manager.flush();
  // Nothing is left to run: the journal still holds only the two deletions.
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(RenderQueueTest, PopReturnsToTheFramebufferBelowWithItsViewport) {
  auto a = makeFramebuffer(64, 32, {1, 0, 0, 1});
  auto b = makeFramebuffer(16, 8, {0, 1, 0, 1});
  manager.pushFramebuffer(a);
  manager.pushFramebuffer(b);
  EXPECT_EQ(boundFramebuffer(), GLint(b->fbo));
  // The viewport follows the size of whichever framebuffer is on top of the stack.
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 16, 8}));
  manager.popFramebuffer();
  EXPECT_EQ(boundFramebuffer(), GLint(a->fbo));
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 64, 32}));
  ASSERT_EQ(manager.framebuffers.size(), 1u);
  EXPECT_EQ(manager.framebuffers.back(), a);
}

TEST_F(RenderQueueTest, LastPopBindsTheWindowAtItsSizeAndKeepsTheClearColour) {
  auto a = makeFramebuffer(64, 32, {0.25f, 0.5f, 0.75f, 1.0f});
  manager.pushFramebuffer(a);
  manager.popFramebuffer();
  int width = 0, height = 0;
  glfwGetWindowSize(engine.window->glfwWindow, &width, &height);
  EXPECT_EQ(boundFramebuffer(), 0);
  // After the last pop the viewport matches the window's current size, 320 wide as created in
  // SetUp.
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, width, height}));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(clearColour(), (std::array<GLfloat, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(RenderQueueTest, PushClearsTheFramebufferWithItsClearColour) {
  auto a = makeFramebuffer(8, 8, {1, 0, 0, 1});
  manager.pushFramebuffer(a);
  std::array<unsigned char, 4> pixel{};
  // The pushed framebuffer is bound and already cleared, so any pixel reads as its clear colour,
  // red.
  glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  EXPECT_EQ(pixel, (std::array<unsigned char, 4>{255, 0, 0, 255}));
  manager.popFramebuffer();
}

TEST_F(RenderQueueTest, PopOfAnEmptyStackDoesNothing) {
  glViewport(1, 2, 30, 40);
  testing::internal::CaptureStdout();
  manager.popFramebuffer();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{1, 2, 30, 40}));
}

TEST_F(RenderQueueTest, PushOfAReleasedFramebufferIsReportedAndChangesNothing) {
  auto a = makeFramebuffer(64, 32, {1, 0, 0, 1});
  auto released = makeFramebuffer(16, 8, {0, 1, 0, 1});
  manager.pushFramebuffer(a);
  manager.submit(std::make_unique<PushFramebuffer>(released));
  manager.submit(std::make_unique<PopFramebuffer>());
  // The queued push now refers to a released framebuffer: the command does not keep it alive.
  released.reset();

  testing::internal::CaptureStdout();
  // Runs only the push, so the pop behind it stays queued.
  manager.commands.front()->execute();
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("Error at line 131 in file "), std::string::npos) << console;
  EXPECT_NE(console.find("rendercommands.cpp> \n\033[1;31mTried to push framebuffer with invalid data\033[0m\n\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(manager.framebuffers.size(), 1u);
  EXPECT_EQ(boundFramebuffer(), GLint(a->fbo));

  // The following pop takes what is on the stack: here A.
  manager.commands.pop_front();
  manager.flush();
  EXPECT_TRUE(manager.framebuffers.empty());
  EXPECT_EQ(boundFramebuffer(), 0);
}

TEST_F(RenderQueueTest, IncompleteFramebufferIsReportedAndConstructionFinishesUnbound) {
  testing::internal::CaptureStdout();
  // A framebuffer of zero by zero is incomplete; the report gives the completeness status in
  // decimal.
  Framebuffer empty(0, 0);
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("Error at line 39 in file "), std::string::npos) << console;
  EXPECT_NE(console.find("framebuffer.cpp> \n\033[1;31mFailure to create framebuffer. Complete status: \033[0m\n\n"
                         "\033[1;31m36054\033[0m\n\n"),
            std::string::npos)
      << console;
  // Construction leaves the window framebuffer bound even after the failure.
  EXPECT_EQ(boundFramebuffer(), 0);
}

TEST_F(RenderQueueTest, ReleasedFramebufferDeletesItsObjects) {
  auto a = makeFramebuffer(8, 8, {1, 1, 1, 1});
  // All three objects are checked to exist first, so their absence afterwards shows that releasing
  // the framebuffer deleted them.
  GLuint fbo = a->fbo, texture = a->colorTexture, depth = a->renderbuffer;
  ASSERT_TRUE(glIsFramebuffer(fbo) && glIsTexture(texture) && glIsRenderbuffer(depth));
  a.reset();
  EXPECT_FALSE(glIsFramebuffer(fbo));
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_FALSE(glIsRenderbuffer(depth));
}

}  // namespace
