/*
 * Lists grid cells for three shapes: the ring of a square around a centre, the whole of that
 * square, and a line traced by Bresenham stepping, where an error accumulator decides when the
 * short axis advances.
 */
#include "game/world/geometry.h"

#include <algorithm>
#include <cstdlib>

std::vector<Position> squareOutline(Position centre, int32_t size) {
  // The halving is integer division: size 4 and size 5 both give half 2, which is a 5 by 5 square.
  const int32_t half = size / 2;
  std::vector<Position> cells;
  for (int32_t i = centre.x - half; i <= centre.x + half; ++i) {
    cells.push_back({i, centre.y - half});
    cells.push_back({i, centre.y + half});
  }
  // The columns skip the corners already added by the rows: size 3 gives 6 row cells plus 2 column
  // cells.
  for (int32_t j = centre.y - half + 1; j <= centre.y + half - 1; ++j) {
    cells.push_back({centre.x - half, j});
    cells.push_back({centre.x + half, j});
  }
  return cells;
}

std::vector<Position> squareFill(Position centre, int32_t size) {
  const int32_t half = size / 2;
  std::vector<Position> cells;
  for (int32_t i = centre.x - half; i <= centre.x + half; ++i)
    for (int32_t j = centre.y - half; j <= centre.y + half; ++j) cells.push_back({i, j});
  return cells;
}

namespace {

int32_t sign(int64_t value) { return (value > 0) - (value < 0); }

}  // namespace

std::vector<Position> linePoints(Position from, Position to, int32_t limit) {
  // 64-bit differences: the two ends may lie anywhere in int32.
  const int64_t dx = static_cast<int64_t>(to.x) - from.x;
  const int64_t dy = static_cast<int64_t>(to.y) - from.y;
  const int32_t stepX = sign(dx), stepY = sign(dy);
  const bool alongX = std::llabs(dx) > std::llabs(dy);
  const int64_t longSide = std::max(std::llabs(dx), std::llabs(dy));
  const int64_t shortSide = std::min(std::llabs(dx), std::llabs(dy));
  const int64_t steps = std::min<int64_t>(limit, longSide);
  std::vector<Position> points;
  // Only a negative limit makes steps negative; a limit of 0 gives just from.
  if (steps < 0) return points;
  points.reserve(static_cast<size_t>(steps) + 1);
  Position current = from;
  // Starting at half the long side rounds the short axis to the nearest cell. For example, (0, 0)
  // to (4, 2) has long side 4, short side 2 and starting error 2, which gives (0, 0), (1, 1), (2,
  // 1), (3, 2), (4, 2).
  int64_t error = longSide / 2;
  for (int64_t n = 0; n <= steps; ++n) {
    points.push_back(current);
    if (n == steps) break;  // no step past the last point, which may sit at the int32 edge
    error += shortSide;
    if (error >= longSide) {
      current.x += stepX;
      current.y += stepY;
      error -= longSide;
    } else if (alongX) {
      current.x += stepX;
    } else {
      current.y += stepY;
    }
  }
  return points;
}
