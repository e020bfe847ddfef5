#include "game/caves.h"

Caves::Caves() {}
vestrel::WindowProperties Caves::getWindowProperties() { return {}; }
void Caves::init() {}
void Caves::shutdown() {}
void Caves::update() {}
void Caves::imguiRender() {}
