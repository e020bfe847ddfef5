/*
 * Draws the world-generation inputs and a glyph preview of three chunks by three around the
 * current one. drawCell draws each cell in the font "main", but for an item it only stores the
 * cursor position, tile and glyph in Caves and draws a blank. drawPreviewItems then draws those
 * glyphs in "items" at the stored positions and empties the lists, so it must run before the final
 * PopFont.
 */
#include "game/screens/map_generator.h"

#include "game/caves.h"
#include "game/screens/map_colors.h"
#include "game/screens/map_glyphs.h"
#include "game/screens/view_tiles.h"
#include "vestrel/vestrel.h"

namespace {

// The inputs share the settings window's title: drawn in one frame, both show as one window.
void drawGeneratorInputs(Map& map) {
  ImGui::Begin("Settings");
  ImGui::InputInt("Biome Seed", &map.biomeSeed, 1, 100);
  ImGui::InputInt("Land Seed", &map.landSeed, 1, 100);
  ImGui::InputFloat("Temperature Minimum", &map.temperatureMinimum, 0.1f, 0.0f, "%.3f",
                    ImGuiInputTextFlags_CharsScientific);
  ImGui::InputFloat("Moisture Minimum", &map.moistureMinimum, 0.1f, 0.0f, "%.3f",
                    ImGuiInputTextFlags_CharsScientific);
  // Rebuilds the map from the seeds as typed; setup takes the land seed first.
  if (ImGui::Button("Generate")) map.setup(map.landSeed, map.biomeSeed);
  ImGui::End();
}

void drawCell(Caves& caves, const ViewTiles& tiles, int32_t x, int32_t y) {
  const World& world = caves.world;
  Tile* tile = tiles.at(x, y);
  // A coordinate with no tile shows a red "!" in its place.
  if (!tile) {
    caves.drawGlyph = "!";
    caves.drawColor = ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
  } else if (tile->hasItem) {
    // The position is taken before the blank is drawn, so the item glyph later lands exactly over
    // it.
    caves.itemCellPositions.push_back(ImGui::GetCursorPos());
    caves.itemCellTiles.push_back(tile);
    caves.itemCellGlyphs.push_back(itemGlyph(world, *tile));
    ImGui::TextUnformatted(" ");
    ImGui::SameLine(0.0f);
    return;
  } else {
    caves.drawGlyph = tileGlyph(world, *tile);
    caves.drawColor = cellColor(world, *tile, 0.0f);
    // x is the row (the outer loop), so x + 1 is the cell below. A tall object standing there
    // draws its top in this cell, coloured as that lower tile.
    const Tile* below = tiles.at(x + 1, y);
    if (below)
      if (const std::string* top = tallTopGlyph(below->id)) {
        caves.drawGlyph = *top;
        caves.drawColor = cellColor(world, *below, 0.0f);
      }
  }
  ImGui::PushStyleColor(ImGuiCol_Text, caves.drawColor);
  ImGui::TextUnformatted(caves.drawGlyph.data(), caves.drawGlyph.data() + caves.drawGlyph.size());
  ImGui::PopStyleColor();
  ImGui::SameLine(0.0f);
  // Each cell climbs a twentieth of a pixel: the preview's rows lean slightly.
  ImGui::SetCursorPosY(static_cast<float>(static_cast<double>(ImGui::GetCursorPosY()) - 0.05));
}

void drawPreviewItems(Caves& caves) {
  if (caves.itemCellPositions.empty()) return;
  // Swaps rather than pushes: the "main" font pushed by drawMapGenerator is replaced, and its
  // closing PopFont removes "items".
  ImGui::PopFont();
  ImGui::PushFont(vestrel::Engine::instance().getFont("items"));
  for (size_t i = 0; i < caves.itemCellPositions.size(); ++i) {
    ImGui::SetCursorPos(caves.itemCellPositions[i]);
    ImGui::PushStyleColor(ImGuiCol_Text, itemColor(caves.world, *caves.itemCellTiles[i]));
    ImGui::TextUnformatted(caves.itemCellGlyphs[i].c_str());
    ImGui::PopStyleColor();
  }
  caves.itemCellPositions.clear();
  caves.itemCellTiles.clear();
  caves.itemCellGlyphs.clear();
}

}  // namespace

void drawMapGenerator(Caves& caves) {
  drawGeneratorInputs(*caves.map);
  // Ninety columns are wider than the screen: the rest of the preview is a scroll away.
  ImGui::Begin("Map Generator", nullptr, ImGuiWindowFlags_HorizontalScrollbar);
  ImGui::PushFont(vestrel::Engine::instance().getFont("main"));
  ViewTiles tiles(*caves.map, true);
  for (int32_t x = -kChunkSize; x < 2 * kChunkSize; ++x) {
    for (int32_t y = -kChunkSize; y < 2 * kChunkSize; ++y) drawCell(caves, tiles, x, y);
    // Ends the row's SameLine chain, so the next row starts on a new line.
    ImGui::TextUnformatted("");
  }
  drawPreviewItems(caves);
  ImGui::PopFont();
  ImGui::End();
}
