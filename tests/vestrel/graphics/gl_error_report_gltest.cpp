/*
 * Provokes each OpenGL error that a plain call can raise in a real context and checks that
 * checkGLError prints it under its name and leaves no error pending. SetUp makes a small window,
 * which supplies the context, before each test.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/test_support.h"
#include "vestrel/graphics/helpers.h"
#include "vestrel/vestrel.h"

namespace {

class GLErrorReportTest : public caves_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    vestrel::WindowProperties props;
    props.width = 160;
    props.height = 120;
    ASSERT_TRUE(vestrel::Engine::instance().window->create(props));
  }
};

struct Provocation {
  const char* name;
  std::function<void()> call;
};

// Real driver errors, each provoked by a call the driver must refuse.
TEST_F(GLErrorReportTest, RealErrorsAreReportedByName) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  GLuint incomplete = 0;
  // A framebuffer with no attachments is incomplete, so clearing while it is bound is refused.
  glGenFramebuffers(1, &incomplete);
  const Provocation provocations[] = {
      {"INVALID_ENUM", [] { glEnable(0x7FFF); }},
      {"INVALID_VALUE", [] { glViewport(0, 0, -1, -1); }},
      {"INVALID_OPERATION",
       [texture] {
         // The first bind fixes the texture as two-dimensional; binding it later as
         // three-dimensional is refused.
         glBindTexture(GL_TEXTURE_2D, texture);
         glBindTexture(GL_TEXTURE_2D, 0);
         glBindTexture(GL_TEXTURE_3D, texture);
       }},
      {"INVALID_FRAMEBUFFER_OPERATION",
       [incomplete] {
         glBindFramebuffer(GL_FRAMEBUFFER, incomplete);
         glClear(GL_COLOR_BUFFER_BIT);
         // Binding the window again keeps later calls drawing to it.
         glBindFramebuffer(GL_FRAMEBUFFER, 0);
       }},
  };
  for (const Provocation& provocation : provocations) {
    provocation.call();
    // Capture starts after the provoking call, so only the report is compared.
    testing::internal::CaptureStdout();
    vestrel::checkGLError();
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("Error at line 18 in file "), std::string::npos) << provocation.name;
    EXPECT_NE(console.find("helpers.cpp> \n\033[1;31mOpenGL error: \033[0m\n\n\033[1;31m" + std::string(provocation.name) +
                           "\033[0m\n\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "every pending error is read";
  }
}

}  // namespace
