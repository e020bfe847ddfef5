#pragma once
// The game screen as full as play makes it: every equipment slot worn, creatures, a covering, an
// action log, a picked chest holding entries with a ground item, and the canteen selected, full
// and wet, with "Use" pressed; then the windows that keys open. Shared by the layout test and the
// screenshots of the real window. And a death followed by "Start", headless.
#include <gtest/gtest.h>

#include <string>

#include "game/caves.h"
#include "game/rules/action_log.h"
#include "game/rules/mob.h"
#include "tests/screens/headless_imgui.h"

namespace caves_test {

inline void fillGameScreen(Caves& caves, Chunk& chunk) {
  caves.gameState = GameState::Playing;
  caves.player->x = 15;
  caves.player->y = 15;
  caves.statsOpen = caves.helpOpen = true;
  caves.player->coveredIn = Liquid::Blood;
  caves.player->coveredDuration = 50;
  caves.player->coveredTicks = 10;
  // Beside a fire the body temperature passes 100: its widest text.
  caves.player->warmth = 100.1f;
  Inventory& inventory = *caves.inventory;
  for (const char* worn : {"LEATHER_HAT", "CLOTH_SHIRT", "LEATHER_GLOVES", "LEATHER_PANTS", "LEATHER_BOOTS",
                           "LIGHTER"}) {
    inventory.addItems(worn, 1);
    inventory.equip(static_cast<int32_t>(inventory.items.size()) - 1);
  }
  inventory.addItems("CANTEEN", 1);
  inventory.addItems("ROCK", 3);
  inventory.addItems("CAMPFIRE", 1);
  for (int i = 0; i < 4; ++i) chunk.mobs.push_back(makeMob(MobKind::Chicken, 2 + i, 3));
  for (const char* line : {"You enter a dark cave underground.", "You can't collect that.",
                           "You collect an item off the ground.", "You get stuck in the liquid.",
                           "You can't collect that.", "You collect an item off the ground."})
    pushMessage(caves.world.actionLog, line);
  Tile& picked = *chunk.getTile(15, 16);
  Container& chest = chunk.addContainer(picked);
  for (const char* stored : {"MEAT", "STICK", "ROCK"}) chest.addItem(makeItem(stored), 2);
  picked.hasItem = true;
  picked.itemName = "CHEST";
  picked.collectible = true;
  caves.selectedTile = &picked;
}

// "I" and "P" pressed once the screen is up: their windows open over the others.
inline void pressWindowKeys(Caves& caves) { caves.equipmentOpen = caves.debugOpen = true; }

inline void useCanteen(Caves& caves) {
  Inventory& inventory = *caves.inventory;
  for (size_t i = 0; i < inventory.items.size(); ++i)
    if (inventory.items[i].id == "CANTEEN") {
      caves.selectedItemIndex = static_cast<int32_t>(i);
      caves.selectedItemName = inventory.labels[i];
      Item& canteen = inventory.items[i];
      canteen.heldLiquid = Liquid::Water;
      canteen.coveredIn = Liquid::Water;
      canteen.liquidAmount = 100.0f;
      canteen.ticksUntilDry = 20;
      canteen.initialTickTime = 40;
    }
  caves.useMode = true;
}

// The player dies, the title follows, and "Start" is clicked in the character window, drawn over
// `gui` for a few frames first.
inline void startAgainAfterADeath(Caves& caves, HeadlessImGui& gui) {
  caves.player->health = 0.0f;
  caves.applyFrame([](int) { return false; });
  ASSERT_EQ(caves.gameState, GameState::Title);
  caves.characterCreation = true;
  const auto declare = [&] { caves.imguiRender(); };
  gui.frames(3, declare);
  ASSERT_TRUE(gui.clickText("Create your Character", "Start", declare));
}

}  // namespace caves_test
