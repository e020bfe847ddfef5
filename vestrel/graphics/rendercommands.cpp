#include "vestrel/graphics/rendercommands.h"

#include "vestrel/graphics/framebuffer.h"
#include "vestrel/graphics/helpers.h"
#include "vestrel/vestrel.h"

namespace vestrel::render {

void PushFramebuffer::execute() {
  if (std::shared_ptr<Framebuffer> target = framebuffer.lock())
    Engine::instance().renderManager.pushFramebuffer(std::move(target));
  else
    reportError(131, __FILE__, "Tried to push framebuffer with invalid data");
}

void PopFramebuffer::execute() { Engine::instance().renderManager.popFramebuffer(); }

}  // namespace vestrel::render
