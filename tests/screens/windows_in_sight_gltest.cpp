// Open windows stay in sight in the real window, with the shipped layout and the game's fonts,
// driven by the pointer as a player drives them (xdotool): windows used together show each
// other's buttons, crafting stays the front window when another window is clicked, the action log
// shows its newest of sixteen lines, and the console and the settings, left open across a death
// and "Start" and across "Continue Game", are the top window at their buttons.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/caves.h"
#include "game/console.h"
#include "game/rules/action_log.h"
#include "game/rules/creatures.h"
#include "game/save_game.h"
#include "tests/screens/full_screen_state.h"
#include "tests/screens/headless_imgui.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

namespace fs = std::filesystem;

// A frame count after which a step that waits is given up: frames, not seconds, so that a loaded
// machine only takes longer.
constexpr int kPatience = 3000;

// A button, or a line of a list, found by its caption in the window that owns it.
struct Button {
  std::string window;
  std::string caption;
};

bool noKey(int) { return false; }

class WindowsInSightApp : public vestrel::App {
 public:
  vestrel::WindowProperties getWindowProperties() override { return Caves::windowProperties(); }

  void init() override {
    caves.init();
    caves.map->setup(1234, 5678);
    Chunk& chunk = *caves.map->getCurrentChunk();
    chunk.mobs.clear();
    caves_test::fillGameScreen(caves, chunk);
    refreshOccupancy(chunk);
    caves_test::useCanteen(caves);
    caves.world.hour = 12.0f;
    caves.selectedRecipe = "CAMPFIRE";
    consoleInput[0] = '\0';
    glfwFocusWindow(vestrel::Engine::instance().window->glfwWindow);
    script();
  }

  void update() override {
    if (current >= steps.size()) {
      glfwSetWindowShouldClose(vestrel::Engine::instance().window->glfwWindow, 1);
      return;
    }
    if (!reader) reader = std::make_unique<caves_test::GlyphReader>();
    if (steps[current].done()) {
      ++current;
      waited = 0;
    } else if (++waited > kPatience) {
      failures.push_back(steps[current].name + ": never happened");
      current = steps.size();
    }
  }

  void imguiRender() override {
    caves.imguiRender();
    if (beforeEnd) {
      beforeEnd();
      beforeEnd = nullptr;
    }
  }

  Caves caves;
  std::vector<std::string> failures;
  std::vector<std::string> checked;  // what was found on top, for the report

 private:
  struct Step {
    std::string name;
    std::function<bool()> done;  // called once a frame until it returns true
  };

  void step(const std::string& name, std::function<bool()> done) { steps.push_back({name, std::move(done)}); }
  void act(const std::string& name, std::function<void()> action) {
    step(name, [action] {
      action();
      return true;
    });
  }
  void frames(int count) {
    auto left = std::make_shared<int>(count);
    step("frames", [left] { return --*left <= 0; });
  }
  void until(const std::string& name, std::function<bool()> condition) { step(name, std::move(condition)); }

  // Where the caption is drawn in the window or one of its child windows (a list box).
  bool find(const Button& button, ImVec2& at) const {
    if (reader->findText(button.window, button.caption, at)) return true;
    ImGuiWindow* window = ImGui::FindWindowByName(button.window.c_str());
    if (!window) return false;
    for (ImGuiWindow* child : window->DC.ChildWindows)
      if (reader->findText(child->Name, button.caption, at)) return true;
    return false;
  }

  static void pointer(ImVec2 at, const char* then = "") {
    int x = 0;
    int y = 0;
    glfwGetWindowPos(vestrel::Engine::instance().window->glfwWindow, &x, &y);
    const std::string command = "xdotool mousemove --sync " + std::to_string(x + static_cast<int>(at.x)) + " " +
                                std::to_string(y + static_cast<int>(at.y)) + " " + then;
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
  }

  static bool pointerIsAt(ImVec2 at) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    return std::fabs(mouse.x - std::floor(at.x)) < 1.5f && std::fabs(mouse.y - std::floor(at.y)) < 1.5f;
  }

  // A click on the caption, as a player clicks.
  void click(const Button& button) {
    act("click " + button.caption, [this, button] {
      ImVec2 at;
      if (!find(button, at)) {
        failures.push_back("not drawn: " + button.window + ": " + button.caption);
        return;
      }
      pointer(ImVec2(at.x + 4.0f, at.y + 6.0f), "click 1");
    });
  }

  // The pointer on each caption, at its start and at its end, finds the caption's window on top.
  void expectOnTop(const std::string& when, const std::vector<Button>& buttons) {
    struct Probe {
      std::string what;
      std::string window;
      ImVec2 at;
    };
    auto probes = std::make_shared<std::vector<Probe>>();
    auto next = std::make_shared<size_t>(0);
    auto settled = std::make_shared<int>(-1);
    frames(5);
    step(when, [this, when, buttons, probes, next, settled] {
      if (probes->empty()) {
        for (const Button& button : buttons) {
          ImVec2 at;
          if (!find(button, at)) {
            failures.push_back(when + ": not drawn: " + button.window + ": " + button.caption);
            continue;
          }
          const float width = 8.0f * static_cast<float>(button.caption.size());
          for (float dx : {3.0f, width - 4.0f})
            probes->push_back({button.window + ": " + button.caption, button.window, ImVec2(at.x + dx, at.y + 6.0f)});
        }
        if (probes->empty()) return true;
      }
      const Probe& probe = (*probes)[*next];
      if (*settled < 0) {
        pointer(probe.at);
        *settled = 0;
        return false;
      }
      if (!pointerIsAt(probe.at) || ++*settled < 2) return false;
      ImGuiWindow* hovered = ImGui::GetCurrentContext()->HoveredWindow;
      const std::string under = hovered ? hovered->RootWindow->Name : "nothing";
      checked.push_back(when + ": " + probe.what + " under " + under);
      if (under != probe.window) failures.push_back(when + ": " + probe.what + " is covered by " + under);
      *settled = -1;
      return ++*next == probes->size();
    });
  }

  void open(std::initializer_list<bool Caves::*> flags, bool value) {
    std::vector<bool Caves::*> list(flags);
    act("open or close", [this, list, value] {
      for (bool Caves::*flag : list) caves.*flag = value;
    });
    frames(5);
  }

  void script() {
    until("the window has the focus",
          [] { return glfwGetWindowAttrib(vestrel::Engine::instance().window->glfwWindow, GLFW_FOCUSED) != 0; });
    frames(10);
    const Button saveGame{"Settings", "Save Game"};
    const Button freeView{"Settings", "Free View Enabled (Experimental)"};
    const Button consoleField{"Console", "enter commands"};
    const Button inventoryLine{"Inventory", "Canteen"};
    const Button lastInventoryLine{"Inventory", "Campfire"};
    const Button closeCrafting{"Crafting", "Close Crafting Window"};
    const Button craftItem{"Crafting", "Craft Item"};

    // Windows used together.
    open({&Caves::debugOpen, &Caves::equipmentOpen}, false);
    open({&Caves::settingsOpen, &Caves::consoleOpen}, true);
    expectOnTop("settings with the console", {saveGame, freeView, consoleField});
    open({&Caves::consoleOpen}, false);
    open({&Caves::debugOpen}, true);
    expectOnTop("settings with the debug window",
                {saveGame, freeView, {"Debug Window", "Change Tickrate"}, {"Debug Window", "New Tickrate"}});
    open({&Caves::settingsOpen, &Caves::debugOpen}, false);
    open({&Caves::equipmentOpen}, true);
    expectOnTop("equipment with the inventory and the item in hand",
                {{"Equipment", "Unequip Hat"}, {"Equipment", "Unequip Weapon"}, inventoryLine, lastInventoryLine,
                 {"Current Item", "Use"}, {"Current Item", "Equip"}, {"Current Item", "Body (Self)"}});
    open({&Caves::equipmentOpen}, false);
    open({&Caves::craftingOpen}, true);
    expectOnTop("crafting with the inventory", {craftItem, closeCrafting, inventoryLine, lastInventoryLine});

    // The settings, dragged over the crafting window's place, are clicked: crafting stays in front.
    open({&Caves::settingsOpen}, true);
    auto home = std::make_shared<ImVec2>();
    auto above = std::make_shared<ImVec2>();
    act("the settings over the crafting window", [this, home, above] {
      *home = ImGui::FindWindowByName("Settings")->Pos;
      const ImVec2 crafting = ImGui::FindWindowByName("Crafting")->Pos;
      *above = ImVec2(crafting.x, crafting.y - 24.0f);
      beforeEnd = [above] { ImGui::SetWindowPos("Settings", *above); };
    });
    frames(5);
    act("click the settings", [above] { pointer(ImVec2(above->x + 40.0f, above->y + 8.0f), "click 1"); });
    until("the settings have the focus", [] {
      const ImGuiWindow* focused = ImGui::GetCurrentContext()->NavWindow;
      return focused && std::string(focused->Name) == "Settings";
    });
    expectOnTop("crafting after a click on the settings", {craftItem, closeCrafting});
    act("the settings back", [this, home] { beforeEnd = [home] { ImGui::SetWindowPos("Settings", *home); }; });
    open({&Caves::craftingOpen, &Caves::settingsOpen}, false);

    // Sixteen messages of two lines each.
    act("sixteen messages", [this] {
      for (int i = 1; i <= 16; ++i)
        pushMessage(caves.world.actionLog, "Message " + std::to_string(i) + ": you collect an item off the ground.");
    });
    frames(5);
    act("the newest message in sight", [this] {
      const ImGuiWindow* log = ImGui::FindWindowByName("Action Log");
      ImVec2 at;
      if (!log || !reader->findText("Action Log", "Message 16:", at))
        failures.push_back("the newest message is not drawn: " + reader->drawnText("Action Log"));
      else if (at.y < log->InnerClipRect.Min.y || at.y + 16.0f > log->InnerClipRect.Max.y)
        failures.push_back("the newest message at " + std::to_string(at.y) + " is outside the action log");
    });

    // The console and the settings left open across a death and "Start".
    open({&Caves::consoleOpen, &Caves::settingsOpen}, true);
    act("a death", [this] {
      caves.player->health = 0.0f;
      caves.applyFrame(noKey);
      caves.characterCreation = true;
    });
    frames(10);
    click({"Create your Character", "Start"});
    until("\"Start\" begins play", [this] { return caves.gameState == GameState::Playing; });
    expectOnTop("after a death and \"Start\"", {consoleField, saveGame});

    // And across "Continue Game".
    act("a save, then a death", [this] {
      if (!saveWorld(caves.world, {caves.ySep, caves.xDist, caves.yDist, caves.sfxSound, caves.musicSound}).get())
        failures.push_back("the game was not saved");
      caves.player->health = 0.0f;
      caves.applyFrame(noKey);
    });
    frames(10);
    click({"Menu", "Continue Game"});
    until("\"Continue Game\" resumes play", [this] { return caves.gameState == GameState::Playing; });
    expectOnTop("after \"Continue Game\"", {consoleField, saveGame});
  }

  std::vector<Step> steps;
  size_t current = 0;
  int waited = 0;
  std::unique_ptr<caves_test::GlyphReader> reader;
  std::function<void()> beforeEnd;  // runs once at the end of the next frame's windows
};

class WindowsInSightTest : public caves_test::TempDirTest {};

TEST_F(WindowsInSightTest, OpenWindowsStayInSightInTheRealWindow) {
  caves_test::installGameFiles();

  static WindowsInSightApp* app = new WindowsInSightApp();  // the engine never lets go of its application
  vestrel::Engine& engine = vestrel::Engine::instance();
  engine.apps = {app};
  engine.run();

  EXPECT_TRUE(app->failures.empty()) << ::testing::PrintToString(app->failures);
  EXPECT_GT(app->checked.size(), 30u) << ::testing::PrintToString(app->checked);
}

}  // namespace
