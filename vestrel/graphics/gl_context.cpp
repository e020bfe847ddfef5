#include "vestrel/graphics/gl_context.h"

#include <GLFW/glfw3.h>

namespace vestrel {

// After glfwTerminate this reports "not initialised" and returns null, which is the answer too.
bool hasCurrentGLContext() { return glfwGetCurrentContext() != nullptr; }

}  // namespace vestrel
