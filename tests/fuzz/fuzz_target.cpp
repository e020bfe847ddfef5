// One libFuzzer target: CAVES_FUZZ_ENTRY names the entry of fuzz_inputs.h that it feeds.
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/data/data_loading.h"
#include "game/rules/world.h"
#include "tests/fuzz/fuzz_inputs.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

std::optional<FuzzStart> start;
fs::path scratch;

void removeScratch() {
  std::error_code ignored;
  fs::current_path(fs::temp_directory_path(), ignored);
  fs::remove_all(scratch, ignored);
}

// A scratch folder with the shipped definitions as the working directory, removed at exit.
void enterScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "caves_fuzz_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("caves fuzz: no scratch folder");
    std::exit(1);
  }
  scratch = pattern;
  std::atexit(removeScratch);
  const fs::path definitions = caves_test::sourcePath("dat/eid");
  if (!fs::is_directory(definitions)) {
    std::fprintf(stderr, "caves fuzz: no %s; set CAVES_SOURCE_DIR to the source tree.\n", definitions.c_str());
    std::exit(1);
  }
  fs::create_directories(scratch / "dat");
  fs::copy(definitions, scratch / "dat/eid", fs::copy_options::recursive);
  fs::current_path(scratch);
}

// Inputs and corpus folders named relative to where the target was started still name them
// once it works in its scratch folder. (Paths in flags, such as -dict=, must be absolute.)
void keepInputPaths(int argc, char** argv) {
  static std::vector<std::string> absolute;
  absolute.reserve(static_cast<size_t>(argc));
  for (int n = 1; n < argc; ++n) {
    if (argv[n][0] == '-') continue;
    absolute.push_back(fs::absolute(argv[n]).string());
    argv[n] = absolute.back().data();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  keepInputPaths(*argc, *argv);
  enterScratchFolder();
  World loading;
  loadGameData(loading.itemSprites, loading.tileGlyphs);
  start.emplace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CAVES_FUZZ_ENTRY(*start, data, size);
  return 0;
}
