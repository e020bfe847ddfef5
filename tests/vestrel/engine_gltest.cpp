/*
 * Drives the singleton vestrel::Engine through run() with ProbeApp applications that note each
 * call in a shared journal, so the order of startup, frames, switches and shutdown can be compared
 * as a list. Each test hands the engine its applications before running, and callbacks read
 * OpenGL, ImGui or engine state from inside the run, while the window and context exist. The tests
 * cover startup state, drawing, application switches through pendingApp, a nested run, queued
 * render commands and the font table.
 */
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tests/probe_app.h"
#include "tests/screen_pixel.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

using caves_test::ProbeApp;
using caves_test::screenPixel;

// These tests need the DejaVu fonts installed at these paths.
constexpr const char* kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kSansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Notes when it runs and when it is deleted.
class TracedCommand : public vestrel::render::RenderCommand {
 public:
  explicit TracedCommand(std::vector<std::string>& journal) : journal(journal) {}
  ~TracedCommand() override { journal.push_back("command deleted"); }
  void execute() override { journal.push_back("command executed"); }

 private:
  // The journal must outlive the command, which the engine may delete at the end of the run.
  std::vector<std::string>& journal;
};

// Lines are joined without separators, so the comparison with output_log.txt shows the file holds
// exactly the logged text.
std::string joinedLogHistory() {
  std::string all;
  for (const std::string& line : vestrel::logHistory) all += line;
  return all;
}

bool logHas(const std::string& text) { return joinedLogHistory().find(text) != std::string::npos; }

class EngineRunTest : public caves_test::TempDirTest {
 protected:
  // Assigning replaces any applications an earlier test left on the singleton.
  bool run(std::vector<ProbeApp*> apps) {
    engine.apps.assign(apps.begin(), apps.end());
    return engine.run();
  }

  vestrel::Engine& engine = vestrel::Engine::instance();
  std::vector<std::string> journal;
};

TEST_F(EngineRunTest, StartsUpRunsFramesInOrderAndShutsDown) {
  ProbeApp app("A", journal);
  app.props.width = 1340;
  app.props.height = 720;
  app.closeAfterUpdates = 2;
  std::array<GLint, 4> viewport{};
  GLint depthFunc = 0, blendSource = 0, blendDestination = 0;
  bool depthTest = false, blend = false, imguiStarted = false;
  std::array<GLfloat, 4> clear{};
  // The state is sampled in init, after the engine's setup and before any frame.
  app.onInit = [&] {
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDestination);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    imguiStarted = ImGui::GetCurrentContext() != nullptr;
  };
  EXPECT_TRUE(run({&app}));

  // Properties and init come once, then each of the two frames calls update, render and imgui in
  // that order, then shutdown.
  EXPECT_EQ(journal, (std::vector<std::string>{"A properties", "A init", "A update", "A render", "A imgui",
                                               "A update", "A render", "A imgui", "A shutdown"}));
  // The engine's own 800 by 600 holds until a framebuffer pop sets the window's size.
  EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 800, 600}));
  EXPECT_TRUE(depthTest);
  EXPECT_EQ(depthFunc, GL_LEQUAL);
  EXPECT_TRUE(blend);
  EXPECT_EQ(blendSource, GL_SRC_ALPHA);
  EXPECT_EQ(blendDestination, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(clear, (std::array<GLfloat, 4>{0, 0, 0, 1}));
  EXPECT_TRUE(imguiStarted);
  // After the run, no application is current and the window has been destroyed.
  EXPECT_EQ(engine.currentApp, nullptr);
  EXPECT_EQ(engine.window->glfwWindow, nullptr);
  EXPECT_GT(engine.deltaTimeMs, 0.0);
  EXPECT_EQ(caves_test::readFile("output_log.txt"), joinedLogHistory());
}

TEST_F(EngineRunTest, DrawsTheApplicationsImGuiWindow) {
  ProbeApp app("A", journal);
  // Pixels are sampled at update 5, so earlier frames have already shown the ImGui window.
  app.closeAfterUpdates = 6;
  app.onImgui = [](int) {
    ImGui::SetNextWindowPos(ImVec2(20, 20));
    ImGui::SetNextWindowSize(ImVec2(120, 80));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(1, 0, 0, 1));
    ImGui::Begin("Probe");
    ImGui::TextUnformatted("drawn");
    ImGui::End();
    ImGui::PopStyleColor();
  };
  std::array<int, 3> inside{}, outside{};
  app.onUpdate = [&](int update) {
    if (update != 5) return;
    // (80, 90) lies inside the window spanning 20 to 140 by 20 to 100, and (250, 200) lies outside
    // it on the black clear.
    inside = screenPixel(app.props.title, 80, 90);
    outside = screenPixel(app.props.title, 250, 200);
  };
  run({&app});
  EXPECT_EQ(inside, (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(outside, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(EngineRunTest, OffscreenFramebufferIsShownInItsWindowAndItsColourClearsTheWindow) {
  ProbeApp app("A", journal);
  app.props.useFramebuffer = true;
  app.props.clearColor[0] = 0.2f;
  app.props.clearColor[1] = 0.4f;
  app.props.clearColor[2] = 0.6f;
  app.closeAfterUpdates = 6;
  std::array<GLfloat, 4> secondFrameClear{};
  std::array<int, 3> picture{};
  app.onUpdate = [&](int update) {
    // By the second frame, the clear colour in use is the application's, with alpha 1.
    if (update == 2) glGetFloatv(GL_COLOR_CLEAR_VALUE, secondFrameClear.data());
    if (update == 5) picture = screenPixel(app.props.title, 160, 150);
  };
  run({&app});
  EXPECT_EQ(secondFrameClear, (std::array<GLfloat, 4>{0.2f, 0.4f, 0.6f, 1.0f}));
  // The channels should be 0.2, 0.4 and 0.6 of 255, that is 51, 102 and 153, allowing 2 for
  // rounding.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(picture[i], 51 * (i + 1), 2) << i;
}

TEST_F(EngineRunTest, PendingAppSwitchesBetweenFrames) {
  ProbeApp a("A", journal), b("B", journal);
  // A never closes by itself, so only the switch ends it.
  a.closeAfterUpdates = -1;
  a.onUpdate = [&](int update) {
    // Set during frame 2's update, the switch waits until that frame's render and imgui are done,
    // then shuts A down and starts B.
    if (update == 2) engine.pendingApp = 1;
  };
  b.closeAfterUpdates = 2;
  run({&a, &b});
  // The properties call appears only once, for the first application.
  EXPECT_EQ(journal, (std::vector<std::string>{"A properties", "A init", "A update", "A render", "A imgui",
                                               "A update", "A render", "A imgui", "A shutdown", "B init",
                                               "B update", "B render", "B imgui", "B update", "B render",
                                               "B imgui", "B shutdown"}));
  // The request is cleared once it has been carried out.
  EXPECT_EQ(engine.pendingApp, -1);
}

TEST_F(EngineRunTest, SwitchToAMissingApplicationIsLoggedAndIgnored) {
  ProbeApp a("A", journal);
  // 7 is past the end, -5 is negative and 1 is the null entry set below.
  const int badIndexes[] = {7, -5, 1};
  a.closeAfterUpdates = 4;
  std::vector<int> pendingAfterSwitch;
  a.onUpdate = [&](int update) {
    // From update 2 on, this records whether the previous frame's bad request was cleared.
    if (update > 1) pendingAfterSwitch.push_back(engine.pendingApp);
    // Updates 1 to 3 request badIndexes[0] to badIndexes[2].
    if (update <= 3) engine.pendingApp = badIndexes[update - 1];
  };
  engine.apps = {&a, nullptr};
  engine.run();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A init"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A shutdown"), 1);
  EXPECT_EQ(a.updates, 4);
  EXPECT_EQ(pendingAfterSwitch, (std::vector<int>{-1, -1, -1}));
  for (int index : badIndexes)
    EXPECT_TRUE(logHas("Ignored a switch to application " + std::to_string(index))) << index;
}

TEST_F(EngineRunTest, RunDuringARunReturnsAtOnceAndChangesNothing) {
  ProbeApp a("A", journal);
  bool returned = false;
  a.onUpdate = [&](int update) {
    if (update != 1) return;
    size_t calls = journal.size();
    const bool ran = engine.run();
    // The nested call must return false, note nothing and leave A current.
    returned = !ran && journal.size() == calls && engine.currentApp == &a;
  };
  run({&a});
  EXPECT_TRUE(returned);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A init"), 1);
}

TEST_F(EngineRunTest, CommandsLeftInTheQueueAreDeletedWithoutRunning) {
  ProbeApp a("A", journal);
  a.closeAfterUpdates = 2;
  // Submitted after the frame's flush: discarded by the next frame's start, or by the end of the run.
  a.onImgui = [&](int) { engine.renderManager.submit(std::make_unique<TracedCommand>(journal)); };
  run({&a});
  EXPECT_EQ(journal, (std::vector<std::string>{"A properties", "A init", "A update", "A render", "A imgui",
                                               "command deleted", "A update", "A render", "A imgui",
                                               "A shutdown", "command deleted"}));
  // Nothing is left queued once the run ends.
  EXPECT_TRUE(engine.renderManager.commands.empty());
}

TEST_F(EngineRunTest, FontTableKeepsTheFirstFontOfANameAndNullForUnusableFiles) {
  writeFile("broken.ttf", "not a font");
  ProbeApp a("A", journal);
  // Paths pair with names by index. "main" is given twice, and two of the files cannot be loaded.
  a.props.fontPaths = {kMonoFont, "missing.ttf", kSansFont, "broken.ttf"};
  a.props.fontNames = {"main", "missing", "main", "broken"};
  ImFont* main = nullptr;
  std::string mainSource;
  bool smileyInMain = false, cyrillicInMain = false;
  bool missingIsNull = false, brokenIsNull = false, unknownIsNull = false;
  size_t tableSize = 0;
  int atlasFonts = 0;
  a.onInit = [&] {
    main = engine.getFont("main");
    if (main) {
      // The atlas entry must come from the first file named "main", not the second.
      mainSource = main->ConfigData->Name;
      // Glyphs outside the basic Latin range must be present in the loaded font.
      smileyInMain = main->FindGlyphNoFallback(0x263A) != nullptr;
      cyrillicInMain = main->FindGlyphNoFallback(0x0416) != nullptr;
    }
    missingIsNull = engine.getFont("missing") == nullptr;
    brokenIsNull = engine.getFont("broken") == nullptr;
    unknownIsNull = engine.getFont("never loaded") == nullptr;
    // Three names: "main" once, plus null entries for "missing" and "broken".
    tableSize = engine.window->fonts.size();
    // The second "main" file still reaches the atlas, though the table keeps the first.
    atlasFonts = ImGui::GetIO().Fonts->Fonts.Size;
  };
  // Pushing a missing font is the default font; both draw.
  a.onImgui = [&](int) {
    ImGui::Begin("Fonts");
    ImGui::PushFont(engine.getFont("main"));
    ImGui::TextUnformatted("main \xE2\x98\xBA");
    ImGui::PopFont();
    ImGui::PushFont(engine.getFont("missing"));
    ImGui::TextUnformatted("default");
    ImGui::PopFont();
    ImGui::End();
  };
  run({&a});
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(mainSource.rfind("DejaVuSansMono.ttf", 0), 0u) << mainSource;
  EXPECT_TRUE(smileyInMain);
  EXPECT_TRUE(cyrillicInMain);
  EXPECT_TRUE(missingIsNull);
  EXPECT_TRUE(brokenIsNull);
  EXPECT_TRUE(unknownIsNull);
  EXPECT_EQ(tableSize, 3u);
  EXPECT_EQ(atlasFonts, 3) << "the default font and both readable files";
  EXPECT_EQ(a.updates, 3);
  EXPECT_TRUE(logHas("Could not load font file 'missing.ttf'"));
  EXPECT_TRUE(logHas("Could not load font file 'broken.ttf'"));
}

TEST_F(EngineRunTest, FontFilesWithoutANameAreNotLoaded) {
  ProbeApp a("A", journal);
  a.props.fontPaths = {kMonoFont, kSansFont};
  // The second path has no name, so only the first file is loaded.
  a.props.fontNames = {"only"};
  size_t tableSize = 0;
  int atlasFonts = 0;
  a.onInit = [&] {
    tableSize = engine.window->fonts.size();
    atlasFonts = ImGui::GetIO().Fonts->Fonts.Size;
  };
  run({&a});
  // One named entry, and the atlas holds only the default font besides it.
  EXPECT_EQ(tableSize, 1u);
  EXPECT_EQ(atlasFonts, 2) << "the default font and the named one";
  EXPECT_NE(engine.getFont("only"), nullptr);
  EXPECT_TRUE(logHas("Font files without a name are not loaded."));
}

}  // namespace
