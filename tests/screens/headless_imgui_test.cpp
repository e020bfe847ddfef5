/*
 * Checks the headless context on a small window. Glyphs drawn in the engine's "mobs" font in red
 * come back with that font, that colour and a place inside the window. A click on a label presses
 * only the button under it, once, and a label that was never drawn is not clicked.
 */
#include "tests/screens/headless_imgui.h"

#include <gtest/gtest.h>

#include "vestrel/vestrel.h"

namespace {

using caves_test::HeadlessImGui;

TEST(HeadlessImGuiTest, ReadsBackGlyphsWithTheirFontColourAndPlace) {
  HeadlessImGui gui(caves_test::sourceRoot());
  ImFont* mobs = vestrel::Engine::instance().getFont("mobs");
  ASSERT_NE(mobs, nullptr);
  gui.frames(2, [&] {
    ImGui::SetNextWindowPos(ImVec2(100, 50));
    ImGui::Begin("Probe");
    ImGui::PushFont(mobs);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0, 0, 1));
    ImGui::TextUnformatted("B%");
    ImGui::PopStyleColor();
    ImGui::PopFont();
    ImGui::End();
  });
  std::vector<caves_test::DrawnGlyph> glyphs = gui.glyphs("Probe");
  std::string text;
  for (const auto& glyph : glyphs) text += glyph.text;
  EXPECT_NE(text.find("B%"), std::string::npos) << text;
  ImVec2 at;
  ASSERT_TRUE(gui.findText("Probe", "B%", at));
  // Text starts right of and below the window corner set at (100, 50).
  EXPECT_GT(at.x, 100.0f);
  EXPECT_GT(at.y, 50.0f);
  for (const auto& glyph : glyphs)
    if (glyph.text == "B") {
      EXPECT_EQ(glyph.font, mobs);
      // IM_COL32(255, 0, 0, 255) is the packed form of the pushed colour (1, 0, 0, 1).
      EXPECT_EQ(glyph.color, IM_COL32(255, 0, 0, 255));
    }
}

TEST(HeadlessImGuiTest, ClickingALabelPressesItsButtonOnce) {
  HeadlessImGui gui(caves_test::sourceRoot());
  int presses = 0;
  auto declare = [&] {
    ImGui::Begin("Buttons");
    // A press on the wrong button adds 100, so it cannot pass as the single expected press.
    if (ImGui::Button("Other")) presses += 100;
    if (ImGui::Button("Press me")) ++presses;
    ImGui::End();
  };
  gui.frames(2, declare);
  ASSERT_TRUE(gui.clickText("Buttons", "Press me", declare));
  EXPECT_EQ(presses, 1);
  // "Absent" is never drawn, so no run of glyphs spells it.
  EXPECT_FALSE(gui.clickText("Buttons", "Absent", declare));
}

}  // namespace
