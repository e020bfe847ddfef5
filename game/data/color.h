#pragma once
#include <array>

// Colours are floats in 0 to 1; a component above 1 shows at full intensity.
using Rgb = std::array<float, 3>;   // red, green, blue
using Rgba = std::array<float, 4>;  // red, green, blue, alpha
