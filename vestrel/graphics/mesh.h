#pragma once
#include <cstdint>

namespace vestrel {

// A vertex array with a position buffer (attribute 0), a texture-coordinate buffer (attribute
// 1, two floats a vertex) and an element buffer. The arrays are copied to the GPU, not kept.
// With no indices the mesh is drawn as a triangle strip over its vertices.
class Mesh {
 public:
  Mesh(const float* positions, uint32_t vertexCount, uint32_t dimensions, const float* texcoords,
       const uint32_t* indices, uint32_t indexCount);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  uint32_t vertexCount = 0;
  uint32_t elementCount = 0;  // 0: drawn without indices
  uint32_t vao = 0;
  uint32_t ebo = 0;
  uint32_t positionBuffer = 0;
  uint32_t texcoordBuffer = 0;
};

}  // namespace vestrel
