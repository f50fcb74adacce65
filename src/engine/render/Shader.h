#pragma once
// A GLSL 330 core program described by one text file, content/shaders/<name>.shader.
//
// The file format. Lines up to the first section are comments (starting with //) and
// directives:
//   #pragma blend <src> <dst>      the blend factors, by name: Zero, One, DstColor, SrcColor,
//                                  OneMinusDstColor, SrcAlpha, OneMinusSrcColor, DstAlpha,
//                                  OneMinusDstAlpha, SrcAlphaSaturate, OneMinusSrcAlpha
//   #pragma blend off              no blending (the default)
//   #pragma queue <n>              the render queue of materials that do not set one
//                                  (default 2000)
//   #pragma keywords <A> <B> ...   material keywords that select variants: an enabled one is
//                                  #define'd in front of every stage
//   #pragma liquid                 the shader composites a liquid (see RenderSystem)
// Sections start with a line "--- <kind>": "--- common" (put in front of every stage),
// "--- vertex" and "--- fragment" (pass 0), "--- vertex 1" and "--- fragment 1" (pass 1) and so
// on; a pass without a vertex stage of its own uses pass 0's. "#version 330 core" and the
// defines come first by themselves; "#line" keeps the file's line numbers in GL's messages.
//
// What the engine gives every stage (declare what you use):
//   in vec3 a_Position; in vec4 a_Color; in vec2 a_TexCoord;   vertex attributes
//   uniform mat4 bm_MatrixVP;       world to clip space of the camera being drawn
//   uniform mat4 bm_MatrixInvVP;    its inverse
//   uniform vec4 _Time;             (t / 20, t, 2 t, 3 t), t the game time in seconds
//   uniform vec4 _ScreenParams;     (target width, height, 1 + 1 / width, 1 + 1 / height)
//   uniform float bm_PixelsPerUnit; target pixels per world unit of the camera
//   uniform sampler2D _LiquidField; a liquid shader's accumulated field (same size as target)
// and the material's properties by name: float, int, vec4 (colours and vectors), mat4,
// sampler2D; for a texture "_X" also vec4 _X_ST (scale xy, offset zw) and vec4 _X_TexelSize
// (1 / width, 1 / height, width, height). A uniform's initialiser in the file is its default;
// an unset mat4 is the identity. Blits (Graphics::Blit) draw one quad with a_Position in clip
// space (-1..1, z 0) and a_TexCoord 0..1, the source as _MainTex.
//
// A file that cannot be parsed, or a program that fails to compile or link, marks the shader
// broken (logged once, with the file and GL's message); whatever uses it falls back.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector4.h"

namespace engine {

// Blend factors with the reference engine's codes, which is what materials store in their
// "_SrcBlend" and "_DstBlend" ints.
enum class BlendMode {
  Zero = 0,
  One = 1,
  DstColor = 2,
  SrcColor = 3,
  OneMinusDstColor = 4,
  SrcAlpha = 5,
  OneMinusSrcColor = 6,
  DstAlpha = 7,
  OneMinusDstAlpha = 8,
  SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10
};
BM_ENUM(BlendMode, Zero, One, DstColor, SrcColor, OneMinusDstColor, SrcAlpha, OneMinusSrcColor,
        DstAlpha, OneMinusDstAlpha, SrcAlphaSaturate, OneMinusSrcAlpha)

enum class ShaderStage { Vertex, Fragment };

// A uniform the file declares, with the default it gives.
struct ShaderUniform {
  enum class Kind { Float, Int, Vector, Matrix, Texture };
  std::string name;
  Kind kind = Kind::Float;
  Vector4 value;                 // Float and Int in x; vectors padded with 0
  Matrix4x4 matrix;              // identity unless initialised
  bool hasDefault = false;
};

class Shader {
 public:
  static constexpr const char* kAssetKind = "Shader";
  static constexpr int kDefaultQueue = 2000;

  // Parses a shader's text. Always returns a shader; one with mistakes is broken (and the
  // mistake is logged, naming `shownFile`).
  static std::shared_ptr<Shader> Parse(std::string_view text, std::string name,
                                       std::string shownFile);
  // Reads and parses the file; null with `error` set when it cannot be read.
  static std::shared_ptr<Shader> Load(const std::filesystem::path& file, std::string name,
                                      std::string shownFile, std::string& error);
  // Made in code, so that it is there whatever the content holds: textured, tinted by the
  // vertex colour and "_Color", alpha-blended. What renderers fall back to.
  static const std::shared_ptr<Shader>& Default();
  // Made in code: copies _MainTex, no blending. What effects fall back to.
  static const std::shared_ptr<Shader>& Passthrough();

  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  int passCount() const { return static_cast<int>(passes_.size()); }

  BlendMode srcBlend() const { return srcBlend_; }
  BlendMode dstBlend() const { return dstBlend_; }
  int renderQueue() const { return renderQueue_; }
  const std::vector<std::string>& keywords() const { return keywords_; }
  bool isLiquid() const { return liquid_; }
  const std::vector<ShaderUniform>& uniforms() const { return uniforms_; }
  const ShaderUniform* FindUniform(std::string_view name) const;

  // False once the file failed to parse or a backend failed to build a program from it.
  bool isSupported() const { return !broken_; }
  const std::string& brokenReason() const { return brokenReason_; }
  // Backends call it when GL refuses the program; logs the reason once. Const: being broken is
  // found out by whoever first tries to use the shader.
  void MarkBroken(const std::string& reason) const;

  // The bit of each variant keyword (in keywords() order) that `enabled` holds.
  std::uint32_t VariantMask(const std::set<std::string, std::less<>>& enabled) const;
  // The complete GLSL text of a stage of a pass for a variant. pass in [0, passCount()).
  std::string StageSource(int pass, ShaderStage stage, std::uint32_t variantMask) const;

  // Engine-internal, for the backends' caches: unique for the process.
  std::uint64_t serial() const { return serial_; }

 private:
  struct Section {
    std::string text;
    int firstLine = 1;  // of the text, in the file
  };
  struct Pass {
    Section vertex;
    Section fragment;
    bool hasVertex = false;
    bool hasFragment = false;
  };

  Shader();
  bool ParseText(std::string_view text, std::string& error);
  bool ParseDirective(std::string_view line, int lineNumber, std::string& error);
  void CollectUniforms(const std::string& text);

  std::string name_;
  std::string file_;
  Section common_;
  std::vector<Pass> passes_;
  BlendMode srcBlend_ = BlendMode::One;
  BlendMode dstBlend_ = BlendMode::Zero;
  int renderQueue_ = kDefaultQueue;
  std::vector<std::string> keywords_;
  bool liquid_ = false;
  std::vector<ShaderUniform> uniforms_;
  mutable bool broken_ = false;
  mutable std::string brokenReason_;
  std::uint64_t serial_ = 0;
};

}  // namespace engine
