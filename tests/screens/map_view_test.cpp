/*
 * Draws the game screen through the screen fixture for a few frames, then inspects what the "Map"
 * window put into its tile ("main"), creature ("mobs") and item ("items") layers. Each test first
 * builds chunks, tiles and mobs in the fixture's game state. It then checks glyph counts, texts,
 * colours and positions, the window background, the view ranges, the vertex cost, or the cave
 * button. The default view is 30 by 30 cells, so a full map is 900 glyphs.
 */
#include "game/screens/map_view.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <algorithm>

#include "game/rules/mob.h"
#include "game/screens/game_screen.h"
#include "tests/screens/screen_fixture.h"

namespace {

using caves_test::DrawnGlyph;

// The id makeTile gives TILE_TREE_BASE; the tree test asserts it before relying on it.
constexpr int32_t kTreeBase = 11;

class MapViewTest : public caves_test::ScreenTest {
 protected:
  void SetUp() override {
    // Each test starts at noon with the player at (10,10) and free view off, so the view is fixed
    // at rows and columns 0..30.
    ScreenTest::SetUp();
    caves->gameState = GameState::Playing;
    caves->world.freeView = false;
    caves->world.hour = 12.0f;
    caves->player->x = 10;
    caves->player->y = 10;
  }

  // Enough frames for a new "Map" window to fit its content.
  void drawScreen() {
    gui->frames(3, [&] { drawGameScreen(*caves); });
  }

  // The colour of the rectangle filled at the window's corner; a docked window's background is
  // drawn by the window that hosts its dock node.
  static ImU32 backgroundOf(const ImGuiWindow* window) {
    // A docked window's background is filled by its host, so the host's list is searched. The
    // first vertex at the content's top-left corner carries the fill colour, and 0 means none was
    // found.
    const ImDrawList* list = window->DockIsActive ? window->DockNode->HostWindow->DrawList : window->DrawList;
    for (const ImDrawVert& vertex : list->VtxBuffer)
      if (vertex.pos.x == window->Pos.x && vertex.pos.y == window->Pos.y + window->TitleBarHeight())
        return vertex.col;
    return 0;
  }

  std::vector<DrawnGlyph> tileLayer() const { return glyphsIn("Map", "main"); }
  std::vector<DrawnGlyph> creatureLayer() const { return glyphsIn("Map", "mobs"); }
  std::vector<DrawnGlyph> itemLayer() const { return glyphsIn("Map", "items"); }

  static const DrawnGlyph* find(const std::vector<DrawnGlyph>& glyphs, const std::string& text) {
    for (const DrawnGlyph& glyph : glyphs)
      if (glyph.text == text) return &glyph;
    return nullptr;
  }

  Mob& placeMob(Chunk& chunk, MobKind kind, int32_t x, int32_t y) {
    chunk.mobs.push_back(makeMob(kind, x, y));
    // The tile keeps a pointer to the mob just pushed, which stays valid while that
    // unique_ptr-like element stays in the chunk's list.
    chunk.tiles[tileIndex(x, y)].mob = chunk.mobs.back().get();
    return *chunk.mobs.back();
  }
};

TEST_F(MapViewTest, WithNoCurrentChunkEveryCellIsARedMark) {
  drawScreen();
  std::vector<DrawnGlyph> tiles = tileLayer();
  // No chunk is loaded, so all 900 cells are red marks and not even the player is drawn.
  EXPECT_EQ(count(tiles, "!"), 900);
  EXPECT_EQ(tiles.size(), 900u);
  EXPECT_TRUE(creatureLayer().empty());
  for (const DrawnGlyph& glyph : tiles) EXPECT_EQ(glyph.color, IM_COL32(255, 0, 0, 255));
}

TEST_F(MapViewTest, DrawsTheChunkThePlayerAndTheTopOfATallObjectARowAbove) {
  Chunk& chunk = addChunk();
  chunk.tiles[tileIndex(5, 7)] = makeTile("TILE_TREE_BASE");
  ASSERT_EQ(chunk.tiles[tileIndex(5, 7)].id, kTreeBase);
  drawScreen();
  std::vector<DrawnGlyph> tiles = tileLayer();
  // The player's cell draws only in the creature layer. The other 899 glyphs are "T" for the tree
  // base, "G" for its top and 897 "g".
  EXPECT_EQ(tiles.size(), 899u) << "every cell but the player's draws a glyph";
  EXPECT_EQ(count(tiles, "g"), 897);
  const DrawnGlyph* base = find(tiles, "T");
  const DrawnGlyph* top = find(tiles, "G");
  ASSERT_TRUE(base && top);
  // The top sits within 4 pixels sideways and less than 20 pixels above the base, one row higher
  // in the same column.
  EXPECT_NEAR(top->pos.x, base->pos.x, 4.0f);
  EXPECT_LT(top->pos.y, base->pos.y);
  EXPECT_GT(top->pos.y, base->pos.y - 20.0f);

  std::vector<DrawnGlyph> creatures = creatureLayer();
  ASSERT_EQ(creatures.size(), 1u);
  EXPECT_EQ(creatures[0].text, "A");
}

TEST_F(MapViewTest, ACreatureIsDrawnInItsLayerWithAnAlarmAboveWhenItPursues) {
  Chunk& chunk = addChunk();
  Mob& zombie = placeMob(chunk, MobKind::Zombie, 20, 20);
  zombie.health = 10.0f;
  zombie.chasing = true;
  Mob& corpse = placeMob(chunk, MobKind::Cat, 25, 5);
  corpse.health = 0.0f;
  drawScreen();
  std::vector<DrawnGlyph> creatures = creatureLayer();
  const DrawnGlyph* zombieGlyph = find(creatures, "B");
  const DrawnGlyph* catGlyph = find(creatures, "G");
  ASSERT_TRUE(zombieGlyph && catGlyph);
  EXPECT_EQ(zombieGlyph->color, IM_COL32(0, 255, 0, 255));
  // The dead cat is still drawn, but in red, while the chasing zombie keeps its green.
  EXPECT_EQ(catGlyph->color, IM_COL32(255, 0, 0, 255)) << "a dead creature shows red";
  std::vector<DrawnGlyph> tiles = tileLayer();
  // The chasing zombie's alarm goes into the tile layer above it, and it is the only "!" there.
  const DrawnGlyph* alarm = find(tiles, "!");
  ASSERT_NE(alarm, nullptr);
  EXPECT_LT(alarm->pos.y, zombieGlyph->pos.y);
  EXPECT_EQ(count(tiles, "!"), 1);
}

TEST_F(MapViewTest, ItemsAreDrawnInTheirLayerAndAnUnknownItemIsAMark) {
  Chunk& chunk = addChunk();
  Tile& rock = chunk.tiles[tileIndex(3, 3)];
  rock.hasItem = true;
  rock.itemName = "ROCK";
  Tile& unknown = chunk.tiles[tileIndex(4, 4)];
  unknown.hasItem = true;
  unknown.itemName = "NO_SUCH_ITEM";
  drawScreen();
  std::vector<DrawnGlyph> items = itemLayer();
  ASSERT_EQ(items.size(), 2u);
  // Items come in drawing order: the rock at (3,3) before the unknown item at (4,4), which falls
  // back to "!".
  EXPECT_EQ(items[0].text, caves->world.itemSprites.at("ROCK"));
  EXPECT_EQ(items[1].text, "!");
  // Drawing leaves the per-cell item and mob lists empty.
  EXPECT_TRUE(caves->itemCellPositions.empty() && caves->itemCellTiles.empty() && caves->itemCellGlyphs.empty());
  EXPECT_TRUE(caves->mobCellPositions.empty());
}

// Data texts are drawn as they stand: Scrap's "%" would vanish if it were used as a format.
TEST_F(MapViewTest, AnItemGlyphIsDrawnVerbatim) {
  Chunk& chunk = addChunk();
  Tile& scrap = chunk.tiles[tileIndex(6, 6)];
  scrap.hasItem = true;
  scrap.itemName = "SCRAP";
  ASSERT_EQ(caves->world.itemSprites.at("SCRAP"), "%");
  drawScreen();
  std::vector<DrawnGlyph> items = itemLayer();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "%");
}

TEST_F(MapViewTest, RainMarksCoverCreaturesButNotThePlayer) {
  Chunk& chunk = addChunk();
  placeMob(chunk, MobKind::Chicken, 2, 2).health = 5.0f;
  // Overlay 2 on the chicken's cell hides it from the creature layer, while overlay 1 on the
  // player's cell leaves "A" drawn. The tile layer holds exactly one "a".
  caves->map->overlay[2][2] = 2;
  caves->map->overlay[10][10] = 1;
  drawScreen();
  EXPECT_EQ(find(creatureLayer(), "D"), nullptr);
  EXPECT_NE(find(creatureLayer(), "A"), nullptr);
  EXPECT_EQ(count(tileLayer(), "a"), 1);
}

TEST_F(MapViewTest, BackgroundIsBlackAtNightAndTheBiomeColourByDay) {
  addChunk();
  caves->world.bgColor = {0.2f, 0.4f, 0.6f};
  // 5.9 and 20.0 fall on the night side of the 6-to-20 bound, 6.0 and 19.9 on the day side.
  for (float hour : {5.9f, 6.0f, 19.9f, 20.0f}) {
    caves->world.hour = hour;
    drawScreen();
    ImGuiWindow* window = ImGui::FindWindowByName("Map");
    ASSERT_NE(window, nullptr);
    ImU32 background = backgroundOf(window);
    bool night = hour < 6.0f || hour >= 20.0f;
    SCOPED_TRACE(hour);
    EXPECT_EQ(background, night ? IM_COL32(0, 0, 0, 255) : ImGui::GetColorU32(ImVec4(0.2f, 0.4f, 0.6f, 1.0f)));
  }
}

// Free view far from the chunk: only the 3 by 3 loaded chunks have tiles; every other cell is
// a red mark, never a copy of an edge row.
TEST_F(MapViewTest, FreeViewBeyondTheNeighbouringChunksShowsMarks) {
  // Chunks -1..1 in both directions give tiles to rows and columns -30..59.
  for (int32_t dx = -1; dx <= 1; ++dx)
    for (int32_t dy = -1; dy <= 1; ++dy) addChunk(dx, dy);
  caves->world.freeView = true;
  caves->xDist = caves->yDist = 40;
  for (int32_t corner : {0, 29}) {
    SCOPED_TRACE(corner);
    caves->player->x = caves->player->y = corner;
    drawScreen();
    // Distance 40 gives 80 rows centred on the player. At corner 0, rows -30..39 are loaded (70 of
    // them), so 6400 − 4900 = 1500 cells are marks. At corner 29 the loaded rows are -11..59 (71),
    // leaving 1359 marks.
    EXPECT_EQ(caves->viewRows, std::make_pair(corner - 40, corner + 40));
    // Rows and columns -30..59 have tiles.
    int32_t loaded = std::min(corner + 40, 60) - std::max(corner - 40, -30);
    EXPECT_EQ(count(tileLayer(), "!"), 80 * 80 - loaded * loaded);
    // Only the player is in the creature layer.
    EXPECT_EQ(creatureLayer().size(), 1u);
  }
}

TEST_F(MapViewTest, ViewRangesFollowFreeViewEvenWhileTheConsoleIsOpen) {
  addChunk();
  caves->consoleOpen = true;
  caves->world.freeView = true;
  // Runs the frame's update with a key query that answers false for every key. The view ranges are
  // set there even while the console is open.
  caves->applyFrame([](int) { return false; });
  drawScreen();
  // Free view centres the 30-cell range on the player at 10, giving -5..25. Without it the view
  // stays at 0..30.
  EXPECT_EQ(caves->viewRows, std::make_pair(-5, 25));
  caves->world.freeView = false;
  caves->applyFrame([](int) { return false; });
  drawScreen();
  EXPECT_EQ(caves->viewRows, std::make_pair(0, 30));
  EXPECT_EQ(caves->viewColumns, std::make_pair(0, 30));
}

TEST_F(MapViewTest, EveryGlyphCostsAtMostFourVertices) {
  for (int32_t dx = -1; dx <= 1; ++dx)
    for (int32_t dy = -1; dy <= 1; ++dy) addChunk(dx, dy);
  caves->world.freeView = true;
  caves->xDist = caves->yDist = 40;
  drawScreen();
  int glyphs = static_cast<int>(gui->glyphs("Map").size());
  EXPECT_GT(glyphs, 6000);
  // Four vertices per glyph, with 300 to spare for what the window draws besides glyphs.
  EXPECT_LE(gui->vertexCount("Map"), 4 * glyphs + 300);
}

TEST_F(MapViewTest, LeaveCaveIsShownOnlyInTheCaveAndReturnsToTheSurface) {
  addChunk();
  caves->map->inCave = true;
  caves->world.freeView = false;
  Tile picked;
  // Leaving the cave must clear this picked tile.
  caves->selectedTile = &picked;
  // The button stands in Dear ImGui's fallback window, beside the map rather than under it.
  auto declare = [&] {
    ImGui::SetWindowPos("Debug##Default", ImVec2(1500, 100));
    drawGameScreen(*caves);
  };
  gui->frames(3, declare);
  ASSERT_TRUE(gui->clickText("Debug##Default", "Leave Cave", declare));
  // Leaving the cave turns free view on and drops the picked tile. On the next frame the button is
  // gone, since the map is no longer in the cave.
  EXPECT_FALSE(caves->map->inCave);
  EXPECT_TRUE(caves->world.freeView);
  EXPECT_EQ(caves->selectedTile, nullptr);
  gui->frame(declare);
  ImVec2 at;
  EXPECT_FALSE(gui->findText("Debug##Default", "Leave Cave", at));
}

}  // namespace
