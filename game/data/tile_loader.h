#pragma once
#include <string>

#include "game/data/eid.h"
#include "game/data/tile.h"

// Fills a tile from one definition section.
void parseTile(Tile& tile, EidSection section);

// The tile defined by section `section` of the file at `path` (relative to "dat/eid/").
Tile loadTile(const std::string& path, const std::string& section);

// The tile loader: fills tileRegistry and tileNamesById from "tiles/tile_lists.eid".
// Runs on its own thread at start-up; touches nothing but the tile registries and the log.
void loadTiles();
