#pragma once
#include <cstdint>

// Coherent 2D gradient noise of the OpenSimplex2 kind: a smooth, seeded field over the plane with
// values in -1..1. The world generator keeps three of them (land, temperature, moisture).
class Noise {
 public:
  enum class NoiseType { OpenSimplex2 };

  void SetSeed(int32_t seed);
  // Scales the input coordinates: features are about 1 / frequency units wide.
  void SetFrequency(float frequency);
  void SetNoiseType(NoiseType type);

  // The field at (x, y): equal inputs give equal values, nearby inputs nearby values.
  float GetNoise(double x, double y) const;

 private:
  float openSimplex2(double x, double y) const;
  double cornerContribution(uint32_t i, uint32_t j, double dx, double dy) const;

  int32_t seed = 1337;
  float frequency = 0.01f;
  NoiseType type = NoiseType::OpenSimplex2;
};
