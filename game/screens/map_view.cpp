#include "game/screens/map_view.h"

#include <imgui_internal.h>

#include <algorithm>

#include "game/caves.h"
#include "game/rules/mob.h"
#include "game/screens/map_colors.h"
#include "game/screens/map_glyphs.h"
#include "game/screens/view_tiles.h"
#include "vestrel/vestrel.h"

namespace {

const ImVec4 kAlarmRed(1.0f, 0.0f, 0.0f, 1.0f);
const std::string kNoTileGlyph = "!";
const std::string kPlayerGlyph = "A";
const std::string kRainGlyph = "?";
const std::string kDropGlyph = "a";
const std::string kBlank = " ";

// Dear ImGui keeps one font stack across windows; a push inside a window must be popped before
// it ends, so a layer changes the font on top instead of pushing another.
void replaceTopFont(const char* name) {
  ImGui::PopFont();
  ImGui::PushFont(vestrel::Engine::instance().getFont(name));
}

void drawColored(const std::string& text, const ImVec4& color) {
  ImGui::PushStyleColor(ImGuiCol_Text, color);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
}

// A cell whose content another layer draws: one blank keeps the cell one glyph wide.
void drawPlaceholder() {
  ImGui::TextUnformatted(kBlank.data(), kBlank.data() + kBlank.size());
  ImGui::SameLine();
}

class MapGrid {
 public:
  explicit MapGrid(Caves& caves)
      : caves(caves),
        world(caves.world),
        tiles(world.map, world.freeView),
        playerRow(world.player.x),
        playerColumn(world.player.y) {}

  void drawTileLayer() {
    for (int32_t row = caves.viewRows.first; row < caves.viewRows.second; ++row) {
      for (int32_t column = caves.viewColumns.first; column < caves.viewColumns.second; ++column)
        drawCell(row, column);
      ImGui::SetCursorPosY(ImGui::GetCursorPosY() - static_cast<float>(caves.ySep));
      ImGui::TextUnformatted("");
    }
  }

  void drawItemLayer() {
    if (caves.itemCellPositions.empty()) return;
    replaceTopFont("items");
    for (size_t i = 0; i < caves.itemCellPositions.size(); ++i) {
      ImGui::SetCursorPos(caves.itemCellPositions[i]);
      drawColored(caves.itemCellGlyphs[i], itemColor(world, *caves.itemCellTiles[i]));
    }
    caves.itemCellPositions.clear();
    caves.itemCellTiles.clear();
    caves.itemCellGlyphs.clear();
  }

  void drawCreatureLayer() {
    if (caves.mobCellPositions.empty()) return;
    replaceTopFont("mobs");
    for (size_t i = 0; i < caves.mobCellPositions.size(); ++i) {
      ImGui::SetCursorPos(caves.mobCellPositions[i]);
      drawColored(caves.mobCellGlyphs[i], caves.mobCellColors[i]);
    }
    caves.mobCellPositions.clear();
    caves.mobCellGlyphs.clear();
    caves.mobCellColors.clear();
  }

 private:
  void addCreatureCell(const ImVec2& at, const std::string& glyph, const ImVec4& color) {
    caves.mobCellPositions.push_back(at);
    caves.mobCellGlyphs.push_back(glyph);
    caves.mobCellColors.push_back(color);
  }

  void drawCell(int32_t row, int32_t column) {
    Tile* tile = tiles.at(row, column);
    if (!tile) {
      caves.drawGlyph = kNoTileGlyph;
      caves.drawColor = kAlarmRed;
      drawColored(caves.drawGlyph, caves.drawColor);
      ImGui::SameLine();
      return;
    }
    ImVec2 at = ImGui::GetCursorPos();
    float light = flashlightFactor(caves.flashlightOn, caves.facing, playerRow, playerColumn, row, column);
    float darkness = std::clamp(std::min(light, tile->darkness), 0.0f, 1.0f);
    bool playerCell = samePosition(row, column, playerRow, playerColumn);
    bool overlaid = false;
    if (playerCell) {
      addCreatureCell(at, kPlayerGlyph, playerColor(world));
      // Under the player the tile layer shows only an alarm mark or a blank.
      caves.drawGlyph = kBlank;
    } else {
      int32_t overlay = world.map.getOverlay(row, column);
      if (overlay == 1) {
        caves.drawGlyph = kRainGlyph;
        caves.drawColor = randomGrayColor();
        overlaid = true;
      } else if (overlay == 2) {
        const Rgba water = liquidColor(Liquid::Water);
        caves.drawGlyph = kDropGlyph;
        caves.drawColor = ImVec4(water[0], water[1], water[2], water[3]);
        overlaid = true;
      } else if (tile->mob) {
        addCreatureCell(at, tileGlyph(world, *tile), cellColor(world, *tile, 0.0f));
        drawPlaceholder();
        return;
      } else {
        caves.drawGlyph = tileGlyph(world, *tile);
        caves.drawColor = cellColor(world, *tile, darkness);
      }
    }
    if (!overlaid && row + 1 < kChunkSize) markFromBelow(row, column, darkness, playerCell);
    if (tile->hasItem) {
      caves.itemCellPositions.push_back(at);
      caves.itemCellTiles.push_back(tile);
      caves.itemCellGlyphs.push_back(itemGlyph(world, *tile));
      drawPlaceholder();
      return;
    }
    drawColored(caves.drawGlyph, caves.drawColor);
    ImGui::SameLine();
  }

  // The alarm over a pursuing creature and the top of a tall object, both one row above.
  void markFromBelow(int32_t row, int32_t column, float darkness, bool playerCell) {
    Tile* below = tiles.at(row + 1, column);
    if (!below) return;
    if (below->mob && below->mob->health > 0.0f && below->mob->isPursuing()) {
      caves.drawGlyph = kNoTileGlyph;
      caves.drawColor = kAlarmRed;
    }
    if (const std::string* top = tallTopGlyph(below->id)) {
      if (!playerCell) caves.drawGlyph = *top;
      caves.drawColor = cellColor(world, *below, darkness);
    }
  }

  Caves& caves;
  World& world;
  ViewTiles tiles;
  int32_t playerRow;
  int32_t playerColumn;
};

// Black at night, else the background of the biome around the player.
ImVec4 mapBackground(const World& world) {
  if (isNight(world.hour)) return ImVec4(0.0f, 0.0f, 0.0f, 1.0f);
  return ImVec4(world.bgColor[0], world.bgColor[1], world.bgColor[2], 1.0f);
}

// The map is the background of play: every other window stands in front of it, whichever was
// clicked or appeared last, so that none is lost behind it. In a dock space that holds by
// construction: the map is the central node, which the windows docked beside it only shrink, and
// the dock space lies behind every floating window. Dear ImGui would put a floating window made
// with NoBringToFrontOnFocus behind the dock space itself, so the flag is only for a map that floats.
void beginMapWindow(ImGuiID dockSpace) {
  if (dockSpace == 0) {
    ImGui::Begin("Map", nullptr, ImGuiWindowFlags_NoBringToFrontOnFocus);
    return;
  }
  // A dock space always has a central node once declared; should it have none the map floats,
  // over the dock space rather than behind it.
  if (const ImGuiDockNode* central = ImGui::DockBuilderGetCentralNode(dockSpace)) {
    // Without a tab the map cannot be dragged out of its node, and no window becomes a tab over it.
    ImGuiWindowClass background;
    background.DockNodeFlagsOverrideSet =
        ImGuiDockNodeFlags_NoTabBar | ImGuiDockNodeFlags_NoDockingOverMe | ImGuiDockNodeFlags_NoWindowMenuButton;
    ImGui::SetNextWindowClass(&background);
    ImGui::SetNextWindowDockID(central->ID, ImGuiCond_Always);
  }
  ImGui::Begin("Map");
}

}  // namespace

void drawMapWindow(Caves& caves, ImGuiID dockSpace) {
  ImGui::PushStyleColor(ImGuiCol_WindowBg, mapBackground(caves.world));
  beginMapWindow(dockSpace);
  replaceTopFont("main");
  MapGrid grid(caves);
  grid.drawTileLayer();
  grid.drawItemLayer();
  grid.drawCreatureLayer();
  ImGui::End();
  replaceTopFont("ui");
  ImGui::PopStyleColor();
}

void drawLeaveCaveButton(Caves& caves) {
  if (!caves.map->inCave) return;
  // Declared outside every window, the button lands in Dear ImGui's fallback window. Dear ImGui
  // brings a window to the front as it appears, but not that one, which it begins every frame and
  // shows only when something is put into it: entering the cave brings it to the front here.
  if (!ImGui::GetCurrentWindow()->WasActive) ImGui::SetWindowFocus();
  if (ImGui::Button("Leave Cave")) leaveCave(caves);
}

void leaveCave(Caves& caves) {
  vestrel::stopTrack("ambient_cave");
  vestrel::playTrack("dat/sounds/ambient12.wav", "ambient_day");
  vestrel::setTrackVolume(caves.musicSound, "ambient_day");
  caves.map->inCave = false;
  caves.world.freeView = true;
  caves.clearSelection();
}
