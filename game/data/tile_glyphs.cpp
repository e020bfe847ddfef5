/*
 * Fills a tile-id-to-glyph map from the TILES section of tiles.eid, logging and skipping each
 * entry that lacks a glyph or a parsable tile id.
 */
#include "game/data/tile_glyphs.h"

#include <vector>

#include "game/data/eid.h"
#include "vestrel/log.h"

void loadTileGlyphs(std::map<int32_t, std::string>& glyphs) {
  EidSection section;
  readSection("tiles.eid", "TILES", section);
  for (const auto& entry : section.values) {
    const std::vector<std::string> glyphAndId = section.getList(entry.first);
    int32_t id = 0;
    if (glyphAndId.size() < 2 || !parseLeadingInt(glyphAndId[1], id)) {
      vestrel::log("Skipped tile glyph '" + entry.first + "': it needs a glyph and a tile id.",
                   vestrel::kYellow, 111);
      continue;
    }
    // emplace leaves an id already present unchanged, so a later entry with the same id is
    // dropped.
    glyphs.emplace(id, glyphAndId[0]);
  }
}
