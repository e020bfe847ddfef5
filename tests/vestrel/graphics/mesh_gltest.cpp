#include "vestrel/graphics/mesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/gl_window_fixture.h"
#include "vestrel/graphics/rendercommands.h"
#include "vestrel/graphics/shader.h"
#include "vestrel/graphics/texture.h"

namespace {

using caves_test::kBlack;
using caves_test::pixelAt;
using caves_test::Rgba;

const Rgba kWhite = {255, 255, 255, 255};

// Draws positions as they are, in white.
const char* const kFlatVertex =
    "#version 410 core\n"
    "layout (location = 0) in vec2 position;\n"
    "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
const char* const kFlatFragment =
    "#version 410 core\n"
    "out vec4 outColor;\n"
    "void main() { outColor = vec4(1.0); }\n";

// Four corners of the viewport in strip order: lower left, lower right, upper left, upper right.
const std::vector<float> kCorners = {-1, -1, 1, -1, -1, 1, 1, 1};
const std::vector<float> kTexcoords = {0, 0, 1, 0, 0, 1, 1, 1};

class MeshTest : public caves_test::GlWindowTest {
 protected:
  std::shared_ptr<vestrel::Mesh> makeCornerMesh(const std::vector<uint32_t>& indices) {
    return std::make_shared<vestrel::Mesh>(kCorners.data(), 4, 2, kTexcoords.data(),
                                           indices.empty() ? nullptr : indices.data(),
                                           uint32_t(indices.size()));
  }

  // Draws the mesh in white over black and returns the console output of the draw.
  std::string draw(const std::shared_ptr<vestrel::Mesh>& mesh) {
    auto shader = std::make_shared<vestrel::Shader>(kFlatVertex, kFlatFragment);
    testing::internal::CaptureStdout();
    auto texture = std::make_shared<vestrel::Texture>("none.png");
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    vestrel::render::RenderMeshTextured(mesh, texture, shader).execute();
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(MeshTest, KeepsCountsAndMakesEveryBuffer) {
  struct Case {
    std::vector<uint32_t> indices;
  };
  for (const Case& c : {Case{{}}, Case{{0, 1, 2, 2, 1, 3}}}) {
    auto mesh = makeCornerMesh(c.indices);
    EXPECT_EQ(mesh->vertexCount, 4u);
    EXPECT_EQ(mesh->elementCount, c.indices.size());
    EXPECT_NE(mesh->vao, 0u);
    EXPECT_NE(mesh->positionBuffer, 0u);
    EXPECT_NE(mesh->texcoordBuffer, 0u);
    EXPECT_NE(mesh->ebo, 0u) << "the element buffer is made even without indices";

    // Texture coordinates stay switched on in the vertex array; positions only while drawing.
    glBindVertexArray(mesh->vao);
    GLint positionsOn = -1, texcoordsOn = -1;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &positionsOn);
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &texcoordsOn);
    glBindVertexArray(0);
    EXPECT_EQ(positionsOn, GL_FALSE);
    EXPECT_EQ(texcoordsOn, GL_TRUE);
  }
}

TEST_F(MeshTest, UploadsThePositionsAndTexcoords) {
  auto mesh = makeCornerMesh({});
  std::vector<float> positions(kCorners.size()), texcoords(kTexcoords.size());
  glBindBuffer(GL_ARRAY_BUFFER, mesh->positionBuffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(positions.size() * sizeof(float)), positions.data());
  glBindBuffer(GL_ARRAY_BUFFER, mesh->texcoordBuffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(texcoords.size() * sizeof(float)), texcoords.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  EXPECT_EQ(positions, kCorners);
  EXPECT_EQ(texcoords, kTexcoords);
}

struct Probe {
  int x, y;  // pixels from the lower left corner
  Rgba expected;
};

struct DrawCase {
  const char* label;
  std::vector<uint32_t> indices;
  std::vector<Probe> probes;
};

void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.label; }

class MeshDrawTest : public MeshTest, public testing::WithParamInterface<DrawCase> {};

TEST_P(MeshDrawTest, CoversWhatItsPrimitivesCover) {
  const DrawCase& c = GetParam();
  auto mesh = makeCornerMesh(c.indices);
  EXPECT_EQ(draw(mesh), "");
  for (const Probe& probe : c.probes)
    EXPECT_EQ(pixelAt(probe.x, probe.y), probe.expected) << "at " << probe.x << ", " << probe.y;
}

// Near the corners of the 800 by 600 viewport.
const int kLeft = 20, kRight = 780, kBottom = 20, kTop = 580;

INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshDrawTest,
    testing::Values(
        // Without indices the four vertices form a strip of two triangles: the whole viewport.
        // Drawn as separate triangles, the first three would leave the upper right corner empty.
        DrawCase{"NoIndicesIsAStrip",
                 {},
                 {{kLeft, kBottom, kWhite}, {kRight, kBottom, kWhite}, {kLeft, kTop, kWhite}, {kRight, kTop, kWhite}}},
        // Indices name separate triangles: lower left, lower right, upper right covers only the
        // half below the rising diagonal.
        DrawCase{"IndicesAreTriangles", {0, 1, 3}, {{kRight, kBottom, kWhite}, {kLeft, kTop, kBlack}}},
        DrawCase{"TwoIndexedTriangles",
                 {0, 1, 2, 2, 1, 3},
                 {{kLeft, kBottom, kWhite}, {kRight, kBottom, kWhite}, {kLeft, kTop, kWhite}, {kRight, kTop, kWhite}}}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.label); });

TEST_F(MeshTest, ReleaseDeletesItsObjectsWithoutErrors) {
  auto mesh = makeCornerMesh({0, 1, 2});
  uint32_t vao = mesh->vao, positions = mesh->positionBuffer, texcoords = mesh->texcoordBuffer, ebo = mesh->ebo;
  testing::internal::CaptureStdout();
  mesh.reset();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(glIsVertexArray(vao), GL_FALSE);
  EXPECT_EQ(glIsBuffer(positions), GL_FALSE);
  EXPECT_EQ(glIsBuffer(texcoords), GL_FALSE);
  EXPECT_EQ(glIsBuffer(ebo), GL_FALSE);
}

}  // namespace
