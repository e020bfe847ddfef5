#pragma once
#include <cstdint>
#include <tuple>
#include <vector>

// A pair of int32 coordinates: a local tile position in a chunk, or a chunk position.
struct Position {
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const Position& a, const Position& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(const Position& a, const Position& b) { return !(a == b); }
  // Ordered by x, then y: the order of the chunk maps.
  friend bool operator<(const Position& a, const Position& b) {
    return std::tie(a.x, a.y) < std::tie(b.x, b.y);
  }
};

// The ring of a square of half size size / 2 around centre: the two rows x = centre.x - h .. + h
// first (low edge, then high edge, cell by cell), then the two columns between them; 8 * h cells.
std::vector<Position> squareOutline(Position centre, int32_t size);

// Every cell of the same square, x outer and y inner; (2h + 1)^2 cells.
std::vector<Position> squareFill(Position centre, int32_t size);

// A Bresenham line from `from` toward `to`, at most limit steps long: min(limit, long axis) + 1
// points starting with `from`, none when limit is negative. A tie of the axes steps along y.
std::vector<Position> linePoints(Position from, Position to, int32_t limit);
