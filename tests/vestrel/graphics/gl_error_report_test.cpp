/*
 * Tests the reports of checkGLError, glErrorName and reportError without a driver. The fixture
 * swaps the loader's glGetError pointer for nextPendingError, which pops from a queue the test
 * fills, so several errors can be reported in one check; TearDown puts the real pointer back.
 * Console output is compared after cutting the build path down to its fixed part.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "vestrel/graphics/helpers.h"
#include "vestrel/log.h"

namespace {

// Stands in for the driver's error queue so that several errors can be pending at once
// (Mesa keeps only one).
std::vector<GLenum> pendingErrors;

GLenum EPOXY_CALLSPEC nextPendingError() {
  // Pops from the front so errors come out in queued order; an empty queue reads as no error.
  if (pendingErrors.empty()) return GL_NO_ERROR;
  GLenum error = pendingErrors.front();
  pendingErrors.erase(pendingErrors.begin());
  return error;
}

// The reporting file's path depends on where the engine was built; only its name is fixed.
std::string withoutSourceDirectory(std::string console) {
  const std::string marker = "in file ";
  // Each path after 'in file ' is cut to start at 'vestrel/graphics/', but only when that text
  // lies before the path's closing '> '; for example '/src/vestrel/graphics/helpers.cpp> ' becomes
  // 'vestrel/graphics/helpers.cpp> '.
  for (size_t at = console.find(marker); at != std::string::npos; at = console.find(marker, at + 1)) {
    size_t pathStart = at + marker.size();
    size_t keep = console.find("vestrel/graphics/", pathStart);
    size_t pathEnd = console.find("> ", pathStart);
    if (keep != std::string::npos && keep < pathEnd) console.erase(pathStart, keep - pathStart);
  }
  return console;
}

// Expected text of one report: the location line, then the message and the detail, each in red and
// each followed by a blank line.
std::string report(const std::string& message, const std::string& detail) {
  return "Error at line 18 in file vestrel/graphics/helpers.cpp> \n\033[1;31m" + message +
         "\033[0m\n\n\033[1;31m" + detail + "\033[0m\n\n";
}

class CheckGLErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    realGetError = epoxy_glGetError;
    epoxy_glGetError = nextPendingError;
  }
  void TearDown() override { epoxy_glGetError = realGetError; }

  decltype(epoxy_glGetError) realGetError = nullptr;
};

TEST_F(CheckGLErrorTest, ReportsEveryPendingErrorInOrderOnTheConsoleOnly) {
  // One code with a name and one without, so both forms are checked in one call.
  pendingErrors = {GL_INVALID_OPERATION, 1283};
  size_t logLines = vestrel::logHistory.size();
  testing::internal::CaptureStdout();
  vestrel::checkGLError();
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(withoutSourceDirectory(console),
            report("OpenGL error: ", "INVALID_OPERATION") + report("OpenGL error: ", "1283"));
  EXPECT_TRUE(pendingErrors.empty());
  EXPECT_EQ(vestrel::logHistory.size(), logLines);
}

TEST_F(CheckGLErrorTest, NoErrorPrintsNothing) {
  pendingErrors.clear();
  testing::internal::CaptureStdout();
  vestrel::checkGLError();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(GLErrorNameTest, NamesTheKnownCodesAndPrintsOthersInDecimal) {
  struct Case {
    unsigned int code;
    const char* name;
  };
  for (Case c : {Case{1280, "INVALID_ENUM"}, Case{1281, "INVALID_VALUE"}, Case{1282, "INVALID_OPERATION"},
                 Case{1283, "1283"}, Case{1284, "1284"}, Case{1285, "OUT_OF_MEMORY"},
                 Case{1286, "INVALID_FRAMEBUFFER_OPERATION"}, Case{0, "0"}, Case{37490, "37490"}})
    EXPECT_EQ(vestrel::glErrorName(c.code), c.name) << c.code;
}

TEST(ReportErrorTest, ReportWithoutDetailHasOneColouredLine) {
  testing::internal::CaptureStdout();
  vestrel::reportError(131, "graphics/rendercommands", "Tried to push framebuffer with invalid data");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error at line 131 in file graphics/rendercommands> \n"
            "\033[1;31mTried to push framebuffer with invalid data\033[0m\n\n");
}

}  // namespace
