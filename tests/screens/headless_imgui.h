#pragma once
// Dear ImGui with no window and no OpenGL, for tests and benchmarks of the screens: a context whose
// font atlas holds the game's four named fonts (registered with the engine, so that
// Engine::getFont finds them), frames run with scripted mouse input, and the draw data read back
// as glyphs with their font, colour and place.
#include <imgui.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace caves_test {

// One glyph quad of the draw data.
struct DrawnGlyph {
  std::string window;  // the name of the draw list's window
  ImFont* font = nullptr;
  unsigned codepoint = 0;
  std::string text;  // the glyph as UTF-8
  ImVec2 pos;        // top-left corner of the quad, in screen pixels
  ImU32 color = 0;   // the vertex colour, packed as Dear ImGui packs it

  ImVec4 colorF() const { return ImGui::ColorConvertU32ToFloat4(color); }
};

// The glyphs of the current context's font atlas, by the texture corner each quad starts at: reads
// the draw data back as text, in a headless context or in the game's real window.
class GlyphReader {
 public:
  // Indexes the atlas of the current context; its fonts must be built.
  GlyphReader();

  // Every glyph drawn in the last frame, in drawing order; only those of `window` when it is given.
  std::vector<DrawnGlyph> glyphs(const std::string& window = "") const;
  // Where the first run of glyphs spelling `text` (blanks ignored) starts; false when none.
  bool findText(const std::string& window, const std::string& text, ImVec2& at) const;
  // The texts of the glyphs of `window`, joined in drawing order.
  std::string drawnText(const std::string& window) const;

 private:
  struct GlyphKey {
    ImFont* font;
    unsigned codepoint;
  };
  std::unordered_map<unsigned long long, GlyphKey> glyphByUv;  // packed (u0, v0) to glyph
};

class HeadlessImGui {
 public:
  // Loads the game's fonts from below `dataRoot` (the folder that holds "dat/").
  explicit HeadlessImGui(const std::string& dataRoot, ImVec2 displaySize = ImVec2(1340, 720));
  // A fresh context that draws with the fonts of `fontsOf`, sharing its font atlas: as quick to
  // make as a context with no fonts, for a fuzz target that needs a new context for every input.
  // `fontsOf` must outlive it.
  HeadlessImGui(const HeadlessImGui& fontsOf, ImVec2 displaySize);
  ~HeadlessImGui();
  HeadlessImGui(const HeadlessImGui&) = delete;
  HeadlessImGui& operator=(const HeadlessImGui&) = delete;

  // One whole frame around `declare`; the draw data stays readable until the next frame.
  // A window seen for the first time draws nothing in its first frame (Dear ImGui measures it).
  void frame(const std::function<void()>& declare);
  // `count` frames in a row.
  void frames(int count, const std::function<void()>& declare);
  // Frames with the mouse resting on, pressing and releasing at `pos`: a button there reports
  // its press in the last of them.
  void clickAt(ImVec2 pos, const std::function<void()>& declare);
  // Clicks the first drawn run of glyphs spelling `label` (blanks ignored) in `window`; false
  // when the last frame did not draw it.
  bool clickText(const std::string& window, const std::string& label, const std::function<void()>& declare);

  // Ctrl+click at `pos`: a slider there becomes a text field.
  void ctrlClickAt(ImVec2 pos, const std::function<void()>& declare);
  // Types the text into the focused field, one frame.
  void type(const std::string& text, const std::function<void()>& declare);
  // Presses and releases a key (GLFW key code, as the engine's back end maps them), two frames.
  void pressKey(int glfwKey, const std::function<void()>& declare);

  // Every glyph drawn in the last frame, in drawing order; only those of `window` when it is given.
  std::vector<DrawnGlyph> glyphs(const std::string& window = "") const { return reader->glyphs(window); }
  // Where the first run of glyphs spelling `text` (blanks ignored) starts; false when none.
  bool findText(const std::string& window, const std::string& text, ImVec2& at) const {
    return reader->findText(window, text, at);
  }
  // The texts of the glyphs of `window`, joined in drawing order.
  std::string drawnText(const std::string& window) const { return reader->drawnText(window); }
  // Vertices of the last frame, all draw lists, or only those of `window`.
  int vertexCount(const std::string& window = "") const;

  ImFont* font(const std::string& name) const;

  ImGuiContext* context = nullptr;

 private:
  // The current context's input and docking as in the game.
  static void setUpIo(ImVec2 displaySize);
  void loadFonts(const std::string& dataRoot);
  // Hands the named fonts to the engine, so that Engine::getFont finds them; the destructor puts
  // back the engine's fonts as they were.
  void registerFonts();

  std::unique_ptr<GlyphReader> reader;
  std::unordered_map<std::string, ImFont*> fonts;
  std::unordered_map<std::string, ImFont*> previousEngineFonts;
};

// The source tree, from CAVES_SOURCE_DIR ("." when unset).
std::string sourceRoot();

}  // namespace caves_test
