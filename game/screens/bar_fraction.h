#pragma once

// The fill of a progress bar: part / whole in floating point, and 0 when whole is 0 or less
// (an unset or edited total must not divide by zero or show a full bar).
inline float barFraction(double part, double whole) {
  if (!(whole > 0.0)) return 0.0f;
  return static_cast<float>(part / whole);
}
