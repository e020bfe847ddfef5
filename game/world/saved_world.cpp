/*
 * Deletes the saved game's document and clears the temporary files of interrupted writes, waiting
 * first for pending chunk saves; each outcome is logged through vestrel::log.
 */
#include "game/world/saved_world.h"

#include <filesystem>
#include <system_error>

#include "game/data/atomic_file.h"
#include "game/world/save_queue.h"
#include "vestrel/log.h"

bool deleteSaveDocument() {
  removeStrayTemporaries();
  std::error_code error;
  // When nothing is at the path, remove returns false without setting the error, so this falls
  // through and the call still returns true.
  if (std::filesystem::remove(kSaveDocumentPath, error)) {
    vestrel::log(std::string("Deleted the saved game ") + kSaveDocumentPath, vestrel::kGrey, -1);
  } else if (error) {
    vestrel::log(std::string("Could not delete the saved game ") + kSaveDocumentPath + ": " + error.message() +
                     ". No new game was started, and the saved world is as it was.",
                 vestrel::kRed, -1);
    return false;
  }
  return true;
}

void removeStrayTemporaries() {
  waitForPendingSaves();
  removeTemporaryFiles("dat/map");
  removeTemporaryFiles("dat/eid");
}
