/*
 * Runs Dear ImGui frames with no window and reads their draw data back as text. A constructor
 * makes the context current, gives it the game's docking flags and the GLFW key codes, and either
 * loads the game's fonts or shares another context's atlas; it then hands the named fonts to the
 * engine, and the destructor puts the engine's own fonts back. The input helpers set io fields
 * around whole frames, so the caller's `declare` sees hover, press and release on separate frames.
 * GlyphReader matches drawn quads to atlas glyphs by texture corner, and findText and clickText
 * search the text this recovers.
 */
#include "tests/screens/headless_imgui.h"

#include <imgui_internal.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "game/caves.h"
#include "vestrel/vestrel.h"

namespace caves_test {

namespace {

// Packs the bit patterns of u (high 32 bits) and v (low), so that exactly equal floats give equal
// keys and no float comparison is needed.
unsigned long long uvKey(const ImVec2& uv) {
  uint32_t u = 0;
  uint32_t v = 0;
  std::memcpy(&u, &uv.x, sizeof u);
  std::memcpy(&v, &uv.y, sizeof v);
  return (static_cast<unsigned long long>(u) << 32) | v;
}

// Five bytes hold the longest UTF-8 sequence plus its terminator; zero-filled, so the string ends
// right after the bytes written.
std::string utf8(unsigned codepoint) {
  char buffer[5] = {};
  ImTextCharToUtf8(buffer, codepoint);
  return buffer;
}

// Only the visible glyphs are indexed, so the drawn text holds no spaces; the searched text loses
// its spaces and newlines to match it.
std::string withoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

}  // namespace

std::string sourceRoot() {
  const char* root = std::getenv("CAVES_SOURCE_DIR");
  return root ? root : ".";
}

// The context must be current before setUpIo and loadFonts, because both reach it through
// ImGui::GetIO.
HeadlessImGui::HeadlessImGui(const std::string& dataRoot, ImVec2 displaySize) {
  context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  setUpIo(displaySize);
  loadFonts(dataRoot);
  ImGui::StyleColorsDark();
}

// Passing the other context's atlas to CreateContext means no font files are read and nothing is
// built again; the copied name map is then registered with the engine as this context's own.
HeadlessImGui::HeadlessImGui(const HeadlessImGui& fontsOf, ImVec2 displaySize) : fonts(fontsOf.fonts) {
  context = ImGui::CreateContext(fontsOf.context->IO.Fonts);
  ImGui::SetCurrentContext(context);
  setUpIo(displaySize);
  reader = std::make_unique<GlyphReader>();
  registerFonts();
  ImGui::StyleColorsDark();
}

void HeadlessImGui::setUpIo(ImVec2 displaySize) {
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = displaySize;
  // A fixed step of one sixtieth of a second makes frame timing the same on every run.
  io.DeltaTime = 1.0f / 60.0f;
  // Docking as the game asks for it of its window.
  const vestrel::WindowProperties props = Caves::windowProperties();
  io.ConfigWindowsMoveFromTitleBarOnly = props.moveFromTitleBarOnly;
  if (props.dockingEnabled) io.ConfigFlags |= ImGuiConfigFlags_DockingEnable;
  // The key codes of the GLFW back end, so that keys reach Dear ImGui as in the game.
  io.KeyMap[ImGuiKey_Enter] = 257;
  io.KeyMap[ImGuiKey_Escape] = 256;
  io.KeyMap[ImGuiKey_Backspace] = 259;
  io.KeyMap[ImGuiKey_Tab] = 258;
  io.KeyMap[ImGuiKey_LeftArrow] = 263;
  io.KeyMap[ImGuiKey_RightArrow] = 262;
  io.KeyMap[ImGuiKey_UpArrow] = 265;
  io.KeyMap[ImGuiKey_DownArrow] = 264;
  io.KeyMap[ImGuiKey_A] = 65;
}

// The engine's table is restored first, since the fonts it holds point into this context's atlas.
HeadlessImGui::~HeadlessImGui() {
  vestrel::Engine::instance().window->fonts = previousEngineFonts;
  ImGui::DestroyContext(context);
}

void HeadlessImGui::loadFonts(const std::string& dataRoot) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->AddFontDefault();
  vestrel::WindowProperties props = Caves::windowProperties();
  // Each path is paired with the name at the same index, and the pairs stop at the end of the
  // shorter list; the default font added above stays the atlas's first.
  for (size_t i = 0; i < props.fontPaths.size() && i < props.fontNames.size(); ++i) {
    std::string path = dataRoot + "/" + props.fontPaths[i];
    // Dear ImGui aborts on a font file it cannot read; a clear failure tells what is missing.
    if (!std::filesystem::exists(path))
      throw std::runtime_error("no font file " + path + " (is CAVES_SOURCE_DIR set to the source tree?)");
    fonts[props.fontNames[i]] =
        io.Fonts->AddFontFromFileTTF(path.c_str(), props.fontSize, nullptr, vestrel::fontGlyphRanges());
  }
  // The atlas must be built before GlyphReader is made, because glyph UVs exist only after
  // building.
  io.Fonts->Build();
  reader = std::make_unique<GlyphReader>();
  registerFonts();
}

void HeadlessImGui::registerFonts() {
  vestrel::FontTable& engineFonts = vestrel::Engine::instance().window->fonts;
  // The whole engine table is copied before clearing, so while this context lives the engine finds
  // only its named fonts.
  previousEngineFonts = {engineFonts.begin(), engineFonts.end()};
  engineFonts.clear();
  for (const auto& named : fonts) engineFonts[named.first] = named.second;
}

ImFont* HeadlessImGui::font(const std::string& name) const {
  auto found = fonts.find(name);
  return found == fonts.end() ? nullptr : found->second;
}

// Making the context current first keeps each frame in this context even when another one was made
// current in between.
void HeadlessImGui::frame(const std::function<void()>& declare) {
  ImGui::SetCurrentContext(context);
  ImGui::NewFrame();
  declare();
  ImGui::Render();
}

void HeadlessImGui::frames(int count, const std::function<void()>& declare) {
  for (int i = 0; i < count; ++i) frame(declare);
}

// Hover, press and release take a frame each, and a button reports its press on the release.
// Afterwards the mouse moves to -FLT_MAX, off every window, so later frames hover nothing.
void HeadlessImGui::clickAt(ImVec2 pos, const std::function<void()>& declare) {
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = pos;
  io.MouseDown[0] = false;
  frame(declare);
  io.MouseDown[0] = true;
  frame(declare);
  io.MouseDown[0] = false;
  frame(declare);
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
}

// Ctrl stays down through all three click frames; the extra frame lets Dear ImGui see it released.
void HeadlessImGui::ctrlClickAt(ImVec2 pos, const std::function<void()>& declare) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = true;
  clickAt(pos, declare);
  io.KeyCtrl = false;
  frame(declare);
}

void HeadlessImGui::type(const std::string& text, const std::function<void()>& declare) {
  ImGui::SetCurrentContext(context);
  ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
  frame(declare);
}

// `glfwKey` indexes io.KeysDown directly, so it must be within that array's range.
void HeadlessImGui::pressKey(int glfwKey, const std::function<void()>& declare) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeysDown[glfwKey] = true;
  frame(declare);
  io.KeysDown[glfwKey] = false;
  frame(declare);
}

// The search uses the last frame's draw data, so the label must already have been drawn. When it
// is not found, no frame runs.
bool HeadlessImGui::clickText(const std::string& window, const std::string& label,
                              const std::function<void()>& declare) {
  ImVec2 at;
  if (!findText(window, label, at)) return false;
  // Two pixels right and four down from the first glyph's top-left corner lands inside that glyph,
  // and so inside the item it labels.
  clickAt(ImVec2(at.x + 2.0f, at.y + 4.0f), declare);
  return true;
}

// Each visible glyph has its own rectangle in the atlas, so its top-left UV identifies it; a later
// font with the same key would replace an earlier one.
GlyphReader::GlyphReader() {
  for (ImFont* loaded : ImGui::GetIO().Fonts->Fonts)
    for (const ImFontGlyph& glyph : loaded->Glyphs)
      if (glyph.Visible) glyphByUv[uvKey(ImVec2(glyph.U0, glyph.V0))] = {loaded, glyph.Codepoint};
}

// Without draw data the result is empty; an empty `window` takes every draw list.
std::vector<DrawnGlyph> GlyphReader::glyphs(const std::string& window) const {
  std::vector<DrawnGlyph> found;
  ImDrawData* data = ImGui::GetDrawData();
  if (!data) return found;
  for (int list = 0; list < data->CmdListsCount; ++list) {
    const ImDrawList* drawList = data->CmdLists[list];
    std::string owner = drawList->_OwnerName ? drawList->_OwnerName : "";
    if (!window.empty() && owner != window) continue;
    const ImVector<ImDrawVert>& vertices = drawList->VtxBuffer;
    // A glyph is a quad of four vertices whose first corner carries the glyph's (u0, v0).
    for (int i = 0; i + 3 < vertices.Size; ++i) {
      auto hit = glyphByUv.find(uvKey(vertices[i].uv));
      if (hit == glyphByUv.end()) continue;
      const ImFontGlyph* glyph = hit->second.font->FindGlyphNoFallback(static_cast<ImWchar>(hit->second.codepoint));
      // The vertex two places on must carry the glyph's opposite corner (U1, V1); this rejects
      // other geometry that only happens to share the first corner's UV.
      if (!glyph || vertices[i + 2].uv.x != glyph->U1 || vertices[i + 2].uv.y != glyph->V1) continue;
      found.push_back({owner, hit->second.font, hit->second.codepoint, utf8(hit->second.codepoint),
                       vertices[i].pos, vertices[i].col});
      // The loop's own increment then moves past the fourth vertex, to the start of the next quad.
      i += 3;
    }
  }
  return found;
}

bool GlyphReader::findText(const std::string& window, const std::string& text, ImVec2& at) const {
  std::vector<DrawnGlyph> drawn = glyphs(window);
  std::string wanted = withoutBlanks(text);
  // std::string::find would match an empty string at 0, so an all-blank label is refused here.
  if (wanted.empty()) return false;
  std::string joined;
  std::vector<size_t> glyphAt;  // the glyph each byte of `joined` comes from
  for (size_t i = 0; i < drawn.size(); ++i) {
    joined += drawn[i].text;
    // Only the bytes just appended get `i`, so every byte of a multi-byte glyph maps to one glyph.
    // For "B%", joined is "B%" and glyphAt is {0, 1}; a match at 0 returns glyph 0's corner.
    glyphAt.resize(joined.size(), i);
  }
  size_t start = joined.find(wanted);
  if (start == std::string::npos) return false;
  at = drawn[glyphAt[start]].pos;
  return true;
}

std::string GlyphReader::drawnText(const std::string& window) const {
  std::string joined;
  for (const DrawnGlyph& glyph : glyphs(window)) joined += glyph.text;
  return joined;
}

// Counts every vertex of the matching lists, glyphs and shapes alike.
int HeadlessImGui::vertexCount(const std::string& window) const {
  ImDrawData* data = ImGui::GetDrawData();
  if (!data) return 0;
  int count = 0;
  for (int list = 0; list < data->CmdListsCount; ++list) {
    const ImDrawList* drawList = data->CmdLists[list];
    std::string owner = drawList->_OwnerName ? drawList->_OwnerName : "";
    if (window.empty() || owner == window) count += drawList->VtxBuffer.Size;
  }
  return count;
}

}  // namespace caves_test
