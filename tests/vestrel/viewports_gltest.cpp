// Dear ImGui windows outside the engine's window, in a real window under Xvfb: with extra
// viewports on, such a window gets a GLFW window of its own that the engine draws every frame;
// with them off it stays in the main window.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "tests/probe_app.h"
#include "tests/screen_pixel.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

using caves_test::ProbeApp;
using caves_test::screenPixel;
using Colour = std::array<int, 3>;

// The main window is small at the top left of the 1340 by 720 screen (with no window manager,
// GLFW puts it at the origin); the other window lies on the screen to the right of it. With
// viewports on, Dear ImGui places windows in screen coordinates.
constexpr int kMainWidth = 400;
constexpr int kMainHeight = 300;
constexpr int kOutsideX = 700;
constexpr int kOutsideY = 200;
constexpr int kOutsideWidth = 240;
constexpr int kOutsideHeight = 160;
// A point of the window's body, below its title bar.
constexpr int kProbeX = kOutsideX + kOutsideWidth / 2;
constexpr int kProbeY = kOutsideY + kOutsideHeight / 2;
constexpr const char* kOutsideName = "Outside";

constexpr Colour kGreen = {0, 255, 0};
constexpr Colour kBlue = {0, 0, 255};

// Far more frames than an extra window needs to appear and show a colour on a loaded machine;
// the test fails rather than waits beyond them.
constexpr int kFrameLimit = 200;

// Declares the window outside the main one, filled with the colour; returns its viewport.
ImGuiViewport* drawOutsideWindow(const Colour& colour) {
  ImGui::SetNextWindowPos(ImVec2(kOutsideX, kOutsideY));
  ImGui::SetNextWindowSize(ImVec2(kOutsideWidth, kOutsideHeight));
  ImGui::PushStyleColor(ImGuiCol_WindowBg,
                        ImVec4(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1.0f));
  ImGui::Begin(kOutsideName);
  ImGuiViewport* viewport = ImGui::GetWindowViewport();
  ImGui::End();
  ImGui::PopStyleColor();
  return viewport;
}

// A small main window whose rectangle on the screen the test reads back at start-up.
class ViewportsTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    app.props.title = "Main";
    app.props.width = kMainWidth;
    app.props.height = kMainHeight;
    app.onInit = [this] {
      mainWindow = engine.window->glfwWindow;
      glfwGetWindowPos(mainWindow, &mainX, &mainY);
    };
  }

  // The precondition of every test here: the other window is not over the main one.
  void expectOutsideTheMainWindow() const {
    EXPECT_TRUE(kOutsideX >= mainX + kMainWidth || kOutsideY >= mainY + kMainHeight)
        << "main window at " << mainX << ", " << mainY;
  }

  vestrel::Engine& engine = vestrel::Engine::instance();
  std::vector<std::string> journal;
  ProbeApp app{"A", journal};
  GLFWwindow* mainWindow = nullptr;
  int mainX = -1, mainY = -1;
};

TEST_F(ViewportsTest, WithViewportsOnAWindowOutsideTheMainOneGetsAGlfwWindowThatIsDrawnEveryFrame) {
  app.props.viewportsEnabled = true;
  app.closeAfterUpdates = -1;
  // Green until the screen shows it, then blue until the screen shows that: the second colour
  // can only reach the screen if the window is drawn again on later frames.
  Colour colour = kGreen;
  int greenSeen = 0, blueSeen = 0;
  int mostViewports = 0;
  bool mainViewportIsTheEnginesWindow = false;
  std::vector<GLFWwindow*> extraWindows;  // the extra window's handle, frame by frame
  bool visible = false;
  int extraX = -1, extraY = -1, extraWidth = -1, extraHeight = -1;
  int framesWithTheMainContextNotCurrent = 0;
  ImGuiID windowViewport = 0, mainViewport = 0;
  app.onImgui = [&](int) {
    windowViewport = drawOutsideWindow(colour)->ID;
    mainViewport = ImGui::GetMainViewport()->ID;
  };
  // Each update comes after the previous frame, extra viewports and all, has been drawn.
  app.onUpdate = [&](int update) {
    if (glfwGetCurrentContext() != mainWindow) ++framesWithTheMainContextNotCurrent;
    const ImVector<ImGuiViewport*>& viewports = ImGui::GetPlatformIO().Viewports;
    mostViewports = std::max(mostViewports, viewports.Size);
    mainViewportIsTheEnginesWindow = viewports[0]->PlatformHandle == mainWindow;
    if (update >= kFrameLimit) glfwSetWindowShouldClose(mainWindow, 1);
    if (viewports.Size < 2) return;
    GLFWwindow* extra = static_cast<GLFWwindow*>(viewports[1]->PlatformHandle);
    extraWindows.push_back(extra);
    if (!extra || extra == mainWindow) return;
    visible = glfwGetWindowAttrib(extra, GLFW_VISIBLE) == GLFW_TRUE;
    glfwGetWindowPos(extra, &extraX, &extraY);
    glfwGetWindowSize(extra, &extraWidth, &extraHeight);
    Colour shown = screenPixel("root", kProbeX, kProbeY);
    if (colour == kGreen && shown == kGreen) {
      greenSeen = update;
      colour = kBlue;
    } else if (colour == kBlue && shown == kBlue) {
      blueSeen = update;
      glfwSetWindowShouldClose(mainWindow, 1);
    }
  };
  engine.apps = {&app};
  engine.run();

  expectOutsideTheMainWindow();
  EXPECT_EQ(mostViewports, 2) << "the main viewport and the outside window's";
  EXPECT_TRUE(mainViewportIsTheEnginesWindow);
  ASSERT_FALSE(extraWindows.empty());
  EXPECT_NE(extraWindows.front(), nullptr);
  EXPECT_NE(extraWindows.front(), mainWindow);
  EXPECT_EQ(std::count(extraWindows.begin(), extraWindows.end(), extraWindows.front()),
            std::ptrdiff_t(extraWindows.size()))
      << "one GLFW window for as long as the viewport lasts";
  EXPECT_NE(windowViewport, mainViewport);
  EXPECT_TRUE(visible);
  EXPECT_EQ(extraX, kOutsideX);
  EXPECT_EQ(extraY, kOutsideY);
  EXPECT_EQ(extraWidth, kOutsideWidth);
  EXPECT_EQ(extraHeight, kOutsideHeight);
  EXPECT_GT(greenSeen, 0);
  EXPECT_GT(blueSeen, greenSeen);
  EXPECT_EQ(framesWithTheMainContextNotCurrent, 0);
  EXPECT_EQ(journal.back(), "A shutdown");
}

TEST_F(ViewportsTest, WithViewportsOffTheSameWindowStaysInTheMainWindow) {
  app.closeAfterUpdates = 8;
  int mostViewports = 0;
  int framesOutsideTheMainViewport = 0;
  Colour shown{};
  app.onImgui = [&](int) {
    if (drawOutsideWindow(kGreen) != ImGui::GetMainViewport()) ++framesOutsideTheMainViewport;
  };
  app.onUpdate = [&](int update) {
    mostViewports = std::max(mostViewports, ImGui::GetPlatformIO().Viewports.Size);
    if (update == app.closeAfterUpdates) shown = screenPixel("root", kProbeX, kProbeY);
  };
  engine.apps = {&app};
  engine.run();

  expectOutsideTheMainWindow();
  EXPECT_EQ(mostViewports, 1);
  EXPECT_EQ(framesOutsideTheMainViewport, 0);
  EXPECT_NE(shown, (Colour{-1, -1, -1})) << "the screen could not be read";
  EXPECT_NE(shown, kGreen) << "nothing draws the window where it would be on the screen";
}

// What the window properties turn on in Dear ImGui.
struct FlagCase {
  const char* name;
  void (*set)(vestrel::WindowProperties&);
  ImGuiConfigFlags expected;  // of docking and viewports
};

void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.name; }

class ConfigFlagsTest : public caves_test::TempDirTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ConfigFlagsTest, DockingAndViewportsAreOnExactlyAsTheWindowPropertiesAsk) {
  constexpr ImGuiConfigFlags kBoth = ImGuiConfigFlags_DockingEnable | ImGuiConfigFlags_ViewportsEnable;
  std::vector<std::string> journal;
  ProbeApp app("A", journal);
  GetParam().set(app.props);
  app.closeAfterUpdates = 3;
  // At start-up, and after frames in which Dear ImGui drops any flag its back ends cannot serve.
  ImGuiConfigFlags atInit = -1, afterFrames = -1;
  app.onInit = [&] { atInit = ImGui::GetIO().ConfigFlags & kBoth; };
  app.onUpdate = [&](int update) {
    if (update == 3) afterFrames = ImGui::GetIO().ConfigFlags & kBoth;
  };
  vestrel::Engine::instance().apps = {&app};
  vestrel::Engine::instance().run();
  EXPECT_EQ(atInit, GetParam().expected);
  EXPECT_EQ(afterFrames, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, ConfigFlagsTest,
    ::testing::Values(FlagCase{"Defaults", [](vestrel::WindowProperties&) {}, ImGuiConfigFlags_DockingEnable},
                      FlagCase{"DockingOff", [](vestrel::WindowProperties& p) { p.dockingEnabled = false; },
                               ImGuiConfigFlags_None},
                      FlagCase{"ViewportsOn", [](vestrel::WindowProperties& p) { p.viewportsEnabled = true; },
                               ImGuiConfigFlags_DockingEnable | ImGuiConfigFlags_ViewportsEnable},
                      FlagCase{"DockingOffViewportsOn",
                               [](vestrel::WindowProperties& p) {
                                 p.dockingEnabled = false;
                                 p.viewportsEnabled = true;
                               },
                               ImGuiConfigFlags_ViewportsEnable}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

}  // namespace
