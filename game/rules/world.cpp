#include "game/rules/world.h"

#include <vector>

#include "game/data/eid.h"
#include "game/rules/creatures.h"
#include "vestrel/log.h"

World::World() {
  map.chunkEntered = [this](Chunk& chunk) { spawnMobs(chunk, map.terrainFields()); };
}

void World::loadTileGlyphs() {
  EidSection glyphs;
  readSection("tiles.eid", "TILES", glyphs);
  for (const auto& entry : glyphs.values) {
    const std::vector<std::string> glyphAndId = glyphs.getList(entry.first);
    int32_t id = 0;
    if (glyphAndId.size() < 2 || !parseLeadingInt(glyphAndId[1], id)) {
      vestrel::log("Skipped tile glyph '" + entry.first + "': it needs a glyph and a tile id.",
                   vestrel::kYellow, 111);
      continue;
    }
    tileGlyphs.emplace(id, glyphAndId[0]);
  }
  lastBgBiome = 6;
}
