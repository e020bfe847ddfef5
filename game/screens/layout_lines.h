#pragma once
// The lines of a window layout ("imgui.ini") and the section headers among them, read exactly as
// Dear ImGui reads them, so that what the game checks and mends is what Dear ImGui will take.
#include <optional>
#include <string>
#include <vector>

// A line as Dear ImGui sees it: the bytes up to its line end, and the text that its readers take,
// which ends at the first zero byte.
struct LayoutLine {
  size_t start;  // in the layout's text
  std::string bytes;
  std::string text;
};

// The lines of a layout as Dear ImGui splits them: at every line end, empty lines left out.
std::vector<LayoutLine> layoutLines(const std::string& text);

// The type and the name of a header line "[Type][Name]".
struct LayoutHeader {
  std::string type;
  std::string name;
};

// The header a line is, as Dear ImGui reads it; none for a line that opens no section. Dear ImGui
// finds the brackets in the line's bytes but compares the type and the name up to a zero byte, and
// a line that has the outer brackets without the inner ones opens nothing and leaves the section
// as it was.
std::optional<LayoutHeader> readHeader(const LayoutLine& line);
