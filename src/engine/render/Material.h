#pragma once
// A shader with values for its properties: what a renderer draws with.
//
// As an asset, "Liquid" is content/materials/Liquid.yaml (see MaterialFile for the format) and
// is shared: every renderer and every component holding the asset of that name holds the same
// object, so a write to it (LiquidManager's "_Rotation", a colour) reaches all of them at the
// next draw. A Renderer's material() is a copy of its shared material, made on first use;
// copying a Material copies every property, keyword and texture reference.
//
// Properties live by name and kind, as in the reference engine: floats and ints share one
// number (SetInt then GetFloat reads it), colours and vectors share one 4-vector, matrices and
// textures have their own. Reading a property the material does not hold gives the default
// its shader declares, else zero (the identity for matrices, no texture for textures).
//
// Blending: when the material holds "_SrcBlend" and "_DstBlend" (blend-factor codes, see
// BlendMode) they decide the blend state, otherwise the shader's #pragma blend. "_ZWrite" is
// accepted; the 2D passes have no depth buffer, so it changes nothing that shows. Keywords
// listed in the shader's "#pragma keywords" pick the compiled variant ("_ALPHATEST_ON" cuts
// away pixels below "_Cutoff" in the content shaders).
// Main thread only.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
 public:
  static constexpr const char* kAssetKind = "Material";

  struct TextureSlot {
    std::shared_ptr<Texture> texture;  // may be null: the backend binds plain white
    Vector2 offset{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
  };

  // With the built-in default shader.
  Material();
  // A null shader means the default one.
  explicit Material(std::shared_ptr<Shader> shader);
  explicit Material(const Asset<Shader>& shader) : Material(shader.shared()) {}
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // Never null. Setting null sets the default shader; properties are kept.
  const std::shared_ptr<Shader>& shader() const { return shader_; }
  void set_shader(std::shared_ptr<Shader> shader);
  void set_shader(const Asset<Shader>& shader) { set_shader(shader.shared()); }

  // The material's own queue, else its shader's.
  int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
  // -1 goes back to the shader's.
  void set_renderQueue(int queue) { renderQueue_ = queue < 0 ? -1 : queue; }

  // Set on the material, or declared by its shader.
  bool HasProperty(std::string_view name) const;

  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  // Rounded to the nearest whole number.
  int GetInt(std::string_view name) const;
  void SetInt(std::string_view name, int value);
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& color);
  Vector4 GetVector(std::string_view name) const;
  void SetVector(std::string_view name, const Vector4& vector);
  Matrix4x4 GetMatrix(std::string_view name) const;
  void SetMatrix(std::string_view name, const Matrix4x4& matrix);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  // Keeps the slot's offset and scale.
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  // The texture must be held by a std::shared_ptr (every engine texture is).
  void SetTexture(std::string_view name, Texture& texture);
  Vector2 GetTextureOffset(std::string_view name) const;
  void SetTextureOffset(std::string_view name, const Vector2& offset);
  Vector2 GetTextureScale(std::string_view name) const;
  void SetTextureScale(std::string_view name, const Vector2& scale);

  // "_Color".
  Color color() const { return GetColor("_Color"); }
  void set_color(const Color& color) { SetColor("_Color", color); }
  // "_MainTex".
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void set_mainTexture(std::shared_ptr<Texture> texture) {
    SetTexture("_MainTex", std::move(texture));
  }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void set_mainTextureOffset(const Vector2& offset) { SetTextureOffset("_MainTex", offset); }
  Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void set_mainTextureScale(const Vector2& scale) { SetTextureScale("_MainTex", scale); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  std::vector<std::string> shaderKeywords() const;
  void set_shaderKeywords(const std::vector<std::string>& keywords);

  // A copy of `shared` of its own, named "<name> (Instance)": what a renderer's or a UI
  // graphic's material() gives it on first use.
  static Asset<Material> Instance(const Material& shared);

  // Copies every property and keyword of `other`; keeps this material's shader and name.
  void CopyPropertiesFromMaterial(const Material& other);

  // The blend factors this material draws with (see the file comment).
  BlendMode srcBlend() const;
  BlendMode dstBlend() const;
  bool zWrite() const;

  // Engine-internal, for the backends: what the material itself holds.
  const std::map<std::string, float, std::less<>>& numbers() const { return numbers_; }
  const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, Matrix4x4, std::less<>>& matrices() const { return matrices_; }
  const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }
  const std::set<std::string, std::less<>>& keywords() const { return keywords_; }
  const float* FindNumber(std::string_view name) const;
  const Vector4* FindVector(std::string_view name) const;
  const Matrix4x4* FindMatrix(std::string_view name) const;
  const TextureSlot* FindTexture(std::string_view name) const;

 private:
  TextureSlot& Slot(std::string_view name);

  std::string name_;
  std::shared_ptr<Shader> shader_;
  int renderQueue_ = -1;
  std::map<std::string, float, std::less<>> numbers_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, Matrix4x4, std::less<>> matrices_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
  std::set<std::string, std::less<>> keywords_;
};

}  // namespace engine
