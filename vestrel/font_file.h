#pragma once
#include <string>

namespace vestrel {

// True when the file can be read and looks like a TrueType or OpenType font whose tables all lie
// inside the file. Dear ImGui aborts on a font it cannot read, so fonts are checked before loading.
bool isLoadableFontFile(const std::string& path);

}  // namespace vestrel
