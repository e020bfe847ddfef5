/*
 * Turns definition sections into Tile values: parseTile reads each field by key, loadTile reads
 * one section from a file and parses it, and loadTiles walks the listed tile definitions, storing
 * each tile under its name in tileRegistry and its name under its id in tileNamesById.
 */
#include "game/data/tile_loader.h"

#include <vector>

#include "vestrel/log.h"

namespace {

// Three leading floats of the "color" list; black with an error line when the list is short or
// an element is not a number.
Rgb readTileColor(const EidSection& section) {
  const std::vector<std::string> elements = section.getList("color");
  Rgb color = {0.0f, 0.0f, 0.0f};
  bool valid = elements.size() >= 3;
  // With fewer than three elements the loop never runs; otherwise it stops at the first element
  // that fails to parse, leaving valid false.
  for (std::size_t i = 0; valid && i < 3; ++i) valid = parseLeadingFloat(elements[i], color[i]);
  if (valid) return color;
  vestrel::log("ERROR: Couldn't find color parameter for tile '" + section.name + "'.",
               vestrel::kRed, 83);
  return {0.0f, 0.0f, 0.0f};
}

}  // namespace

void parseTile(Tile& tile, EidSection section) {
  tile.id = section.getInt("id");
  tile.direction = section.getInt("direction");
  tile.liquid = static_cast<Liquid>(section.getInt("liquid"));
  tile.collectible = section.getBool("collectible");
  tile.replacement = section.getString("replacement");
  tile.itemName = section.getString("itemName");
  tile.hasItem = section.getBool("hasItem");
  tile.walkable = section.getBool("walkable");
  tile.changesOverTime = section.getBool("changesOverTime");
  tile.timedReplacement = section.getString("timedReplacement");
  tile.double_size = section.getBool("double_size");
  tile.color = readTileColor(section);
  tile.collectibleName = section.getString("collectibleName");
  // baseColor starts equal to the parsed colour, and both are black when the colour list was
  // invalid.
  tile.baseColor = tile.color;
}

Tile loadTile(const std::string& path, const std::string& section) {
  EidSection definition;
  readSection(path, section, definition);
  Tile tile;
  parseTile(tile, definition);
  return tile;
}

void loadTiles() {
  vestrel::log("Loading Tiles from files...", vestrel::kGrey, 83);
  forEachListedDefinition("tiles", "tile_lists.eid", [](const std::string& file, const std::string& name) {
    const Tile tile = loadTile(file, name);
    // A later definition with the same name or the same id overwrites the earlier entry.
    tileRegistry[name] = tile;
    tileNamesById[tile.id] = name;
  });
  vestrel::log("Loaded Tiles!", vestrel::kGrey, 97);
}
