/*
 * Tests Texture against a live OpenGL context: decoding PNGs written in the test's directory,
 * falling back to a 2 by 2 checkerboard for files that are missing or unusable, uploading rows
 * with correct alignment, uploading again, switching filters and deleting the texture. Each test
 * clears the log history, and load captures the console, so both the log and the printed text can
 * be checked. The helpers read level 0 and the filter parameters back from OpenGL and unbind the
 * texture afterwards.
 */
#include "vestrel/graphics/texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/gl_window_fixture.h"
#include "vestrel/log.h"

namespace {

using caves_test::writePng;

const std::string kCheckerboardLine =
    "[ Line 94 ]: \033[1;31mUnable to load missing.png. Loading default checkerboard texture. \033[0m\n";

class TextureTest : public caves_test::GlWindowTest {
 protected:
  void SetUp() override {
    GlWindowTest::SetUp();
    vestrel::logHistory.clear();
  }

  // Loads a texture without letting its log line reach the test output.
  std::unique_ptr<vestrel::Texture> load(const std::string& path) {
    testing::internal::CaptureStdout();
    auto texture = std::make_unique<vestrel::Texture>(path);
    console = testing::internal::GetCapturedStdout();
    return texture;
  }

  std::string console;
};

// The texture's level 0 as OpenGL holds it, read back with the given format.
std::vector<uint8_t> levelZero(const vestrel::Texture& texture, GLenum format, int channels) {
  // Sized width*height*channels with no row padding, which matches the pack alignment of 1 set
  // next.
  std::vector<uint8_t> pixels(size_t(texture.width) * size_t(texture.height) * size_t(channels));
  // Alignment 1 lets 3-channel rows be read back unpadded; 4, OpenGL's default, is restored after
  // the read.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, texture.texture);
  glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return pixels;
}

std::pair<GLint, GLint> minMagFilters(const vestrel::Texture& texture) {
  GLint minFilter = 0, magFilter = 0;
  glBindTexture(GL_TEXTURE_2D, texture.texture);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
  glBindTexture(GL_TEXTURE_2D, 0);
  return {minFilter, magFilter};
}

// Level 0 of the fallback texture as 12 RGB bytes, 2 by 2 with no row padding.
const std::vector<uint8_t> kCheckerboardRgb = {255, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 255};

TEST_F(TextureTest, MissingFileGivesASharpCheckerboard) {
  auto texture = load("missing.png");
  EXPECT_EQ(texture->width, 2);
  EXPECT_EQ(texture->height, 2);
  EXPECT_EQ(texture->channels, 3);
  // The fallback keeps no decoded pixels.
  EXPECT_EQ(texture->pixels, nullptr);
  EXPECT_EQ(texture->path, "missing.png");
  ASSERT_NE(texture->texture, 0u);
  EXPECT_EQ(levelZero(*texture, GL_RGB, 3), kCheckerboardRgb);
  EXPECT_EQ(minMagFilters(*texture), std::make_pair(GLint(GL_NEAREST), GLint(GL_NEAREST)));
  EXPECT_EQ(vestrel::logHistory, std::vector<std::string>{kCheckerboardLine});
  // The console gets the log line followed by one extra newline.
  EXPECT_EQ(console, kCheckerboardLine + "\n");
}

TEST_F(TextureTest, LoadsAnRgbaImageTopRowFirst) {
  // 2 by 2: red, green on the top row; blue, half-transparent white below.
  const std::vector<uint8_t> image = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  writePng("four.png", 2, 2, 4, image);
  auto texture = load("four.png");
  EXPECT_EQ(texture->width, 2);
  EXPECT_EQ(texture->height, 2);
  EXPECT_EQ(texture->channels, 4);
  ASSERT_NE(texture->pixels, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(texture->pixels, texture->pixels + image.size()), image);
  EXPECT_EQ(levelZero(*texture, GL_RGBA, 4), image);
  // A freshly loaded texture reports filter mode 0 and uses nearest filtering for both min and
  // mag.
  EXPECT_EQ(texture->filter, 0);
  EXPECT_EQ(minMagFilters(*texture), std::make_pair(GLint(GL_NEAREST), GLint(GL_NEAREST)));
  EXPECT_EQ(vestrel::logHistory,
            std::vector<std::string>{"[ Line 79 ]: \033[1;32mLoaded texture from four.png.\033[0m\n"});
}

TEST_F(TextureTest, RgbRowsThatAreNotWordAlignedUploadUnskewed) {
  // 3 pixels of 3 bytes: 9-byte rows, which OpenGL's default unpacking would read as 12.
  std::vector<uint8_t> image;
  // Nine pixels of distinct bytes, so any row skew on upload would change what is read back.
  for (uint8_t i = 0; i < 9; ++i) image.insert(image.end(), {uint8_t(i * 20), uint8_t(200 - i * 10), uint8_t(i)});
  writePng("odd.png", 3, 3, 3, image);
  auto texture = load("odd.png");
  ASSERT_EQ(texture->channels, 3);
  EXPECT_EQ(levelZero(*texture, GL_RGB, 3), image);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // The upload must cope with 9-byte rows yet leave unpack alignment at 4 afterwards.
  EXPECT_EQ(alignment, 4) << "the upload leaves the unpacking state as it found it";
}

struct FallbackCase {
  const char* label;
  std::vector<std::string> expectedLog;
};

TEST_F(TextureTest, UnusableFilesFallBackToTheCheckerboard) {
  // A one-channel image decodes but is rejected for its channel count, so two lines are logged;
  // the other two files fail to load at all.
  writePng("grey.png", 2, 1, 1, {10, 200});
  writeFile("garbage.png", "this is no image at all");
  // A directory whose name looks like a PNG must fail like an unreadable file.
  std::filesystem::create_directory("folder.png");
  const std::string checkerboard = "Loading default checkerboard texture. \033[0m\n";
  const std::vector<FallbackCase> cases = {
      {"grey.png",
       {"[ Line 70 ]: \033[1;31mTexture was loaded but used an invalid texture format (wrong number of channels).\033[0m\n",
        "[ Line 94 ]: \033[1;31mUnable to load grey.png. " + checkerboard}},
      {"garbage.png", {"[ Line 94 ]: \033[1;31mUnable to load garbage.png. " + checkerboard}},
      {"folder.png", {"[ Line 94 ]: \033[1;31mUnable to load folder.png. " + checkerboard}},
  };
  for (const FallbackCase& c : cases) {
    vestrel::logHistory.clear();
    auto texture = load(c.label);
    EXPECT_EQ(vestrel::logHistory, c.expectedLog) << c.label;
    EXPECT_EQ(texture->width, 2) << c.label;
    EXPECT_EQ(texture->channels, 3) << c.label;
    EXPECT_EQ(levelZero(*texture, GL_RGB, 3), kCheckerboardRgb) << c.label;
  }
}

// Although rejected for its channel count, the grey image's decoded bytes stay in pixels.
TEST_F(TextureTest, GreyImageKeepsItsDecodedPixels) {
  writePng("grey.png", 2, 1, 1, {10, 200});
  auto texture = load("grey.png");
  ASSERT_NE(texture->pixels, nullptr);
  EXPECT_EQ(texture->pixels[0], 10);
  EXPECT_EQ(texture->pixels[1], 200);
}

// upload must delete the first texture name and build a new one; the grey image is rejected again
// and still yields the checkerboard.
TEST_F(TextureTest, UploadAgainRebuildsTheSameImageInANewTexture) {
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  writePng("four.png", 2, 2, 4, rgba);
  writePng("grey.png", 3, 1, 1, {10, 20, 30});
  struct Case {
    const char* path;
    GLenum format;
    int channels;
    std::vector<uint8_t> expected;
  };
  for (const Case& c : {Case{"four.png", GL_RGBA, 4, rgba}, Case{"grey.png", GL_RGB, 3, kCheckerboardRgb},
                        Case{"missing.png", GL_RGB, 3, kCheckerboardRgb}}) {
    auto texture = load(c.path);
    uint32_t firstName = texture->texture;
    testing::internal::CaptureStdout();
    texture->upload();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(glIsTexture(firstName), GL_FALSE) << c.path;
    EXPECT_EQ(texture->channels, c.channels) << c.path;
    EXPECT_EQ(levelZero(*texture, c.format, c.channels), c.expected) << c.path;
  }
}

TEST_F(TextureTest, SetFilterSwitchesOnlyForKnownModes) {
  auto texture = load("missing.png");
  struct Step {
    int32_t mode;
    GLint expectedFilter;
  };
  // Modes 1 and 2 give linear filtering and 0 nearest; -3 leaves nearest in place from the step
  // before, while filter still stores -3.
  for (Step step : {Step{1, GL_LINEAR}, Step{2, GL_LINEAR}, Step{0, GL_NEAREST}, Step{-3, GL_NEAREST}}) {
    texture->setFilter(step.mode);
    EXPECT_EQ(texture->filter, step.mode);
    EXPECT_EQ(minMagFilters(*texture), std::make_pair(step.expectedFilter, step.expectedFilter)) << step.mode;
  }
}

// Release must print nothing and delete the OpenGL name.
TEST_F(TextureTest, ReleaseDeletesTheOpenGlTexture) {
  auto texture = load("missing.png");
  uint32_t name = texture->texture;
  testing::internal::CaptureStdout();
  texture.reset();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

}  // namespace
