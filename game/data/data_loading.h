#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The start-up read: the item loader (filling the item registries and `itemSprites`) and the
// tile loader (filling the tile registries) run on two threads of their own while this thread
// does `meanwhile` (work that touches none of these maps), then reads the tile glyphs into
// `tileGlyphs`; returns once both loaders have finished.
void loadGameData(std::map<std::string, std::string>& itemSprites, std::map<int32_t, std::string>& tileGlyphs,
                  const std::function<void()>& meanwhile = {});
