#pragma once
#include <filesystem>
#include <string>

// The source tree: CAVES_SOURCE_DIR, else the directory the program started in.
std::filesystem::path sourceRoot();

// Whether a benchmark directory also loads the shipped tile and item definitions.
enum class Definitions { Leave, Load };

// A fresh working directory for a benchmark, as the game finds its own: a copy of the shipped
// definitions ("dat/eid"), the sounds linked, the first run's window layout, an empty "dat/map".
// Each directory
// has a name of its own, so a run cut short leaves nothing that the next run trips over. The
// benchmark runs inside it; at the end the chunk saves still running are waited for, the previous
// working directory comes back and the directory is removed.
class BenchDirectory {
 public:
  explicit BenchDirectory(Definitions definitions = Definitions::Leave);
  ~BenchDirectory();
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;

 private:
  std::filesystem::path previous;
  std::filesystem::path dir;
};
