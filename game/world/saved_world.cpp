#include "game/world/saved_world.h"

#include <filesystem>
#include <system_error>

#include "game/data/atomic_file.h"
#include "game/world/chunk_file.h"
#include "game/world/chunk_saves.h"
#include "vestrel/log.h"

void deleteSavedWorld() {
  removeStrayTemporaries();
  std::error_code error;
  if (std::filesystem::remove(kSaveDocumentPath, error)) {
    vestrel::log(std::string("Deleted the saved game ") + kSaveDocumentPath, vestrel::kGrey, -1);
  } else if (error) {
    vestrel::log(std::string("Could not delete the saved game ") + kSaveDocumentPath + ": " + error.message(),
                 vestrel::kRed, -1);
  }
  deleteMapFiles();
}

void removeStrayTemporaries() {
  waitForPendingSaves();
  removeTemporaryFiles("dat/map");
  removeTemporaryFiles("dat/eid");
}
