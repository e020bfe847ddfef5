/*
 * Shortens a list of paths to a summary short enough for a log line.
 */
#include "game/data/file_list.h"

#include <cstddef>

namespace {

constexpr size_t kMostNamed = 10;

}  // namespace

std::string listedFiles(const std::vector<std::string>& paths) {
  std::string listed;
  for (size_t n = 0; n < paths.size() && n < kMostNamed; ++n) listed += (n == 0 ? "" : ", ") + paths[n];
  // With 47 paths, ten are named and the tail reads ", and 37 more".
  if (paths.size() > kMostNamed) listed += ", and " + std::to_string(paths.size() - kMostNamed) + " more";
  return listed;
}
