/*
 * Draws the game screen's player windows with Dear ImGui, each a free function that reads and
 * changes the shared Caves state. Table rows (kNeeds, kSlotLines, kHelpLines) drive the repeated
 * lines, so adding a need, slot or help line means adding a row. The inventory list writes the
 * selection into caves.selectedItemName and selectedItemIndex. The current-item window reads that
 * selection back through selectedStack and passes it to the equip, consume and use rules. Its Use
 * button toggles caves.useMode, which keeps the target buttons shown until one is pressed.
 */
#include "game/screens/player_windows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>

#include "game/caves.h"
#include "game/console.h"
#include "game/rules/inventory_actions.h"
#include "game/rules/mob.h"
#include "game/screens/bar_fraction.h"
#include "game/screens/map_colors.h"
#include "game/screens/window_widgets.h"
#include "vestrel/vestrel.h"

namespace {

// Unformatted, so a '%' in a name or log line from data shows as it is.
void text(const std::string& line) { ImGui::TextUnformatted(line.c_str()); }

// A label with its value after it on the same line.
void labelled(const char* label, const std::string& value) {
  ImGui::TextUnformatted(label);
  ImGui::SameLine();
  text(value);
}

// A wrap position of 0 wraps at the window's right edge; the previous wrap position is restored
// afterwards.
void wrappedText(const std::string& line) {
  ImGui::PushTextWrapPos(0.0f);
  text(line);
  ImGui::PopTextWrapPos();
}

ImVec4 toImVec4(const Rgba& colour) { return ImVec4(colour[0], colour[1], colour[2], colour[3]); }

// The colours of a progress bar: its fill and its background.
struct BarColours {
  ImVec4 fill;
  ImVec4 background;
};

// Both colours are pushed for this one bar and popped together, so they do not reach later
// widgets.
void colouredBar(float fraction, const BarColours& colours) {
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, colours.fill);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, colours.background);
  plainBar(fraction);
  ImGui::PopStyleColor(2);
}

// ---------------------------------------------------------------------------------------------
// Stats

struct NeedBar {
  const char* label;
  ImVec4 labelColour;
  BarColours bar;
  // Pointer to the Player field this bar reads, so one needBar serves every row.
  float Player::*value;
};

// Drawn in this order, each value read on a scale of 0 to 100.
const NeedBar kNeeds[] = {
    {"Health", {0.85f, 0.15f, 0.15f, 1.0f}, {{0.85f, 0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 0.0f, 1.0f}},
     &Player::health},
    {"Thirst", {0.15f, 0.65f, 1.0f, 1.0f}, {{0.0f, 0.5f, 1.0f, 1.0f}, {0.0f, 0.25f, 0.5f, 1.0f}},
     &Player::thirst},
    {"Hunger", {1.0f, 0.6f, 0.15f, 1.0f}, {{0.8f, 0.5f, 0.0f, 1.0f}, {0.4f, 0.25f, 0.0f, 1.0f}},
     &Player::hunger},
};

void needBar(const NeedBar& need, const Player& player) {
  ImGui::PushStyleColor(ImGuiCol_Text, need.labelColour);
  ImGui::TextUnformatted(need.label);
  ImGui::PopStyleColor();
  // Reads the need through the member pointer and scales it against 100.
  colouredBar(barFraction(player.*need.value, 100.0), need.bar);
}

void coveringLines(const Player& player) {
  // Nothing at all is drawn while the player is covered in no liquid.
  if (player.coveredIn == Liquid::None) return;
  ImGui::TextUnformatted("Covered in: ");
  ImGui::SameLine();
  ImGui::PushStyleColor(ImGuiCol_Text, toImVec4(liquidColor(player.coveredIn)));
  text(liquidName(player.coveredIn));
  ImGui::PopStyleColor();
  // The bar gets the ticks still left against the whole duration, done in double, so it empties as
  // coveredTicks counts up: with coveredDuration 100 and coveredTicks 25 it is given 75 of 100.
  plainBar(barFraction(static_cast<double>(player.coveredDuration) - player.coveredTicks,
                       player.coveredDuration));
}

// ---------------------------------------------------------------------------------------------
// Equipment

struct SlotLine {
  EquipSlot slot;
  const char* label;
  const char* button;
};

// One row per slot, in the order the equipment window lists them.
const SlotLine kSlotLines[] = {
    {EquipSlot::Hat, "Hat :", "Unequip Hat"},       {EquipSlot::Shirt, "Shirt :", "Unequip Shirt"},
    {EquipSlot::Gloves, "Gloves :", "Unequip Gloves"}, {EquipSlot::Pants, "Pants :", "Unequip Pants"},
    {EquipSlot::Boots, "Boots :", "Unequip Boots"},   {EquipSlot::Weapon, "Weapon :", "Unequip Weapon"},
};

void durabilityBar(const Item& item) {
  // A maximum durability of -1 marks an item without durability, which gets no bar.
  if (item.maxDurability == -1.0f) return;
  plainBar(barFraction(item.durability, item.maxDurability));
}

void slotLines(Inventory& inventory, const SlotLine& line) {
  // An empty slot draws no line.
  if (!inventory.hasEquipped(line.slot)) return;
  const Item& item = inventory.equipment.at(line.slot);
  labelled(line.label, item.name);
  // Only the weapon line shows equipModifier, labelled as its damage.
  if (line.slot == EquipSlot::Weapon) labelled("Damage :", std::to_string(item.equipModifier));
  durabilityBar(item);
  // Unequipping comes last, after every read of item, which refers into the equipment that this
  // call changes.
  if (ImGui::Button(line.button)) inventory.unequip(line.slot);
}

// ---------------------------------------------------------------------------------------------
// Current Item

BarColours liquidBarColours(const std::string& liquid) {
  // Colours are chosen by the liquid's name; any name not listed here gets grey.
  if (liquid == "Water") return {{0.0f, 0.5f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.45f, 1.0f}};
  if (liquid == "Blood") return {{0.75f, 0.0f, 0.0f, 1.0f}, {0.25f, 0.0f, 0.0f, 1.0f}};
  // The fill comes from randomFireColor on each call, and the window calls this every frame.
  if (liquid == "Fire") return {randomFireColor(), {0.35f, 0.25f, 0.0f, 1.0f}};
  return {{0.6f, 0.6f, 0.6f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}};
}

void itemDetails(const World& world, const Item& item, const std::string& liquid) {
  // The two newlines leave a blank gap between the name and the glyph.
  text(item.name + "\n\n");
  auto sprite = world.itemSprites.find(item.id);
  // An item with no sprite entry shows no glyph.
  if (sprite != world.itemSprites.end()) largeItemGlyph(sprite->second);
  if (item.maxDurability != -1.0f) {
    ImGui::TextUnformatted("-- Durability --");
    durabilityBar(item);
  }
  wrappedText(item.description);
  // One colour pair serves both the liquid bar and the drying bar below.
  const BarColours colours = liquidBarColours(liquid);
  if (!item.stackable) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.0f, 0.0f, 1.0f));
    ImGui::TextUnformatted("[DOES NOT STACK]");
    ImGui::PopStyleColor();
  }
  if (item.holdsLiquid) {
    ImGui::TextUnformatted("Liquid:");
    colouredBar(barFraction(item.liquidAmount, 100.0), colours);
    labelled("Liquid Type:", liquid);
  }
  // Shown only while drying time remains; the bar is the remaining ticks against initialTickTime.
  if (item.ticksUntilDry > 0) {
    ImGui::TextUnformatted("Time until dry:");
    colouredBar(barFraction(item.ticksUntilDry, item.initialTickTime), colours);
  }
  // The count shows only for stackable items; a non-stackable item gets the red note above
  // instead.
  if (item.stackable) {
    ImGui::TextUnformatted("[ Holding x");
    ImGui::SameLine();
    text(std::to_string(item.amount));
    ImGui::SameLine();
    ImGui::TextUnformatted("]");
  }
  labelled("Crafting ID ::", item.id);
}

void useButtons(Caves& caves) {
  ImGui::TextUnformatted("On what?");
  // Each choice turns useMode off, so the target buttons close after one use.
  if (ImGui::Button("Consume")) {
    const ConsumeOutcome outcome =
        consumeSelected(caves.world, caves.selectedItemName, caves.selectedItemIndex);
    // A consume outcome without a sound plays nothing.
    if (!outcome.sound.empty()) playSoundEffect(caves, outcome.sound);
    caves.useMode = false;
  }
  if (ImGui::Button("Body (Self)")) {
    useSelectedOnSelf(caves.world, caves.selectedItemName, caves.selectedItemIndex);
    caves.useMode = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Debug Window

const char* weatherName(int32_t weather) {
  // Any value other than 1 or 2 reads as Clear.
  if (weather == 1) return "Rainy";
  if (weather == 2) return "Thunder";
  return "Clear";
}

// Called before the figures are printed, so they include this frame's sample.
void noteFrameRate(Caves& caves) {
  const float sample = static_cast<float>(vestrel::Engine::instance().fps);
  caves.lastFps = sample;
  if (sample > caves.fpsHigh) caves.fpsHigh = sample;
  // A zero sample is never taken as the low, so a frame with no rate yet cannot pin fpsLow at 0.
  if (sample < caves.fpsLow && sample > 0.0f) caves.fpsLow = sample;
}

// The creatures of the current chunk; none while the layer holds no chunk there.
void entityLines(const Map& map) {
  const std::shared_ptr<Chunk> chunk = map.getCurrentChunk();
  // Counts every entry, including the null ones the loop below skips.
  const size_t count = chunk ? chunk->mobs.size() : 0;
  labelled("Entities: ", std::to_string(count));
  if (!chunk) return;
  for (const std::shared_ptr<Mob>& mob : chunk->mobs) {
    if (!mob) continue;
    text(mob->name);
    ImGui::SameLine();
    text(std::to_string(mob->x));
    ImGui::SameLine();
    text(std::to_string(mob->y));
  }
}

const char* const kHelpLines[] = {
    "WASD or Arrow keys to move",
    "F to toggle Flashlight on and off",
    "C to open the Crafting menu",
    "I to open/close the Equipment menu",
    "E to begin selecting a block then any of the directional keys to select a block",
    "P to open/close the Debug menu",
    "H to open/close the Help menu",
    "ESC to open/close the Settings menu",
    "` to open/close the console",
    "\nTo attack an entity, walk into it with something equipped.",
};

}  // namespace

void drawConsoleWindow(Caves& caves) {
  if (!caves.consoleOpen) return;
  ImGui::Begin("Console");
  // While the field is being edited Dear ImGui keeps its own copy of the text: a line recalled
  // with Up would not show, and the next key would write the old text back over it. A line
  // changed outside the field ends the editing, so that the field shows the line as it is.
  static std::string lineShown;
  if (ImGui::GetActiveID() == ImGui::GetID("console") && lineShown != consoleInput)
    ImGui::ClearActiveID();
  ImGui::InputTextWithHint("console", "enter commands", consoleInput, sizeof consoleInput);
  // Recorded after the field draws, so next frame's comparison sees only changes made elsewhere
  // between frames.
  lineShown = consoleInput;
  ImGui::End();
}

void drawActionLogWindow(Caves& caves) {
  ImGui::Begin("Action Log");
  // The newest line arrives at the bottom: the log follows it while the player reads there, and
  // stays put once the player has scrolled up to an older one.
  const bool atBottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
  for (const std::string& line : caves.world.actionLog) wrappedText(line);
  // atBottom was read before this frame's lines were added, so newly grown lines do not count as
  // scrolling away; 1.0 puts the last line at the window's bottom edge.
  if (atBottom) ImGui::SetScrollHereY(1.0f);
  ImGui::End();
}

void drawStatsWindow(Caves& caves) {
  if (!caves.statsOpen) return;
  ImGui::Begin("Stats");
  const Player& player = caves.world.player;
  for (const NeedBar& need : kNeeds) needBar(need, player);
  coveringLines(player);
  // Rounded to one decimal: 36.66 becomes 366.6, rounds to 367, and shows as 36.7.
  const float warmth = std::round(player.warmth * 10.0f) / 10.0f;
  labelled("Body Temperature :", std::to_string(warmth));
  ImGui::End();
}

void drawEquipmentWindow(Caves& caves) {
  if (!caves.equipmentOpen) return;
  ImGui::Begin("Equipment");
  for (const SlotLine& line : kSlotLines) slotLines(caves.world.inventory, line);
  ImGui::End();
}

void drawInventoryWindow(Caves& caves) {
  ImGui::Begin("Inventory");
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0.15f, 0.15f, 0.15f, 1.0f));
  const Inventory& inventory = caves.world.inventory;
  if (ImGui::BeginListBox("Inventory")) {
    // Bounded by both vectors, so a labels list shorter than items hides the extra stacks rather
    // than reading past its end.
    for (size_t i = 0; i < inventory.items.size() && i < inventory.labels.size(); ++i) {
      const Item& stack = inventory.items[i];
      const int index = static_cast<int>(i);
      const bool covered = stack.coveredIn != Liquid::None;
      // A stack covered in a liquid is written in that liquid's colour; the push is matched by the
      // pop below only in the same case.
      if (covered) ImGui::PushStyleColor(ImGuiCol_Text, toImVec4(liquidColor(stack.coveredIn)));
      // A stack below one is greyed and cannot be picked; the index is the line's ID, so equal
      // labels stay distinct.
      if (listLine(index, inventory.labels[i], index == caves.selectedItemIndex, stack.amount >= 1)) {
        // Both name and index are stored, because selectedStack and the rules take the pair.
        caves.selectedItemName = inventory.labels[i];
        caves.selectedItemIndex = index;
      }
      if (covered) ImGui::PopStyleColor();
    }
    ImGui::EndListBox();
  }
  // Pops the frame background pushed before the list, whether or not the list box opened.
  ImGui::PopStyleColor();
  ImGui::End();
}

void drawCurrentItemWindow(Caves& caves) {
  Inventory& inventory = caves.world.inventory;
  const Item* item = selectedStack(inventory, caves.selectedItemName, caves.selectedItemIndex);
  // With no selection, or one that selectedStack no longer finds, the window is not drawn.
  if (!item) return;
  ImGui::Begin("Current Item");
  itemDetails(caves.world, *item, inventory.getLiquidName(caves.selectedItemIndex));
  // Toggles, so pressing Use again hides the target buttons.
  if (ImGui::Button("Use")) caves.useMode = !caves.useMode;
  // The Equip button exists only for items with an equip slot.
  if (item->equipType != EquipSlot::None && ImGui::Button("Equip"))
    equipSelected(inventory, caves.selectedItemName, caves.selectedItemIndex);
  if (caves.useMode) useButtons(caves);
  ImGui::End();
}

void drawHelpWindow(Caves& caves) {
  if (!caves.helpOpen) return;
  ImGui::Begin("Help Menu");
  // Wrapped, so that the window stays narrow enough to sit beside the map.
  for (const char* line : kHelpLines) wrappedText(line);
  ImGui::End();
}

void drawDebugWindow(Caves& caves) {
  if (!caves.debugOpen) return;
  ImGui::Begin("Debug Window");
  World& world = caves.world;
  text("Current World Time: " + std::to_string(world.hour));
  text("Dark Time: " + std::to_string(world.darkTime));
  noteFrameRate(caves);
  text("High: " + std::to_string(caves.fpsHigh));
  text("Low: " + std::to_string(caves.fpsLow));
  text("Average: " + std::to_string(caves.lastFps));
  text("Tested Function Runtime: " + std::to_string(world.tickDuration));
  ImGui::TextUnformatted("Time until next update:");
  // The bar shows the time left before the next tick, against the whole interval.
  plainBar(barFraction(world.tickInterval - world.tickElapsed, world.tickInterval));
  ImGui::InputFloat("New Tickrate", &caves.newTickRate, 0.1f, 10.0f, "%.3f");
  // The typed rate takes effect only when this button is pressed; the field alone just edits
  // caves.newTickRate.
  if (ImGui::Button("Change Tickrate")) changeTickRate(world, caves.newTickRate);
  labelled("Weather : ", weatherName(world.map.weather));
  text("Local X: " + std::to_string(world.player.x));
  text("Local Y: " + std::to_string(world.player.y));
  // The chunk position is shown as the global coordinate.
  text("Global X: " + std::to_string(world.map.chunkX));
  text("Global Y: " + std::to_string(world.map.chunkY));
  entityLines(world.map);
  ImGui::End();
}
