#include "game/world/noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A generator set up the way the world generator sets up its land field.
Noise landField(int32_t seed) {
  Noise noise;
  noise.SetNoiseType(Noise::NoiseType::OpenSimplex2);
  noise.SetFrequency(0.85f);
  noise.SetSeed(seed);
  return noise;
}

// Share of a 600 by 600 tile area (sampled at tile * 0.1, as the generator does) below a value.
double shareBelow(const Noise& noise, float threshold) {
  int below = 0;
  const int side = 600;
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y)
      if (noise.GetNoise(x * 0.1, y * 0.1) < threshold) ++below;
  return static_cast<double>(below) / (side * side);
}

TEST(Noise, ValuesStayInsideMinusOneToOneAndReachNearBothEnds) {
  Noise noise = landField(42);
  float lowest = 0.0f, highest = 0.0f;
  for (int x = -500; x < 500; ++x)
    for (int y = -500; y < 500; ++y) {
      float value = noise.GetNoise(x * 0.37, y * 0.41);
      ASSERT_GE(value, -1.0f);
      ASSERT_LE(value, 1.0f);
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
  EXPECT_LT(lowest, -0.9f);
  EXPECT_GT(highest, 0.9f);
}

// The generator's land thresholds: tall grass and trees below -0.1, swamp water below -0.3, forest
// lakes below -0.80..-0.99. Each must be common, less common and rare but present, in that order.
TEST(Noise, LandDistributionFitsTheGenerationThresholds) {
  for (int32_t seed : {1, 1337, 987654321}) {
    Noise noise = landField(seed);
    double belowTallGrass = shareBelow(noise, -0.1f);
    double belowSwampWater = shareBelow(noise, -0.3f);
    double belowShallowLake = shareBelow(noise, -0.8f);
    double belowDeepLake = shareBelow(noise, -0.95f);
    EXPECT_GT(belowTallGrass, 0.35) << seed;
    EXPECT_LT(belowTallGrass, 0.55) << seed;
    EXPECT_GT(belowSwampWater, 0.2) << seed;
    EXPECT_LT(belowSwampWater, belowTallGrass - 0.05) << seed;
    EXPECT_GT(belowShallowLake, 0.01) << seed;
    EXPECT_LT(belowShallowLake, 0.15) << seed;
    EXPECT_GT(belowDeepLake, 0.0) << seed;
    EXPECT_LT(belowDeepLake, belowShallowLake) << seed;
  }
}

TEST(Noise, IsCoherentNearbyPointsHaveNearbyValues) {
  Noise noise = landField(7);
  const double step = 0.001;
  for (int n = 0; n < 20000; ++n) {
    double x = n * 0.731, y = n * 0.287;
    float here = noise.GetNoise(x, y);
    EXPECT_LT(std::fabs(noise.GetNoise(x + step, y) - here), 0.01f) << x << ", " << y;
    EXPECT_LT(std::fabs(noise.GetNoise(x, y + step) - here), 0.01f) << x << ", " << y;
  }
}

TEST(Noise, SameSeedGivesTheSameFieldAndOtherSeedsOtherFields) {
  Noise first = landField(2024), again = landField(2024), other = landField(2025);
  int differing = 0;
  for (int n = 0; n < 1000; ++n) {
    double x = n * 1.3, y = n * -0.7;
    EXPECT_EQ(first.GetNoise(x, y), again.GetNoise(x, y));
    if (std::fabs(first.GetNoise(x, y) - other.GetNoise(x, y)) > 0.05f) ++differing;
  }
  EXPECT_GT(differing, 800);
}

TEST(Noise, DefaultFrequencyIsOneHundredth) {
  Noise byDefault, explicitly;
  explicitly.SetFrequency(0.01f);
  for (int n = 0; n < 100; ++n) EXPECT_EQ(byDefault.GetNoise(n * 37.0, n * 11.0), explicitly.GetNoise(n * 37.0, n * 11.0));
  Noise faster;
  faster.SetFrequency(0.02f);
  EXPECT_NE(byDefault.GetNoise(123.0, 45.0), faster.GetNoise(123.0, 45.0));
}

TEST(Noise, FarAwayAndNonFiniteInputsGiveFiniteValues) {
  Noise noise = landField(3);
  for (double far : {1e12, -1e12, 4.3e9, 1e300}) {
    float value = noise.GetNoise(far, far * 0.5);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_LE(std::fabs(value), 1.0f);
  }
  EXPECT_EQ(noise.GetNoise(std::nan(""), 1.0), 0.0f);
  EXPECT_EQ(noise.GetNoise(1.0, HUGE_VAL), 0.0f);
}

// Temperature and moisture are normalised to 0..1 and split at 0.5: over a wide area both halves
// must be well represented, or some biomes would never appear.
TEST(Noise, SlowFieldsSplitRoughlyEvenlyAtTheirMiddle) {
  Noise temperature;
  temperature.SetFrequency(0.025f);
  temperature.SetSeed(99);
  int cool = 0, samples = 0;
  for (int x = 0; x < 20000; x += 40)
    for (int y = 0; y < 20000; y += 40, ++samples)
      if ((temperature.GetNoise(x * 0.1, y * 0.1) + 1.0f) * 0.5f < 0.5f) ++cool;
  double share = static_cast<double>(cool) / samples;
  EXPECT_GT(share, 0.4);
  EXPECT_LT(share, 0.6);
}

}  // namespace
