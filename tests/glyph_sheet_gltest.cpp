// The glyph sheet: every tile glyph, item sprite and creature letter drawn in its font and colour,
// as the map shows them, beside a small sample map. The test checks that each picture shows in
// its colour; tools/make_glyph_sheet.sh keeps the screenshot as docs/glyphs.png.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data/item.h"
#include "game/data/item_loader.h"
#include "game/data/tile.h"
#include "game/data/tile_glyphs.h"
#include "game/data/tile_loader.h"
#include "tests/test_support.h"
#include "vestrel/vestrel.h"

namespace {

using caves_test::sourcePath;

constexpr const char* kTitle = "Glyph sheet";
constexpr int kWidth = 1340;
constexpr int kHeight = 720;
const ImVec4 kBackground = {0.0f, 0.15f, 0.0f, 1.0f};  // the map by day in grassland
const ImVec4 kWater = {0.0f, 0.6f, 1.0f, 1.0f};
const ImVec4 kRed = {1.0f, 0.0f, 0.0f, 1.0f};
const ImVec4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
const ImVec4 kPlayer = {0.35f, 0.55f, 1.0f, 1.0f};  // a clothes colour from character creation

// Glyphs in the map view: a cell is one advance plus the item spacing wide and one line plus
// spacing, less the default row pull-up of 2 pixels, high.
constexpr float kRowPitch = 16.0f + 4.0f - 2.0f;

// The tall tiles and the letter the map view draws above each base.
const std::map<int, std::string> kTallTops = {{11, "G"}, {12, "J"}, {18, "Y"}};

// One picture on the sheet: what to draw, where and in which colour.
struct Card {
  std::string font;  // "main", "items" or "mobs"
  std::string glyph;
  std::string top;  // the top of a tall object, drawn one row above; empty for others
  ImVec4 color;
  std::string label;
};

// A drawn picture and the screen box it must show its colour in.
struct DrawnGlyph {
  std::string label;
  ImVec2 min, max;
  ImVec4 color;
};

ImU32 toU32(const ImVec4& c) { return ImGui::ColorConvertFloat4ToU32(c); }

ImVec4 toVec4(const Rgb& c) { return {c[0], c[1], c[2], 1.0f}; }

// "TILE_MOVER_UP" as "Mover up".
std::string readableTileName(std::string name) {
  if (name.rfind("TILE_", 0) == 0) name = name.substr(5);
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '_') name[i] = ' ';
    else if (i > 0) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  }
  return name;
}

class GlyphSheetApp : public vestrel::App {
 public:
  vestrel::WindowProperties getWindowProperties() override {
    vestrel::WindowProperties props;
    // The game's fonts, in the game's order and under the game's names.
    props.fontPaths = {sourcePath("dat/fonts/symbolic/symbolic_cattail_extended.ttf"),
                       sourcePath("dat/fonts/symbolic/symbolic_items_extended.ttf"),
                       sourcePath("dat/fonts/VGA437.ttf"),
                       sourcePath("dat/fonts/symbolic/symbolic_mobs_extended.ttf")};
    props.fontNames = {"main", "items", "ui", "mobs"};
    props.title = kTitle;
    props.width = kWidth;
    props.height = kHeight;
    return props;
  }

  void init() override {
    loadTiles();
    loadItems(itemSprites);
    loadTileGlyphs(tileGlyphs);
    makeCards();
  }

  void update() override {
    ++frames;
    if (frames == 5) {
      screenshotTaken = std::system((std::string("import -window '") + kTitle + "' sheet.png").c_str()) == 0;
      glfwSetWindowShouldClose(vestrel::Engine::instance().window->glfwWindow, 1);
    }
  }

  void imguiRender() override {
    drawn.clear();
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({float(kWidth), float(kHeight)});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, kBackground);
    ImGui::Begin(kTitle, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    float y = 6.0f;
    y = drawSection(draw, "Tiles: font \"main\"", tallCards, y, 78.0f);
    y = drawSection(draw, nullptr, tileCards, y, 40.0f);
    y = drawSection(draw, "Items: font \"items\"", itemCards, y, 40.0f);
    drawSection(draw, "Creatures and the player: font \"mobs\"", mobCards, y, 40.0f);
    drawSampleMap(draw, {1012.0f, 30.0f});
    ImGui::End();
    ImGui::PopStyleColor();
  }

  std::vector<DrawnGlyph> drawn;
  bool screenshotTaken = false;
  std::vector<Card> tallCards, tileCards, itemCards, mobCards;

 private:
  void makeCards() {
    for (const auto& [id, glyph] : tileGlyphs) {
      const std::string name = tileNamesById[id];
      Card card{"main", glyph, "", toVec4(tileRegistry[name].color), readableTileName(name)};
      auto top = kTallTops.find(id);
      if (top != kTallTops.end()) {
        card.top = top->second;
        tallCards.push_back(card);
      } else {
        tileCards.push_back(card);
      }
    }
    tileCards.push_back({"main", "?", "", kWater, "Water"});
    tileCards.push_back({"main", "?", "", {0.55f, 0.55f, 0.55f, 1.0f}, "Rain drop"});
    tileCards.push_back({"main", "a", "", kWater, "Splash"});
    tileCards.push_back({"main", "!", "", kRed, "Alarm, no tile"});
    for (const auto& [id, sprite] : itemSprites) {
      itemCards.push_back({"items", sprite, "", toVec4(itemColors[id]), itemRegistry[id].name});
    }
    itemCards.push_back({"items", "!", "", kRed, "No sprite"});
    mobCards = {{"mobs", "A", "", kPlayer, "Player"},         {"mobs", "B", "", {0, 1, 0, 1}, "Zombie"},
                {"mobs", "C", "", kWhite, "Human"},           {"mobs", "D", "", kWhite, "Chicken"},
                {"mobs", "F", "", {0, 0.7f, 0, 1}, "Frog"},   {"mobs", "G", "", kWhite, "Cat"},
                {"mobs", "a", "", kWhite, "Bull"},            {"mobs", "B", "", kRed, "Dead creature"}};
  }

  // Cards in rows of five, each with the picture at twice and at map size and its name.
  float drawSection(ImDrawList* draw, const char* heading, const std::vector<Card>& cards, float y,
                    float cardHeight) {
    ImFont* ui = vestrel::Engine::instance().getFont("ui");
    if (heading) {
      draw->AddText(ui, 16.0f, {10.0f, y}, toU32(kWhite), heading);
      y += 22.0f;
    }
    constexpr int kColumns = 5;
    constexpr float kCardWidth = 200.0f;
    for (size_t i = 0; i < cards.size(); ++i) {
      const Card& card = cards[i];
      const ImVec2 at = {10.0f + float(i % kColumns) * kCardWidth, y + float(i / kColumns) * cardHeight};
      ImFont* font = vestrel::Engine::instance().getFont(card.font);
      const float glyphTop = at.y + cardHeight - 38.0f;
      if (!card.top.empty()) {
        const ImU32 color = toU32(card.color);
        draw->AddText(font, 32.0f, {at.x, glyphTop - 2 * kRowPitch}, color, card.top.c_str());
        draw->AddText(font, 16.0f, {at.x + 44.0f, glyphTop + 16.0f - kRowPitch}, color, card.top.c_str());
      }
      draw->AddText(font, 32.0f, {at.x, glyphTop}, toU32(card.color), card.glyph.c_str());
      draw->AddText(font, 16.0f, {at.x + 44.0f, glyphTop + 16.0f}, toU32(card.color), card.glyph.c_str());
      draw->AddText(ui, 12.0f, {at.x + 68.0f, glyphTop + 10.0f}, toU32(kWhite), card.label.c_str(), nullptr,
                    kCardWidth - 72.0f);
      drawn.push_back({card.label, {at.x, glyphTop}, {at.x + 40.0f, glyphTop + 36.0f}, card.color});
    }
    return y + float((cards.size() + kColumns - 1) / kColumns) * cardHeight + 6.0f;
  }

  // A small world at map size, drawn cell by cell as the map view lays it out: tiles, with the tops
  // of tall objects one row above their bases, then the items and the creatures over them.
  void drawSampleMap(ImDrawList* draw, ImVec2 origin) {
    static const char* const kRows[] = {
        "..,,....T.....ssssss", ".T..T.......ssYsss~~", "...,,..T..i..sss~~~~",
        "..T...,,......s~~~~~", ".....,,..c.c.~~~~~~~", "..i......c..~~~~~~..",
        "...,,.....mmm~~~~...", ".T....T..mmmc~~.....", ".....,,,....m...T...",
        "..T..,,,..........T.", "....................", "####################",
        "#ffffff#ffff*ffffff#", "#ff>>>>vfffff#fff*f#", "#fffffvfffffff##fff#",
        "#f**ffv<<<<fffffff##", "#fffff##ffffff^fff*#", "####################",
    };
    static const std::map<char, int> kLegend = {{'.', 1},  {',', 2},  {'s', 3},  {'#', 6},   {'m', 7},
                                                {'T', 11}, {'c', 12}, {'f', 13}, {'*', 14},  {'i', 15},
                                                {'Y', 18}, {'^', 100}, {'v', 101}, {'<', 102}, {'>', 103}};
    struct Thing { int row, column; std::string font, glyph; ImVec4 color; };
    std::vector<Thing> things = {
        {3, 4, "items", itemSprites["STICK"], toVec4(itemColors["STICK"])},
        {5, 16, "items", itemSprites["LILYPAD"], toVec4(itemColors["LILYPAD"])},
        {8, 8, "items", itemSprites["CAMPFIRE"], toVec4(itemColors["CAMPFIRE"])},
        {9, 9, "items", itemSprites["CHEST"], toVec4(itemColors["CHEST"])},
        {2, 16, "items", itemSprites["ROCK"], toVec4(itemColors["ROCK"])},
        {13, 5, "items", itemSprites["CRYSTAL"], toVec4(itemColors["CRYSTAL"])},
        {15, 9, "items", itemSprites["SCRAP"], toVec4(itemColors["SCRAP"])},
        {7, 9, "mobs", "A", kPlayer},
        {3, 12, "mobs", "D", kWhite},
        {8, 2, "mobs", "a", kWhite},
        {6, 15, "mobs", "F", {0, 0.7f, 0, 1}},
        {10, 14, "mobs", "G", kWhite},
        {14, 16, "mobs", "B", {0, 1, 0, 1}},
        {16, 3, "mobs", "C", kWhite},
    };
    ImFont* main = vestrel::Engine::instance().getFont("main");
    const float pitchX = main->CalcTextSizeA(16.0f, 1000.0f, 0.0f, "M").x + ImGui::GetStyle().ItemSpacing.x;
    const int rows = int(sizeof(kRows) / sizeof(kRows[0]));
    ImFont* ui = vestrel::Engine::instance().getFont("ui");
    draw->AddText(ui, 16.0f, {origin.x, origin.y - 24.0f}, toU32(kWhite), "At map size");
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; kRows[row][column]; ++column) {
        const ImVec2 at = {origin.x + float(column) * pitchX, origin.y + float(row) * kRowPitch};
        std::string glyph = "?";
        ImVec4 color = kWater;
        const char below = row + 1 < rows ? kRows[row + 1][column] : ' ';
        const char here = kRows[row][column];
        auto tall = kLegend.count(below) ? kTallTops.find(kLegend.at(below)) : kTallTops.end();
        if (tall != kTallTops.end()) {
          glyph = tall->second;
          color = toVec4(tileRegistry[tileNamesById[tall->first]].color);
        } else if (here != '~') {
          const int id = kLegend.at(here);
          glyph = tileGlyphs[id];
          color = toVec4(tileRegistry[tileNamesById[id]].color);
        }
        draw->AddText(main, 16.0f, at, toU32(color), glyph.c_str());
      }
    }
    for (const Thing& thing : things) {
      const ImVec2 at = {origin.x + float(thing.column) * pitchX, origin.y + float(thing.row) * kRowPitch};
      draw->AddText(vestrel::Engine::instance().getFont(thing.font), 16.0f, at, toU32(thing.color),
                    thing.glyph.c_str());
    }
  }

  std::map<std::string, std::string> itemSprites;
  std::map<int, std::string> tileGlyphs;
  int frames = 0;
};

// Largest difference of one channel between a pixel and a colour, in 0 to 255.
float distance(const unsigned char* pixel, const ImVec4& color) {
  float largest = 0.0f;
  for (int c = 0; c < 3; ++c) {
    largest = std::max(largest, std::abs(float(pixel[c]) - std::min(1.0f, (&color.x)[c]) * 255.0f));
  }
  return largest;
}

// How many pixels of the box stand out from the background toward the glyph's colour (edges of
// a picture blend the two, so nearness alone would miss small pictures).
int pixelsOfColor(const unsigned char* image, int width, const DrawnGlyph& glyph) {
  int count = 0;
  for (int y = int(glyph.min.y); y < int(glyph.max.y); ++y) {
    for (int x = int(glyph.min.x); x < int(glyph.max.x); ++x) {
      const unsigned char* pixel = image + (size_t(y) * size_t(width) + size_t(x)) * 3;
      const float fromBackground = distance(pixel, kBackground);
      count += fromBackground > 30.0f && distance(pixel, glyph.color) < fromBackground;
    }
  }
  return count;
}

class GlyphSheetTest : public caves_test::TempDirTest {};

TEST_F(GlyphSheetTest, EveryPictureShowsInItsColour) {
  std::filesystem::create_directory_symlink(sourcePath("dat"), "dat");
  GlyphSheetApp app;
  vestrel::Engine& engine = vestrel::Engine::instance();
  engine.apps = {&app};
  engine.run();

  ASSERT_TRUE(app.screenshotTaken);
  ASSERT_GT(app.tallCards.size() + app.tileCards.size(), 10u);
  ASSERT_GT(app.itemCards.size(), 10u);
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> image(stbi_load("sheet.png", &width, &height, &channels, 3),
                                                        stbi_image_free);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(width, kWidth);
  for (const DrawnGlyph& glyph : app.drawn) {
    ASSERT_LE(glyph.max.y, float(height)) << glyph.label << " is off the sheet";
    EXPECT_GE(pixelsOfColor(image.get(), width, glyph), 12) << glyph.label;
  }

  if (const char* keep = std::getenv("CAVES_GLYPH_SHEET")) {
    std::filesystem::copy_file("sheet.png", keep, std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
