#include "vestrel/lerp_stack.h"

#include "vestrel/vestrel.h"

namespace vestrel {

void stepLerpStack(LerpStack&, double) {}

void lerpVec3(const std::string&, float*, const float*, float) {}

}  // namespace vestrel
