#pragma once
// The game's windows driven through Dear ImGui with no window: an application over the hands
// fixture's world, each window pinned to a place of its own so that clicks land where a player
// would click, and helpers that find drawn texts and click them with the mouse.
#include <imgui.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/caves.h"
#include "tests/rules/hands_fixture.h"
#include "tests/screens/headless_imgui.h"

namespace caves_test {

// A window to declare each frame, at a fixed place and size.
struct PlacedWindow {
  std::function<void(Caves&)> draw;
  ImVec2 pos;
  ImVec2 size;
};

class WindowsTest : public HandsTest {
 public:
  void SetUp() override {
    HandsTest::SetUp();
    gui = std::make_unique<HeadlessImGui>(sourceRoot());
  }
  void TearDown() override {
    gui.reset();
    HandsTest::TearDown();
  }
  World& world() override { return caves.world; }

  // One frame of every placed window.
  void show() { gui->frame([this] { declare(); }); }

  // The texts drawn in the window and its child windows (list boxes), blanks left out.
  std::string textOf(const std::string& window) const {
    std::string joined;
    for (const DrawnGlyph& glyph : glyphsOf(window))
      if (glyph.text != " ") joined += glyph.text;
    return joined;
  }

  // Where the n-th (from 0) drawn run of `text` (blanks ignored) starts in the window.
  bool findNth(const std::string& window, const std::string& text, int n, ImVec2& at) const {
    const std::vector<DrawnGlyph> drawn = glyphsOf(window);
    std::string wanted;
    for (char c : text)
      if (c != ' ' && c != '\n') wanted += c;
    std::string joined;
    std::vector<size_t> glyphAt;
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i].text == " ") continue;
      joined += drawn[i].text;
      glyphAt.resize(joined.size(), i);
    }
    size_t start = joined.find(wanted);
    for (int skipped = 0; skipped < n && start != std::string::npos; ++skipped)
      start = joined.find(wanted, start + 1);
    if (wanted.empty() || start == std::string::npos) return false;
    at = drawn[glyphAt[start]].pos;
    return true;
  }

  // Shows a frame, then presses and releases the mouse on the n-th run of `text` in the window.
  bool click(const std::string& window, const std::string& text, int n = 0) {
    show();
    ImVec2 at;
    if (!findNth(window, text, n, at)) {
      ADD_FAILURE() << "'" << text << "' is not drawn in " << window << ": " << textOf(window);
      return false;
    }
    clickAt(ImVec2(at.x + 2.0f, at.y + 4.0f));
    return true;
  }

  // Presses and releases the mouse at a point of the screen, across frames.
  void clickAt(ImVec2 pos) {
    gui->clickAt(pos, [this] { declare(); });
  }

  bool shows(const std::string& window, const std::string& text) {
    show();
    ImVec2 at;
    return findNth(window, text, 0, at);
  }

  void carry(const std::string& id, int32_t count) { caves.world.inventory.addItems(id, count); }

  // Selects the stack whose inventory line reads `label`, with the mouse.
  bool select(const std::string& label) { return click("Inventory", label); }

  std::string lastMessage() const {
    return caves.world.actionLog.empty() ? "" : caves.world.actionLog.back();
  }

  Caves caves;
  std::unique_ptr<HeadlessImGui> gui;
  std::vector<PlacedWindow> windows;

 private:
  std::vector<DrawnGlyph> glyphsOf(const std::string& window) const {
    std::vector<DrawnGlyph> found;
    for (const DrawnGlyph& glyph : gui->glyphs())
      if (glyph.window == window || glyph.window.rfind(window + "/", 0) == 0) found.push_back(glyph);
    return found;
  }

  void declare() {
    for (const PlacedWindow& placed : windows) {
      ImGui::SetNextWindowPos(placed.pos, ImGuiCond_Always);
      ImGui::SetNextWindowSize(placed.size, ImGuiCond_Always);
      placed.draw(caves);
    }
  }
};

}  // namespace caves_test
