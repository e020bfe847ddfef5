// Every saved fuzz input, the seeds and each input that found a fault, run through the entry of
// its fuzz target from the same start, as a test of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_inputs.h"
#include "tests/test_support.h"
#include "tests/world/world_test_support.h"

namespace {

namespace fs = std::filesystem;

using Entry = void (*)(const FuzzStart&, const uint8_t*, size_t);

struct SavedInput {
  std::string target;  // "chunk", "chunk_round_trip", "save", "console" or "layout"
  fs::path file;
};

void PrintTo(const SavedInput& input, std::ostream* out) { *out << input.file.string(); }

Entry entryOf(const std::string& target) {
  if (target == "chunk") return runChunkFile;
  if (target == "chunk_round_trip") return runChunkRoundTrip;
  if (target == "save") return runSaveFile;
  if (target == "layout") return runWindowLayout;
  return runConsoleLines;
}

// The inputs below tests/fuzz/corpus/<target>/ and tests/fuzz/found/<target>/, in name order.
std::vector<SavedInput> savedInputs() {
  std::vector<SavedInput> inputs;
  for (const char* target : {"chunk", "chunk_round_trip", "save", "console", "layout"}) {
    for (const char* kind : {"corpus", "found"}) {
      const fs::path folder = fs::path(CAVES_FUZZ_INPUTS) / kind / target;
      std::error_code error;
      std::vector<fs::path> files;
      for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const fs::path& file : files) inputs.push_back({target, file});
    }
  }
  return inputs;
}

// "save_found_crash_1f0a..." from the target, the folder and the file name.
std::string testName(const testing::TestParamInfo<SavedInput>& info) {
  std::string name = info.param.target + "_" + info.param.file.parent_path().parent_path().filename().string() +
                     "_" + info.param.file.filename().string();
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

class SavedFuzzInputTest : public caves_test::WorldTest, public testing::WithParamInterface<SavedInput> {};

TEST_P(SavedFuzzInputTest, RunsThroughItsEntry) {
  const std::string bytes = caves_test::readFile(GetParam().file);
  const FuzzStart start;
  EXPECT_NO_THROW(entryOf(GetParam().target)(start, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(Fuzz, SavedFuzzInputTest, testing::ValuesIn(savedInputs()), testName);

}  // namespace
