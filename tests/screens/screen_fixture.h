#pragma once
// A Caves application and a headless Dear ImGui context, for tests that declare a screen and read
// back what it drew.
#include <memory>
#include <string>
#include <vector>

#include "tests/caves_fixture.h"
#include "tests/screens/headless_imgui.h"

namespace caves_test {

class ScreenTest : public CavesTest {
 protected:
  void SetUp() override {
    CavesTest::SetUp();
    gui = std::make_unique<HeadlessImGui>(sourceRoot(), ImVec2(2400, 2400));
  }
  void TearDown() override {
    gui.reset();
    CavesTest::TearDown();
  }

  // The glyphs of `window` drawn in the font of that name.
  std::vector<DrawnGlyph> glyphsIn(const std::string& window, const std::string& fontName) const {
    std::vector<DrawnGlyph> found;
    for (const DrawnGlyph& glyph : gui->glyphs(window))
      if (glyph.font == gui->font(fontName)) found.push_back(glyph);
    return found;
  }

  static int count(const std::vector<DrawnGlyph>& glyphs, const std::string& text) {
    int n = 0;
    for (const DrawnGlyph& glyph : glyphs) n += glyph.text == text;
    return n;
  }

  std::unique_ptr<HeadlessImGui> gui;
};

}  // namespace caves_test
