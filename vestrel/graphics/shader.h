#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace vestrel {

// An OpenGL program built from a vertex and a fragment source, with a cache of uniform
// locations. Failures are reported on the console and never thrown: after a compile failure the
// program is left unlinked, after a link failure `program` is -1 (all bits set).
class Shader {
 public:
  Shader(const std::string& vertexSource, const std::string& fragmentSource);
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // The location of a uniform (-1 when the program lacks it); OpenGL is asked once per name.
  int32_t getUniformLocation(const std::string& name);

  uint32_t program = 0;
  std::unordered_map<std::string, int32_t> uniformLocations;
};

}  // namespace vestrel
