#pragma once
#include <functional>

class World;

// The start-up read: the item and tile loaders run on two threads of their own while this
// thread does `meanwhile` (work that touches neither registry), then reads the tile glyphs into
// the world; returns once both loaders have finished.
void loadGameData(World& world, const std::function<void()>& meanwhile = {});
