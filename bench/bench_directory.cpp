/*
 * Builds a throwaway working directory for a benchmark and removes it afterwards. The constructor
 * has mkdtemp make a directory with a unique name, fills it from the source tree and moves into
 * it. With Definitions::Load it then loads tiles and items from there. The destructor waits for
 * pending saves, returns to the previous directory and removes the tree.
 */
#include "bench/bench_directory.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <system_error>

#include "game/data/item_loader.h"
#include "game/data/tile_loader.h"
#include "game/world/save_queue.h"

namespace fs = std::filesystem;

namespace {

// Taken before any benchmark moves into a directory of its own.
const fs::path startDirectory = fs::current_path();

fs::path makeUniqueDirectory() {
  std::string pattern = (fs::temp_directory_path() / "caves_bench_XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX of the buffer in place, so the returned pattern is the
  // created path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a benchmark directory");
  return pattern;
}

}  // namespace

fs::path sourceRoot() {
  const char* root = std::getenv("CAVES_SOURCE_DIR");
  return root ? fs::absolute(root) : startDirectory;
}

BenchDirectory::BenchDirectory(Definitions definitions)
    : previous(fs::current_path()), dir(makeUniqueDirectory()) {
  const fs::path source = sourceRoot();
  fs::create_directories(dir / "dat" / "map");
  fs::create_directories(dir / "res");
  fs::copy(source / "dat" / "eid", dir / "dat" / "eid", fs::copy_options::recursive);
  fs::create_directory_symlink(source / "dat" / "sounds", dir / "dat" / "sounds");
  fs::copy_file(source / "res" / "default_imgui.ini", dir / "res" / "default_imgui.ini");
  // The loaders below run after this change, so they read the copied "dat/eid" through relative
  // paths.
  fs::current_path(dir);
  if (definitions == Definitions::Load) {
    std::map<std::string, std::string> sprites;
    loadTiles();
    loadItems(sprites);
  }
}

BenchDirectory::~BenchDirectory() {
  // The error_code overloads keep the destructor from throwing when the old directory or the
  // removal fails.
  waitForPendingSaves();
  std::error_code ignored;
  fs::current_path(previous, ignored);
  fs::remove_all(dir, ignored);
}
