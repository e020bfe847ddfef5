/*
 * Tests Shader with a live OpenGL context: which build failure is reported and how, the program's
 * state after a compile or link failure, the uniform location cache, and deletion on release. A
 * parameterised suite feeds vertex and fragment sources and expects at most one report, naming the
 * first stage that failed. Other tests inspect the program object directly through OpenGL queries.
 */
#include "vestrel/graphics/shader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/gl_window_fixture.h"
#include "vestrel/graphics/mesh.h"
#include "vestrel/graphics/rendercommands.h"
#include "vestrel/graphics/texture.h"

namespace {

using caves_test::countReports;

// The pair that links: the vertex stage writes uvs as vec2 and the fragment stage reads it, with
// the model uniform defaulting to identity.
const std::string kVertex =
    "#version 410 core\n"
    "layout (location = 0) in vec3 position;\n"
    "out vec2 uvs;\n"
    "uniform mat4 model = mat4(1.0);\n"
    "void main() { uvs = position.xy; gl_Position = model * vec4(position, 1.0); }\n";
const std::string kFragment =
    "#version 410 core\n"
    "in vec2 uvs;\n"
    "out vec4 outColor;\n"
    "void main() { outColor = vec4(uvs, 0.0, 1.0); }\n";
// Fails to compile in either stage.
const std::string kBroken = "#version 410 core\nvoid main() { this is not glsl; }\n";
// Compiles, but reads "uvs" as another type than the vertex stage writes: the link fails.
const std::string kUnmatchedFragment =
    "#version 410 core\n"
    "in vec3 uvs;\n"
    "out vec4 outColor;\n"
    "void main() { outColor = vec4(uvs, 1.0); }\n";

// The program value expected after a failed link: -1 as an unsigned 32-bit value, neither 0 nor a
// name OpenGL hands out.
constexpr uint32_t kFailedProgram = 0xFFFFFFFFu;

struct BuildCase {
  const char* label;
  std::string vertex;
  std::string fragment;
  int reportLine;  // 0: no report
  const char* reportMessage;
};

// Lets gtest print a case by its label rather than its bytes.
void PrintTo(const BuildCase& c, std::ostream* out) { *out << c.label; }

class ShaderBuildTest : public caves_test::GlWindowTest, public testing::WithParamInterface<BuildCase> {};

TEST_P(ShaderBuildTest, ReportsOnlyTheFirstFailure) {
  const BuildCase& c = GetParam();
  testing::internal::CaptureStdout();
  // Only the constructor's output is kept; the deletion below prints separately.
  auto shader = std::make_unique<vestrel::Shader>(c.vertex, c.fragment);
  std::string console = testing::internal::GetCapturedStdout();

  testing::internal::CaptureStdout();
  shader.reset();  // a program marked failed is reported once more as it is deleted
  testing::internal::GetCapturedStdout();

  if (c.reportLine == 0) {
    EXPECT_EQ(console, "");
    return;
  }
  // Even with both stages broken, only one report must appear, and the console must start with it.
  EXPECT_EQ(countReports(console), 1) << console;
  std::string head = "Error at line " + std::to_string(c.reportLine) + " in file ";
  // rfind with position 0 only matches at the start, so this checks the console begins with the
  // report head.
  EXPECT_EQ(console.rfind(head, 0), 0u) << console;
  // The message must follow the file name and sit between the red colour codes.
  EXPECT_NE(console.find("shader.cpp> \n\033[1;31m" + std::string(c.reportMessage) + "\033[0m\n\n\033[1;31m"),
            std::string::npos)
      << console;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ShaderBuildTest,
    testing::Values(
        BuildCase{"Valid", kVertex, kFragment, 0, ""},
        BuildCase{"BrokenVertexAndFragment", kBroken, kBroken, 25,
                  "Error compiling vertex shader. OpenGL details below:"},
        BuildCase{"BrokenFragment", kVertex, kBroken, 40, "Error compiling fragment shader. OpenGL details below:"},
        BuildCase{"UnlinkableStages", kVertex, kUnmatchedFragment, 54, "Error linking shaders. OpenGL details below:"}),
    [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.label); });

using ShaderTest = caves_test::GlWindowTest;

TEST_F(ShaderTest, ValidSourcesGiveALinkedProgram) {
  vestrel::Shader shader(kVertex, kFragment);
  ASSERT_NE(shader.program, 0u);
  ASSERT_NE(shader.program, kFailedProgram);
  GLint linked = GL_FALSE;
  glGetProgramiv(shader.program, GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);
}

// A compile failure still leaves a real program name, neither 0 nor the failed marker, that is
// simply unlinked.
TEST_F(ShaderTest, CompileFailureLeavesAnUnlinkedProgram) {
  testing::internal::CaptureStdout();
  vestrel::Shader shader(kVertex, kBroken);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(shader.program, 0u);
  ASSERT_NE(shader.program, kFailedProgram);
  GLint linked = GL_TRUE;
  glGetProgramiv(shader.program, GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_FALSE);
}

TEST_F(ShaderTest, LinkFailureMarksTheProgramAndOpenGlReportsItsUse) {
  testing::internal::CaptureStdout();
  auto shader = std::make_shared<vestrel::Shader>(kVertex, kUnmatchedFragment);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(shader->program, kFailedProgram);

  // -1 is not 0, so a draw goes ahead and OpenGL refuses the program name.
  const float positions[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0};
  const float texcoords[] = {0, 0, 1, 0, 0, 1};
  auto mesh = std::make_shared<vestrel::Mesh>(positions, 3, 3, texcoords, nullptr, 0);
  testing::internal::CaptureStdout();
  auto texture = std::make_shared<vestrel::Texture>("missing.png");
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  vestrel::render::RenderMeshTextured(mesh, texture, shader).execute();
  std::string drawConsole = testing::internal::GetCapturedStdout();
  // OpenGL must report the bad program name, while the command's own check for missing parts must
  // stay silent, since all three parts exist.
  EXPECT_NE(drawConsole.find("INVALID_VALUE"), std::string::npos) << drawConsole;
  EXPECT_EQ(drawConsole.find("Invalid mesh, texture, or shader"), std::string::npos) << drawConsole;

  testing::internal::CaptureStdout();
  shader.reset();
  std::string releaseConsole = testing::internal::GetCapturedStdout();
  // Deleting the marker name gives exactly one report, again an INVALID_VALUE from OpenGL.
  EXPECT_EQ(countReports(releaseConsole), 1) << releaseConsole;
  EXPECT_NE(releaseConsole.find("INVALID_VALUE"), std::string::npos) << releaseConsole;
}

TEST_F(ShaderTest, UniformLocationsAreAskedOnceAndCached) {
  vestrel::Shader shader(kVertex, kFragment);
  int32_t model = shader.getUniformLocation("model");
  EXPECT_GE(model, 0);
  EXPECT_EQ(shader.getUniformLocation("absent"), -1);
  // Both lookups are cached, including -1 for the uniform that does not exist, so a missing name
  // is not asked for twice.
  ASSERT_EQ(shader.uniformLocations.size(), 2u);
  EXPECT_EQ(shader.uniformLocations.at("absent"), -1);

  // A second ask is served from the cache, not from OpenGL.
  shader.uniformLocations["model"] = 77;
  shader.uniformLocations["absent"] = 78;
  EXPECT_EQ(shader.getUniformLocation("model"), 77);
  EXPECT_EQ(shader.getUniformLocation("absent"), 78);
}

TEST_F(ShaderTest, ReleaseUnbindsAndDeletesTheProgram) {
  auto shader = std::make_unique<vestrel::Shader>(kVertex, kFragment);
  uint32_t program = shader->program;
  // Binding the program first lets the test see that release unbinds it, leaving program 0 current
  // and the name deleted.
  glUseProgram(program);
  testing::internal::CaptureStdout();
  shader.reset();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(glIsProgram(program), GL_FALSE);
}

}  // namespace
