#include "game/world/noise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Skewing between the plane and the lattice of equilateral triangles.
const double kSkew = 0.5 * (std::sqrt(3.0) - 1.0);
const double kUnskew = (3.0 - std::sqrt(3.0)) / 6.0;

// The three corner kernels together reach at most 1 / 99.8368... (found by dense sampling of the
// kernel below); scaling by it spreads the field over -1..1.
constexpr double kNormalisation = 99.83685446303647;

struct Gradient {
  double x;
  double y;
};

// 24 unit gradients, rotated half a step off the lattice axes so no direction lines up with them.
std::array<Gradient, 24> makeGradients() {
  std::array<Gradient, 24> gradients{};
  const double step = std::acos(-1.0) / 12.0;
  for (size_t k = 0; k < gradients.size(); ++k) {
    double angle = (static_cast<double>(k) + 0.5) * step;
    gradients[k] = {std::cos(angle), std::sin(angle)};
  }
  return gradients;
}

const std::array<Gradient, 24> kGradients = makeGradients();

// Mixes a lattice point with the seed into a gradient index; unsigned so it wraps, never overflows.
size_t gradientIndex(int32_t seed, uint32_t i, uint32_t j) {
  uint32_t hash = static_cast<uint32_t>(seed) ^ (i * 501125321u) ^ (j * 1136930381u);
  hash *= 0x27d4eb2du;
  hash ^= hash >> 15;
  hash *= 0x2c1b3c6du;
  hash ^= hash >> 12;
  return hash % kGradients.size();
}

// A lattice coordinate reduced to 32 bits, so far-away cells wrap instead of overflowing.
uint32_t latticeIndex(double cell) {
  return static_cast<uint32_t>(static_cast<int64_t>(std::fmod(cell, 4294967296.0)));
}

}  // namespace

void Noise::SetSeed(int32_t newSeed) { seed = newSeed; }

void Noise::SetFrequency(float newFrequency) { frequency = newFrequency; }

void Noise::SetNoiseType(NoiseType newType) { type = newType; }

// The falloff kernel (0.5 - r^2)^4 of one lattice corner times its gradient's ramp.
double Noise::cornerContribution(uint32_t i, uint32_t j, double dx, double dy) const {
  double falloff = 0.5 - dx * dx - dy * dy;
  if (falloff <= 0.0) return 0.0;
  const Gradient& gradient = kGradients[gradientIndex(seed, i, j)];
  falloff *= falloff;
  return falloff * falloff * (gradient.x * dx + gradient.y * dy);
}

float Noise::GetNoise(double x, double y) const {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.0f;
  switch (type) {
    case NoiseType::OpenSimplex2: return openSimplex2(x * frequency, y * frequency);
  }
  return 0.0f;
}

// Simplex noise on the triangular lattice: the three corners of the triangle holding the point
// each add their kernel.
float Noise::openSimplex2(double x, double y) const {
  // Find the triangle holding the point: its lower corner (i, j) on the skewed lattice, then
  // which of the two triangles of that lattice cell.
  double skew = (x + y) * kSkew;
  double cellI = std::floor(x + skew);
  double cellJ = std::floor(y + skew);
  double unskew = (cellI + cellJ) * kUnskew;
  double dx0 = x - (cellI - unskew);
  double dy0 = y - (cellJ - unskew);
  uint32_t stepI = dx0 > dy0 ? 1 : 0;
  uint32_t stepJ = 1 - stepI;
  double dx1 = dx0 - static_cast<double>(stepI) + kUnskew;
  double dy1 = dy0 - static_cast<double>(stepJ) + kUnskew;
  double dx2 = dx0 - 1.0 + 2.0 * kUnskew;
  double dy2 = dy0 - 1.0 + 2.0 * kUnskew;
  uint32_t i = latticeIndex(cellI);
  uint32_t j = latticeIndex(cellJ);
  double sum = cornerContribution(i, j, dx0, dy0) +
               cornerContribution(i + stepI, j + stepJ, dx1, dy1) +
               cornerContribution(i + 1, j + 1, dx2, dy2);
  return static_cast<float>(std::clamp(sum * kNormalisation, -1.0, 1.0));
}
