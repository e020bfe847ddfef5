#include "game/save_game.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "game/caves.h"
#include "game/data/atomic_file.h"
#include "game/data/file_list.h"
#include "game/rules/saved_item.h"
#include "game/rules/world.h"
#include "game/world/chunk_file.h"
#include "game/world/save_queue.h"
#include "game/world/saved_world.h"
#include "game/world/unwritten_chunks.h"
#include "vestrel/audio.h"
#include "vestrel/log.h"

namespace {

// The name of a slot's section in the saved document.
const char* slotSectionName(EquipSlot slot) {
  switch (slot) {
    case EquipSlot::Weapon: return "weapon";
    case EquipSlot::Hat: return "hat";
    case EquipSlot::Shirt: return "shirt";
    case EquipSlot::Pants: return "pants";
    case EquipSlot::Boots: return "boots";
    case EquipSlot::Gloves: return "gloves";
    case EquipSlot::None: break;
  }
  return "";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Building the document

namespace {

// The document stores a float as an integer truncated toward zero; a value outside int32 (which
// no stored durability or liquid amount comes near) is clamped rather than overflowing.
int32_t truncated(float value) {
  if (std::isnan(value)) return 0;
  const double limited = std::fmax(std::fmin(static_cast<double>(value), std::numeric_limits<int32_t>::max()),
                                   std::numeric_limits<int32_t>::min());
  return static_cast<int32_t>(limited);
}

// An id that reads back as itself: not empty, and free of the characters that end a token, a
// list element or a section.
bool readsBack(const std::string& id) {
  return !id.empty() && id.find_first_of(" \t\r\n:;,\"[]{}") == std::string::npos;
}

void addStats(EidWriter& document, const World& world) {
  const Player& player = world.player;
  const Map& map = world.map;
  document.addFloat("STATS", "color_r", world.inventory.clothesColor[0]);
  document.addFloat("STATS", "color_g", world.inventory.clothesColor[1]);
  document.addFloat("STATS", "color_b", world.inventory.clothesColor[2]);
  document.addFloat("STATS", "health", player.health);
  document.addFloat("STATS", "thirst", player.thirst);
  document.addFloat("STATS", "hunger", player.hunger);
  document.addInt("STATS", "x_pos", player.x);
  document.addInt("STATS", "y_pos", player.y);
  document.addInt("STATS", "biomes", map.biomeSeed);
  document.addInt("STATS", "seed", map.landSeed);
  std::shared_ptr<Chunk> current = map.getCurrentChunk();
  document.addInt("STATS", "global_x", current ? current->x : map.chunkX);
  document.addInt("STATS", "global_y", current ? current->y : map.chunkY);
  document.addFloat("STATS", "time", world.hour);
  document.addInt("STATS", "weather", map.weather);
}

void addSettings(EidWriter& document, const SavedSettings& settings) {
  document.addInt("SETTINGS", "ySep", settings.ySep);
  document.addInt("SETTINGS", "xDist", settings.xDist);
  document.addInt("SETTINGS", "yDist", settings.yDist);
  document.addFloat("SETTINGS", "sfxSound", settings.sfxSound);
  document.addFloat("SETTINGS", "musicSound", settings.musicSound);
}

// One group of entries per stack in the section of its id; the ids in inventory order.
std::vector<std::string> addStacks(EidWriter& document, const std::vector<Item>& items) {
  std::vector<std::string> ids;
  for (const Item& item : items) {
    if (!readsBack(item.id)) {
      vestrel::log("Not saved: a stack of '" + item.name + "' with the id '" + item.id + "'.", vestrel::kYellow, -1);
      continue;
    }
    ids.push_back(item.id);
    document.addInt(item.id, "count", item.amount);
    document.addInt(item.id, "coveredIn", static_cast<int32_t>(item.coveredIn));
    document.addInt(item.id, "ticksUntilDry", item.ticksUntilDry);
    document.addInt(item.id, "initialTickTime", item.initialTickTime);
    document.addInt(item.id, "durability", truncated(item.durability));
    document.addInt(item.id, "heldLiquid", static_cast<int32_t>(item.heldLiquid));
    if (item.heldLiquid != Liquid::None) document.addInt(item.id, "liquidAmount", truncated(item.liquidAmount));
  }
  return ids;
}

// A slot item keeps its liquid too, so an equipped canteen keeps its water.
void addEquipment(EidWriter& document, const Inventory& inventory) {
  for (EquipSlot slot : equipSlots) {
    auto held = inventory.equipment.find(slot);
    if (held == inventory.equipment.end()) continue;
    const Item& item = held->second;
    if (!readsBack(item.id)) {
      vestrel::log(std::string("Not saved: the item in the slot ") + slotSectionName(slot) + " with the id '" +
                       item.id + "'.",
                   vestrel::kYellow, -1);
      continue;
    }
    const std::string section = slotSectionName(slot);
    document.addInt(section, "durability", truncated(item.durability));
    document.addInt(section, "heldLiquid", static_cast<int32_t>(item.heldLiquid));
    if (item.heldLiquid != Liquid::None) document.addInt(section, "liquidAmount", truncated(item.liquidAmount));
    document.addString(section, "name", item.id);
  }
}

std::vector<std::string> savableRecipes(const std::set<std::string>& names) {
  std::vector<std::string> savable;
  for (const std::string& name : names)
    if (readsBack(name)) savable.push_back(name);
  return savable;
}

}  // namespace

EidWriter buildSaveDocument(const World& world, const SavedSettings& settings) {
  EidWriter document;
  document.sectionMap["STATS"];
  document.sectionMap["SETTINGS"];
  addStats(document, world);
  addSettings(document, settings);
  std::vector<std::string> ids = addStacks(document, world.inventory.items);
  addEquipment(document, world.inventory);
  document.addList("STATS", "savedRecipes", savableRecipes(world.recipeBook.savedRecipes));
  document.addList("STATS", "items", ids);
  return document;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

std::string fixedPoint(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// What a save writes, taken from the world in one frame: the bytes of every file, so that the
// world may go on changing, or end, while they are written.
struct SaveSnapshot {
  std::string document;
  std::vector<std::pair<Position, std::string>> chunkFiles;  // in ascending order of position
  // The chunks out of the window at the click whose state then may be in memory alone: those kept
  // unwritten, and those whose write was under way (it may yet fail and keep its chunk). Unchanged
  // since they left the window; the save thread writes from memory each one kept by its turn.
  std::vector<Position> fromMemory;
};

// The buffers of finished saves, kept for the next one. Encoding into memory that is already in
// use spares the frame the page faults of fresh memory, which on a busy machine cost more than
// the encoding itself.
class SpareBuffers {
 public:
  std::string take() {
    std::lock_guard<std::mutex> lock(mutex);
    if (buffers.empty()) return {};
    std::string buffer = std::move(buffers.back());
    buffers.pop_back();
    return buffer;
  }

  void giveBack(SaveSnapshot& snapshot) {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& [position, bytes] : snapshot.chunkFiles)
      if (buffers.size() < kKept) buffers.push_back(std::move(bytes));
  }

 private:
  static constexpr size_t kKept = 9;  // one for each chunk file of a save
  std::mutex mutex;
  std::vector<std::string> buffers;
};

// Never destroyed: a save thread may hand its buffers back while the program ends.
SpareBuffers& spareBuffers() {
  static SpareBuffers* buffers = new SpareBuffers;
  return *buffers;
}

SaveSnapshot takeSnapshot(const World& world, const SavedSettings& settings) {
  SaveSnapshot snapshot;
  snapshot.document = serialize(buildSaveDocument(world, settings));
  snapshot.chunkFiles.reserve(world.map.surfaceChunks.size());
  for (const auto& [position, chunk] : world.map.surfaceChunks) {
    std::string bytes = spareBuffers().take();
    encodeChunkFile(*chunk, bytes);
    snapshot.chunkFiles.emplace_back(position, std::move(bytes));
  }
  std::set<Position> fromMemory;
  for (Position position : unwrittenChunkPositions()) fromMemory.insert(position);
  // Besides chunks that left the window, an earlier save may be writing loaded ones.
  for (Position position : chunksBeingWritten())
    if (world.map.surfaceChunks.count(position) == 0) fromMemory.insert(position);
  snapshot.fromMemory.assign(fromMemory.begin(), fromMemory.end());
  return snapshot;
}

// The chunk files first, the document last: once the document is in place every file it goes
// with is complete. The first file that fails is named; nothing after it is written.
std::string firstFailedWrite(const SaveSnapshot& snapshot) {
  std::string writing;
  try {
    std::string error;
    // One flush of the chunk folder after the last rename makes all of them durable at once.
    std::string chunkFolder;
    for (const auto& [position, bytes] : snapshot.chunkFiles) {
      writing = chunkFilePath(position);
      if (!writeChunkFile(position, bytes, false)) return writing;
      chunkFolder = std::filesystem::path(writing).parent_path().string();
    }
    writing = chunkFolder;
    if (!chunkFolder.empty() && !flushFolder(chunkFolder, error)) {
      vestrel::log("Could not write the chunk files: " + error, vestrel::kRed, 358);
      return chunkFolder;
    }
    writing = kSaveDocumentPath;
    if (!writeFileAtomically(kSaveDocumentPath, snapshot.document, error)) {
      vestrel::log(std::string("Could not write file ") + kSaveDocumentPath + ": " + error, vestrel::kRed, 358);
      return kSaveDocumentPath;
    }
  } catch (const std::exception& failure) {
    // Nothing may escape a save thread: it would end the program.
    vestrel::log("Could not write " + writing + ": " + failure.what(), vestrel::kRed, 358);
    return writing.empty() ? std::string("the save") : writing;
  }
  vestrel::log(std::string("Wrote to file ") + kSaveDocumentPath, vestrel::kGreen, 358);
  return "";
}

// The part of a save that runs on its save thread: true when every file was written. It says
// "Now saving..." itself, as it begins: a log line is written out at once, and the frame of the
// click is spared that system call.
bool writeSnapshot(const SaveSnapshot& snapshot, std::chrono::steady_clock::time_point start) {
  vestrel::log("Now saving...", vestrel::kGrey, -1);
  // The kept chunks go before the document, as every chunk file does; each is tried on its own, so
  // one that fails again holds back neither the others nor the rest of the save.
  writeUnwrittenChunks(snapshot.fromMemory);
  const std::string failed = firstFailedWrite(snapshot);
  if (!failed.empty()) vestrel::log("Save failed: " + failed + " could not be written.", vestrel::kRed, 176);
  // Those still kept include any chunk that left the window after the click and could not be
  // written either: the game is not all on disk while one is.
  const std::vector<std::string> unwritten = unwrittenChunkFiles();
  if (!unwritten.empty())
    vestrel::log("Still unwritten: " + listedFiles(unwritten) + "; kept in memory and tried again at the next save.",
                 vestrel::kRed, 176);
  if (!failed.empty() || !unwritten.empty()) return false;
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  vestrel::log("Save complete in " + fixedPoint(took.count()) + "ms.", vestrel::kGreen, 176);
  return true;
}

}  // namespace

std::future<bool> saveWorld(const World& world, const SavedSettings& settings) {
  const auto start = std::chrono::steady_clock::now();
  auto snapshot = std::make_shared<SaveSnapshot>(takeSnapshot(world, settings));
  auto completion = std::make_shared<std::promise<bool>>();
  std::future<bool> complete = completion->get_future();
  std::vector<Position> chunks;
  for (const auto& [position, bytes] : snapshot->chunkFiles) chunks.push_back(position);
  // The chunks it may write from memory are this save's chunks too: their positions entering the
  // window wait for it, so none is taken back before the save has tried it.
  chunks.insert(chunks.end(), snapshot->fromMemory.begin(), snapshot->fromMemory.end());
  // After every earlier write: an earlier save may still be writing, and a chunk that left the
  // window may still be on its way to its file, which this save's document goes with as well.
  startOrderedWrite(std::move(chunks), WriteOrder::AfterEveryWrite,
                    [snapshot, completion, start] {
                      const bool saved = writeSnapshot(*snapshot, start);
                      spareBuffers().giveBack(*snapshot);
                      completion->set_value(saved);
                    });
  return complete;
}

std::vector<std::string> filesBehindTheGame(const World& world, const SavedSettings& settings) {
  std::vector<std::string> behind;
  if (!fileHolds(kSaveDocumentPath, serialize(buildSaveDocument(world, settings))))
    behind.push_back(kSaveDocumentPath);
  for (const auto& [position, chunk] : world.map.surfaceChunks)
    if (!chunkFileHolds(*chunk)) behind.push_back(chunkFilePath(position));
  return behind;
}

// ---------------------------------------------------------------------------------------------
// Reading and checking

namespace {

// Why a saved value's text (none when the key is missing) is no number of its kind: missing,
// something else, or a number with text after it (a NUL byte inside a seed, say, which would
// otherwise read as the digits before it); empty when it is one, which is then in `value`.
template <typename Number>
std::string numberFault(const std::string* text, Number& value, bool (*whole)(const std::string&, Number&),
                        bool (*leading)(const std::string&, Number&), const char* kind) {
  if (!text) return "is missing";
  if (whole(*text, value)) return "";
  if (leading(*text, value)) return "has text after its number";
  return std::string("is no ") + kind;
}

std::string integerFault(const std::string* text, int32_t& value) {
  return numberFault<int32_t>(text, value, parseWholeInt, parseLeadingInt, "integer");
}

std::string realFault(const std::string* text, float& value) {
  return numberFault<float>(text, value, parseWholeFloat, parseLeadingFloat, "number");
}

// Reads the values of one section into locals, noting the first that is missing or out of range.
class CheckedSection {
 public:
  CheckedSection(const EidSection& section, std::string& problem) : section(section), problem(problem) {}

  int32_t integer(const std::string& key, int32_t lowest, int32_t highest) {
    int32_t value = 0;
    const std::string fault = integerFault(text(key), value);
    if (!fault.empty()) return refuse(key, fault);
    if (value < lowest || value > highest)
      return refuse(key, "lies outside " + std::to_string(lowest) + " to " + std::to_string(highest));
    return value;
  }

  int32_t seed(const std::string& key) {
    int32_t value = integer(key, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return value == -1 ? refuse(key, "is -1, which would start a new world") : value;
  }

  // A finite real in lowest..highest.
  float real(const std::string& key, float lowest = -HUGE_VALF, float highest = HUGE_VALF) {
    float value = finite(key);
    return value < lowest || value > highest ? refuse(key, "lies outside its range") : value;
  }

  // A finite real from lowest up to, not including, `below`.
  float realBelow(const std::string& key, float lowest, float below) {
    float value = finite(key);
    return value < lowest || value >= below ? refuse(key, "lies outside its range") : value;
  }

  float positive(const std::string& key) {
    float value = finite(key);
    return value > 0.0f ? value : refuse(key, "is not above 0");
  }

 private:
  float finite(const std::string& key) {
    float value = 0.0f;
    const std::string fault = realFault(text(key), value);
    if (!fault.empty()) return refuse(key, fault);
    if (!std::isfinite(value)) return refuse(key, "is no finite number");
    return value;
  }

  // The key's text; none when the section lacks the key.
  const std::string* text(const std::string& key) const {
    const auto found = section.values.find(key);
    return found == section.values.end() ? nullptr : &found->second;
  }

  int32_t refuse(const std::string& key, const std::string& why) {
    if (problem.empty()) problem = section.name + " " + key + " " + why;
    return 0;
  }

  const EidSection& section;
  std::string& problem;
};

// The numbers of the stack and slot sections, read later by the rules with the leading-number
// getters, are checked whole here, so that a damaged value refuses the save instead of reading as
// the digits before the damage. Each key is checked as the kind it is read as.
void checkItemNumbers(const EidDocument& document, std::string& problem) {
  static const std::set<std::string> stackIntegers = {"count", "coveredIn", "ticksUntilDry", "initialTickTime",
                                                      "heldLiquid"};
  static const std::set<std::string> slotIntegers = {"durability", "heldLiquid"};
  std::set<std::string> slots;
  for (EquipSlot slot : equipSlots) slots.insert(slotSectionName(slot));
  for (const auto& [name, entries] : document.sections) {
    if (name == "STATS" || name == "SETTINGS") continue;
    const std::set<std::string>& integers = slots.count(name) ? slotIntegers : stackIntegers;
    for (const auto& [key, value] : entries) {
      const bool integer = integers.count(key) != 0;
      if (!integer && key != "durability" && key != "liquidAmount") continue;
      int32_t whole = 0;
      float real = 0.0f;
      const std::string fault = integer ? integerFault(&value, whole) : realFault(&value, real);
      if (!fault.empty() && problem.empty()) problem = name + " " + key + " " + fault;
    }
  }
}

void readStats(const EidSection& stats, SavedGame& saved, std::string& problem) {
  CheckedSection values(stats, problem);
  saved.x = values.integer("x_pos", 0, kChunkSize - 1);
  saved.y = values.integer("y_pos", 0, kChunkSize - 1);
  saved.chunkX = values.integer("global_x", 0, 499);
  saved.chunkY = values.integer("global_y", 0, 499);
  saved.landSeed = values.seed("seed");
  saved.biomeSeed = values.seed("biomes");
  saved.weather = values.integer("weather", 0, 2);
  saved.hour = values.realBelow("time", 0.0f, 24.0f);
  saved.health = values.positive("health");
  saved.thirst = values.real("thirst");
  saved.hunger = values.real("hunger");
  saved.clothesColor = {values.real("color_r"), values.real("color_g"), values.real("color_b")};
  saved.savedRecipes = stats.getList("savedRecipes");
}

void readSettings(const EidSection& section, SavedSettings& settings, std::string& problem) {
  CheckedSection values(section, problem);
  settings.ySep = values.integer("ySep", 0, 20);
  settings.xDist = values.integer("xDist", 1, 40);
  settings.yDist = values.integer("yDist", 1, 40);
  settings.sfxSound = values.real("sfxSound", 0.0f, 1.0f);
  settings.musicSound = values.real("musicSound", 0.0f, 1.0f);
}

// The item a slot section equips, or none (with a log line) when it names no item of that slot.
// A section without the liquid keys, as older saves have, keeps the definition's liquid.
std::optional<Item> readSlotItem(const EidSection& section, EquipSlot slot) {
  const std::string id = section.getString("name");
  if (id.empty()) return std::nullopt;
  const Item* definition = findItem(id);
  const std::string refused = "Skipped the saved " + section.name + " '" + id + "': ";
  if (!definition) {
    vestrel::log(refused + "no item has that id.", vestrel::kYellow, -1);
    return std::nullopt;
  }
  if (definition->equipType != slot) {
    vestrel::log(refused + "it is not worn in that slot.", vestrel::kYellow, -1);
    return std::nullopt;
  }
  Item item = *definition;
  item.durability = static_cast<float>(section.getInt("durability"));
  if (section.values.count("heldLiquid") != 0) {
    item.heldLiquid = static_cast<Liquid>(section.getInt("heldLiquid"));
    if (item.heldLiquid != Liquid::None) item.liquidAmount = section.getFloat("liquidAmount");
  }
  repairSavedValues(item, *definition, section.name);
  return item;
}

void readEquipment(const EidDocument& document, SavedGame& saved) {
  for (EquipSlot slot : equipSlots) {
    EidSection section;
    if (!document.section(slotSectionName(slot), section)) continue;
    if (std::optional<Item> item = readSlotItem(section, slot)) saved.equipment.push_back(std::move(*item));
  }
}

std::optional<SavedGame> refuseToContinue(const std::string& why) {
  vestrel::log(std::string("Cannot continue: ") + kSaveDocumentPath + " " + why + ".", vestrel::kRed, -1);
  return std::nullopt;
}

}  // namespace

std::optional<SavedGame> readSavedGame() {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(kSaveDocumentPath, error);
  if (status.type() == std::filesystem::file_type::not_found) return refuseToContinue("does not exist");
  if (error) return refuseToContinue("cannot be read (" + error.message() + ")");
  if (!std::filesystem::is_regular_file(status)) return refuseToContinue("is not a file");
  SavedGame saved;
  if (!readDocument(kSaveDocumentName, saved.document)) return refuseToContinue("cannot be read");
  if (!saved.document.malformed.empty()) return refuseToContinue("is damaged: " + saved.document.malformed);
  EidSection settings;
  if (!saved.document.section("STATS", saved.stats) || !saved.document.section("SETTINGS", settings))
    return refuseToContinue("is no saved game (it lacks STATS or SETTINGS)");
  std::string problem;
  readStats(saved.stats, saved, problem);
  readSettings(settings, saved.settings, problem);
  checkItemNumbers(saved.document, problem);
  if (!problem.empty()) return refuseToContinue("is damaged: " + problem);
  readEquipment(saved.document, saved);
  return saved;
}

// ---------------------------------------------------------------------------------------------
// Continuing

namespace {

// startGame loads the recipes, so the saved names are checked against the book after it.
void addSavedRecipes(RecipeBook& book, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (book.recipes.count(name) == 0) {
      vestrel::log("Skipped the saved recipe '" + name + "': there is no such recipe.", vestrel::kYellow, -1);
      continue;
    }
    book.savedRecipes.insert(name);
  }
}

}  // namespace

void startSavedGame(World& world, const SavedGame& saved) {
  // The world may hold the player of a game that ended in a death since.
  world.resetPlayer();
  world.player.health = saved.health;
  world.player.thirst = saved.thirst;
  world.player.hunger = saved.hunger;
  world.map.chunkX = saved.chunkX;
  world.map.chunkY = saved.chunkY;
  world.inventory.clothesColor = saved.clothesColor;
  world.inventory.loadFromSave(saved.stats, saved.document);
  world.startGame(saved.x, saved.y, 0.5f, saved.landSeed, saved.biomeSeed);
  addSavedRecipes(world.recipeBook, saved.savedRecipes);
  world.hour = saved.hour;
  world.lastBgBiome = 6;
  world.map.setWeather(saved.weather);
  for (const Item& item : saved.equipment) world.inventory.equipment[item.equipType] = item;
  world.inventory.removeEmpty();
}

// ---------------------------------------------------------------------------------------------
// The application's save and continue

SavedSettings Caves::savedSettings() const { return {ySep, xDist, yDist, sfxSound, musicSound}; }

std::future<bool> Caves::saveGame() { return saveWorld(world, savedSettings()); }

void Caves::continueGame() {
  // A save still being written (from the settings of the title screen) is read once complete.
  waitForPendingSaves();
  std::optional<SavedGame> saved = readSavedGame();
  if (!saved) return;
  clearPlayState();
  removeStrayTemporaries();
  startSavedGame(world, *saved);
  gameState = GameState::Playing;
  ySep = saved->settings.ySep;
  xDist = saved->settings.xDist;
  yDist = saved->settings.yDist;
  sfxSound = saved->settings.sfxSound;
  vestrel::setMasterVolume(sfxSound);
  musicSound = saved->settings.musicSound;
  vestrel::setTrackVolume(musicSound, "ambient_day");
}
