#pragma once
// The text of a layout, written as Dear ImGui writes its own: read into Dear ImGui and written
// back, a usable layout (layout_usable.h) comes back as the same text.
#include <string>

#include "game/screens/layout_model.h"

std::string layoutText(const WindowLayout& layout);
