#include "vestrel/audio.h"

namespace vestrel {

int Audio::start() { return 0; }

}  // namespace vestrel
