#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/probe_app.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

class MouseLookWindowTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The game's window: mouse look still measures against the engine's own 800 by 600.
    app.props.width = 1340;
    app.props.height = 720;
    app.closeAfterUpdates = 1;
    engine.apps = {&app};
  }

  GLFWwindow* window() const { return engine.window->glfwWindow; }

  void expectCursorAt(double x, double y) const {
    double cursorX = -1.0;
    double cursorY = -1.0;
    glfwGetCursorPos(window(), &cursorX, &cursorY);
    EXPECT_EQ(cursorX, x);
    EXPECT_EQ(cursorY, y);
  }

  vestrel::Engine& engine = vestrel::Engine::instance();
  std::vector<std::string> journal;
  caves_test::ProbeApp app{"look", journal};
};

// The frame's mouse-look step runs before the application's update: 80 pixels right of the
// engine's centre turn the view 10 degrees right, and the cursor goes back to (400, 300).
TEST_F(MouseLookWindowTest, FrameTurnsTheCameraAndRecentresTheCursor) {
  app.onInit = [&] {
    engine.mouseLookEnabled = true;
    glfwSetCursorPos(window(), 480, 300);
  };
  app.onUpdate = [&](int) {
    EXPECT_NEAR(engine.camera->front.x, 0.17365f, 1e-4f);
    EXPECT_NEAR(engine.camera->front.y, 0.0f, 1e-4f);
    EXPECT_NEAR(engine.camera->front.z, -0.98481f, 1e-4f);
    expectCursorAt(400, 300);
    EXPECT_EQ(glfwGetInputMode(window(), GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
  };
  engine.run();
  EXPECT_EQ(app.updates, 1);
}

// Switched off, the step shows the cursor and asks for a recentre; the next step switched on
// first puts the cursor at the centre, so wherever the cursor was does not turn the view.
TEST_F(MouseLookWindowTest, StepWhileOffMakesTheNextStepStartFromTheCentre) {
  app.onUpdate = [&](int) {
    engine.mouseLookEnabled = false;
    engine.mouseLook();
    EXPECT_EQ(glfwGetInputMode(window(), GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    EXPECT_TRUE(engine.recenterCursor);

    engine.mouseLookEnabled = true;
    glfwSetCursorPos(window(), 123, 456);
    engine.mouseLook();
    EXPECT_FALSE(engine.recenterCursor);
    EXPECT_EQ(engine.camera->front, glm::vec3(0.0f, 0.0f, -1.0f));
    expectCursorAt(400, 300);
    engine.mouseLookEnabled = false;
  };
  engine.run();
  EXPECT_EQ(app.updates, 1);
}

}  // namespace
