/*
 * Builds sprites from one unit quad and a built-in shader pair, each sprite getting its own mesh,
 * program and texture, and sets a sprite's model matrix from a position and size. The vertex stage
 * shifts the quad by offset before applying model, so the quad's corners end at position and
 * position + size.
 */
#include "vestrel/graphics/sprite.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "vestrel/graphics/helpers.h"
#include "vestrel/graphics/mesh.h"
#include "vestrel/graphics/shader.h"
#include "vestrel/graphics/texture.h"

namespace vestrel {

namespace {

// The unit quad around the origin; the vertex source's offset moves it to (0, 0)..(1, 1).
const float kQuadPositions[] = {
    0.5f, 0.5f, 0.0f,  0.5f, -0.5f, 0.0f,  -0.5f, -0.5f, 0.0f,  -0.5f, 0.5f, 0.0f,
};
const float kQuadTexcoords[] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
// Two triangles over the four corners, 0-3-1 and 1-3-2, sharing the diagonal from corner 1 to
// corner 3.
const uint32_t kQuadIndices[] = {0, 3, 1, 1, 3, 2};

const char* const kSpriteVertexSource =
    "\n"
    "\t#version 410 core\n"
    "\tlayout (location = 0) in vec3 position;\n"
    "\tlayout (location = 1) in vec2 texcoords;\n"
    "\tout vec2 uvs;\n"
    "\tuniform vec2 offset = vec2(0.5);\n"
    "\tuniform mat4 model = mat4(1.0);\n"
    "\tvoid main()\n"
    "\t{\n"
    "\t\tuvs = texcoords;\n"
    "\t\tvec4 transformedPosition = model * vec4(position + vec3(offset, 0.0), 1.0);\n"
    "\t\tgl_Position = transformedPosition;\n"
    "\t}\n";

// Textures are uploaded top row first, so sampling at (u, 1 - v) shows the image upright.
const char* const kSpriteFragmentSource =
    "\n"
    "\t#version 410 core\n"
    "\tout vec4 outColor;\n"
    "\tin vec3 vpos;\n"
    "\tin vec2 uvs;\n"
    "\tuniform vec3 color = vec3(0.0);\n"
    "\tuniform sampler2D tex;\n"
    "\tvoid main()\n"
    "\t{\n"
    "\t\toutColor = texture(tex, vec2(uvs.x, 1.0-uvs.y));\n"
    "\t}\n";

}  // namespace

std::shared_ptr<Shader> makeDefaultShader() {
  return std::make_shared<Shader>(kSpriteVertexSource, kSpriteFragmentSource);
}

Sprite::Sprite(glm::vec2 position, glm::vec2 size, const std::string& texturePath)
    : mesh(std::make_shared<Mesh>(kQuadPositions, 4, 3, kQuadTexcoords, kQuadIndices, 6)),
      shader(makeDefaultShader()),
      texture(std::make_shared<Texture>(texturePath)),
      position(position),
      size(size) {}

void Sprite::updateUniforms(glm::vec2 position, glm::vec2 size) {
  glUseProgram(shader->program);
  checkGLError();
  // Scale is applied first, then translation: for position (0.2, 0.1) and size (0.5, 0.5), the
  // shifted corner (1, 1) scales to (0.5, 0.5) and moves to (0.7, 0.6), while (0, 0) lands on
  // (0.2, 0.1).
  glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(position, 0.0f)) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(size, 0.0f));
  glUniformMatrix4fv(shader->getUniformLocation("model"), 1, GL_FALSE, glm::value_ptr(model));
  checkGLError();
}

}  // namespace vestrel
