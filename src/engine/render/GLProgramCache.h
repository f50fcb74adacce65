#pragma once
// Engine-internal to the GL backend: builds GL programs from shader files, one per shader,
// pass and keyword variant, on first use, and keeps them for the backend's life. A program
// that fails to compile or link marks its shader broken (with GL's message).
// Needs the backend's GL context current.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/Shader.h"

namespace engine {

struct GLProgram {
  enum class Role {
    MatrixVP,
    InverseMatrixVP,
    Time,
    ScreenParams,
    PixelsPerUnit,
    LiquidField,
    Sampler,
    TextureST,
    TexelSize,
    Float,
    Int,
    Vector,
    Matrix,
    Unknown
  };
  struct Uniform {
    std::string name;  // the material property's name (for _ST and _TexelSize: the texture's)
    GLint location = -1;
    GLenum type = 0;
    Role role = Role::Unknown;
  };

  GLuint id = 0;
  std::vector<Uniform> uniforms;
};

class GLProgramCache {
 public:
  GLProgramCache() = default;
  ~GLProgramCache();
  GLProgramCache(const GLProgramCache&) = delete;
  GLProgramCache& operator=(const GLProgramCache&) = delete;

  // Null when the program does not build (the shader is then broken) or the pass does not exist.
  const GLProgram* Get(const Shader& shader, int pass, std::uint32_t variant);
  // Builds every pass of the plain variant once; false when any fails.
  bool Supports(const Shader& shader);
  int programsBuilt() const { return built_; }

 private:
  struct Key {
    std::uint64_t shader;
    int pass;
    std::uint32_t variant;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::uint64_t>()(k.shader * 1000003u + static_cast<std::uint64_t>(k.pass) * 131u +
                                        k.variant);
    }
  };

  bool Build(const Shader& shader, int pass, std::uint32_t variant, GLProgram& out);

  std::unordered_map<Key, GLProgram, KeyHash> programs_;
  std::unordered_map<Key, bool, KeyHash> failed_;
  std::unordered_map<std::uint64_t, bool> supported_;
  int built_ = 0;
};

}  // namespace engine
