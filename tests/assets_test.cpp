// The shipped assets: every font, sound and texture that the game names exists and loads, and
// each map glyph that the data or the map view draws is a picture in the font that draws it.
#include <gtest/gtest.h>
#include <imgui.h>
#include <sndfile.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/data/eid.h"
#include "tests/test_support.h"

namespace {

using caves_test::sourcePath;

struct FontFile {
  const char* name;  // the name the game loads it under
  const char* path;
};

constexpr FontFile kFonts[] = {
    {"main", "dat/fonts/symbolic/symbolic_cattail_extended.ttf"},
    {"items", "dat/fonts/symbolic/symbolic_items_extended.ttf"},
    {"ui", "dat/fonts/VGA437.ttf"},
    {"mobs", "dat/fonts/symbolic/symbolic_mobs_extended.ttf"},
};

constexpr const char* kSounds[] = {
    "dat/sounds/craft.wav",           "dat/sounds/fail.wav",
    "dat/sounds/bckp.wav",            "dat/sounds/ui_confirm.wav",
    "dat/sounds/enter_water.wav",     "dat/sounds/click.wav",
    "dat/sounds/eat.wav",             "dat/sounds/drink.wav",
    "dat/sounds/movement/sand1.wav",  "dat/sounds/movement/sand2.wav",
    "dat/sounds/movement/sand3.wav",  "dat/sounds/movement/grass1.wav",
    "dat/sounds/movement/grass2.wav", "dat/sounds/movement/grass3.wav",
    "dat/sounds/movement/rock_walk1.wav", "dat/sounds/movement/rock_walk2.wav",
    "dat/sounds/movement/rock_walk3.wav", "dat/sounds/bfxr/walk1.wav",
    "dat/sounds/movement/enter_water.wav", "dat/sounds/ambient12.wav",
    "dat/sounds/rain.mp3",            "dat/sounds/wet-pizza-rat.mp3",
};

constexpr const char* kLoops[] = {"dat/sounds/ambient12.wav", "dat/sounds/rain.mp3",
                                  "dat/sounds/wet-pizza-rat.mp3"};

// The letters that the map view draws itself, by the font that draws them: water, rain, splash,
// the alarm mark and the tops of tall objects in the tile layer; the player and the creatures.
const std::map<std::string, std::string> kMapViewLetters = {
    {"main", "?a!GJY"},
    {"items", "!"},
    {"mobs", "ABCDFGa"},
};

// Every code point of a UTF-8 text of the Basic Multilingual Plane (all that ImGui can draw).
std::vector<ImWchar> codePoints(const std::string& text) {
  std::vector<ImWchar> result;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xC0 && lead < 0xE0 && i + 1 < text.size()) {
      result.push_back(static_cast<ImWchar>(((lead & 0x1F) << 6) | (text[++i] & 0x3F)));
    } else if (lead >= 0xE0 && lead < 0xF0 && i + 2 < text.size()) {
      const unsigned char second = static_cast<unsigned char>(text[++i]);
      const unsigned char third = static_cast<unsigned char>(text[++i]);
      result.push_back(static_cast<ImWchar>(((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (third & 0x3F)));
    } else {
      result.push_back(lead);
    }
  }
  return result;
}

// The first code point of a glyph text; 0 for an empty one.
ImWchar firstCodePoint(const std::string& text) {
  std::vector<ImWchar> all = codePoints(text);
  return all.empty() ? 0 : all.front();
}

// The glyph of each tile id in "tiles.eid", as the game reads it.
std::set<ImWchar> tileGlyphCodePoints() {
  EidSection tiles;
  readSection("tiles.eid", "TILES", tiles);
  std::set<ImWchar> result;
  for (const auto& entry : tiles.values) {
    std::vector<std::string> elements = tiles.getList(entry.first);
    if (!elements.empty()) result.insert(firstCodePoint(elements[0]));
  }
  return result;
}

// The sprite of every item definition named by the item lists.
std::set<ImWchar> itemSpriteCodePoints() {
  EidSection lists;
  readSection("items/item_lists.eid", "LISTS", lists);
  std::set<ImWchar> result;
  for (const auto& list : lists.values) {
    EidSection sections;
    readSection("items/" + list.first, "SECTIONS", sections);
    for (const std::string& name : sections.getList("sections")) {
      EidSection item;
      readSection("items/" + list.first, name, item);
      result.insert(firstCodePoint(item.getString("sprite")));
    }
  }
  return result;
}

std::set<ImWchar> codePointsDrawnWith(const std::string& fontName) {
  std::set<ImWchar> result;
  if (fontName == "main") result = tileGlyphCodePoints();
  if (fontName == "items") result = itemSpriteCodePoints();
  for (ImWchar c : codePoints(kMapViewLetters.at(fontName))) result.insert(c);
  return result;
}

// The fonts loaded as the engine loads them: the game's range list, 16 pixels.
class AssetFontsTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::filesystem::create_directory_symlink(sourcePath("dat"), "dat");
    ImFontGlyphRangesBuilder builder;
    builder.AddText("☺");
    builder.AddRanges(atlas.GetGlyphRangesCyrillic());
    builder.AddRanges(atlas.GetGlyphRangesDefault());
    builder.BuildRanges(&ranges);
    for (const FontFile& file : kFonts) {
      // Dear ImGui stops the program on a file it cannot open: look first.
      const std::string path = sourcePath(file.path);
      fonts[file.name] = std::filesystem::is_regular_file(path)
                             ? atlas.AddFontFromFileTTF(path.c_str(), 16.0f, nullptr, ranges.Data)
                             : nullptr;
    }
    for (const FontFile& file : kFonts) ASSERT_NE(fonts[file.name], nullptr) << file.path;
    atlasBuilt = atlas.Build();
  }

  ImFontAtlas atlas;
  ImVector<ImWchar> ranges;
  std::map<std::string, ImFont*> fonts;
  bool atlasBuilt = false;
};

TEST_F(AssetFontsTest, EveryFontOpensAndBuilds) { EXPECT_TRUE(atlasBuilt); }

TEST_F(AssetFontsTest, EveryGlyphThatTheMapDrawsIsAPictureInItsFont) {
  ASSERT_TRUE(atlasBuilt);
  ASSERT_FALSE(tileGlyphCodePoints().empty());
  ASSERT_FALSE(itemSpriteCodePoints().empty());
  ImFont* ui = fonts["ui"];
  for (const std::string name : {"main", "items", "mobs"}) {
    for (ImWchar c : codePointsDrawnWith(name)) {
      const ImFontGlyph* glyph = fonts[name]->FindGlyphNoFallback(c);
      ASSERT_NE(glyph, nullptr) << name << " lacks U+" << std::hex << int(c);
      EXPECT_TRUE(glyph->Visible) << name << " draws nothing for U+" << std::hex << int(c);
      // A picture, not the plain letter: its ink box differs from the letter of the ui font.
      const ImFontGlyph* letter = ui->FindGlyphNoFallback(c);
      ASSERT_NE(letter, nullptr);
      EXPECT_FALSE(glyph->X0 == letter->X0 && glyph->X1 == letter->X1 && glyph->Y0 == letter->Y0 &&
                   glyph->Y1 == letter->Y1)
          << name << " shows U+" << std::hex << int(c) << " as the plain letter";
    }
  }
}

TEST_F(AssetFontsTest, MapFontsKeepOneAdvanceSoTheGridStaysEven) {
  ASSERT_TRUE(atlasBuilt);
  const float advance = fonts["ui"]->FindGlyph('M')->AdvanceX;
  for (const std::string name : {"main", "items", "mobs"}) {
    for (ImWchar c : codePointsDrawnWith(name)) {
      EXPECT_FLOAT_EQ(fonts[name]->FindGlyph(c)->AdvanceX, advance) << name << " U+" << std::hex << int(c);
    }
  }
}

TEST_F(AssetFontsTest, UiFontDrawsEveryPrintableLatin1CharacterAndTheSmile) {
  ASSERT_TRUE(atlasBuilt);
  std::vector<ImWchar> wanted = {0x263A};
  for (ImWchar c = 0x21; c <= 0x7E; ++c) wanted.push_back(c);
  for (ImWchar c = 0xA1; c <= 0xFF; ++c) {
    if (c != 0xAD) wanted.push_back(c);  // the soft hyphen has no ink
  }
  for (ImWchar c : wanted) {
    const ImFontGlyph* glyph = fonts["ui"]->FindGlyphNoFallback(c);
    ASSERT_NE(glyph, nullptr) << "U+" << std::hex << int(c);
    EXPECT_TRUE(glyph->Visible) << "U+" << std::hex << int(c);
  }
}

// ---------------------------------------------------------------------------------------------
// Paths

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every quoted text in the engine's and the game's sources that names an asset file.
std::set<std::string> assetPathsInSources() {
  std::set<std::string> paths;
  for (const char* folder : {"game", "vestrel", "vestrel/graphics"}) {
    for (const auto& entry : std::filesystem::directory_iterator(sourcePath(folder))) {
      if (!entry.is_regular_file()) continue;
      const std::string code = caves_test::readFile(entry.path());
      for (size_t open = code.find('"'); open != std::string::npos; open = code.find('"', open + 1)) {
        const size_t close = code.find('"', open + 1);
        if (close == std::string::npos) break;
        const std::string text = code.substr(open + 1, close - open - 1);
        const bool asset = text.rfind("dat/", 0) == 0 || text.rfind("res/", 0) == 0;
        if (asset && (endsWith(text, ".wav") || endsWith(text, ".mp3") || endsWith(text, ".ttf") ||
                      endsWith(text, ".png"))) {
          paths.insert(text);
        }
        open = close;
      }
    }
  }
  return paths;
}

TEST(AssetPathsTest, EveryAssetThatTheCodeNamesIsOneOfTheShippedAssetsTestedHere) {
  std::set<std::string> tested(std::begin(kSounds), std::end(kSounds));
  for (const FontFile& file : kFonts) tested.insert(file.path);
  tested.insert("res/plank.png");
  for (const std::string& path : assetPathsInSources()) {
    EXPECT_TRUE(tested.count(path)) << path << " is named by the code but not shipped and tested";
  }
}

// ---------------------------------------------------------------------------------------------
// Sounds

struct Decoded {
  SF_INFO info{};
  std::vector<float> samples;  // the first channel
};

// The whole file through libsndfile, as the game's audio reads it; no frames when it fails.
Decoded decode(const std::string& path) {
  Decoded result;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &result.info);
  if (!file) return result;
  std::vector<float> frames(static_cast<size_t>(result.info.frames * result.info.channels));
  sf_count_t read = sf_readf_float(file, frames.data(), result.info.frames);
  sf_close(file);
  for (sf_count_t i = 0; i < read; ++i) {
    result.samples.push_back(frames[static_cast<size_t>(i * result.info.channels)]);
  }
  return result;
}

TEST(AssetSoundsTest, EverySoundDecodesWhole) {
  for (const char* path : kSounds) {
    Decoded sound = decode(sourcePath(path));
    ASSERT_GT(sound.info.frames, 0) << path << ": " << sf_strerror(nullptr);
    EXPECT_EQ(static_cast<sf_count_t>(sound.samples.size()), sound.info.frames) << path;
    EXPECT_GT(*std::max_element(sound.samples.begin(), sound.samples.end()), 0.05f) << path << " is silent";
  }
}

TEST(AssetSoundsTest, EffectsAreShort) {
  for (const char* path : kSounds) {
    if (std::find(std::begin(kLoops), std::end(kLoops), std::string(path)) != std::end(kLoops)) continue;
    Decoded sound = decode(sourcePath(path));
    ASSERT_GT(sound.info.samplerate, 0) << path;
    EXPECT_LT(double(sound.info.frames) / sound.info.samplerate, 1.0) << path;
  }
}

double rms(const std::vector<float>& samples, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(count));
}

// A loop that clicks or drops out at its seam: a jump from the last sample to the first larger
// than the loop's own steps, or an end that fades to silence before it starts again.
TEST(AssetSoundsTest, AmbientLoopsJoinEndToStartWithoutAClickOrGap) {
  for (const char* path : kLoops) {
    Decoded loop = decode(sourcePath(path));
    const std::vector<float>& s = loop.samples;
    ASSERT_GT(s.size(), 44100u) << path;
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const float typicalLargeStep = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::fabs(s.front() - s.back()), typicalLargeStep) << path;

    const size_t window = static_cast<size_t>(loop.info.samplerate / 50);  // 20 ms
    const double whole = rms(s, 0, s.size());
    EXPECT_GT(rms(s, 0, window), 0.3 * whole) << path << " starts with a gap";
    EXPECT_GT(rms(s, s.size() - window, window), 0.3 * whole) << path << " ends with a gap";
  }
}

// ---------------------------------------------------------------------------------------------
// Texture

TEST(AssetTextureTest, PlankDecodesToFourChannelsWithSeeThroughGaps) {
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(
      stbi_load(sourcePath("res/plank.png").c_str(), &width, &height, &channels, 0), stbi_image_free);
  ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
  EXPECT_EQ(channels, 4);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  int clear = 0, opaque = 0;
  for (int i = 0; i < width * height; ++i) {
    unsigned char alpha = pixels.get()[i * channels + channels - 1];
    clear += alpha == 0;
    opaque += alpha == 255;
  }
  EXPECT_GT(clear, 0);
  EXPECT_GT(opaque, width * height / 2);
}

}  // namespace
