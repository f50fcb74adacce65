/*
 * Stores property values by name over a shader that supplies the defaults. Numbers, vectors,
 * matrices and textures live in separate maps, so one name can hold a different value in each.
 * Getters for the first three look in the material, then at the shader's uniform, then fall back
 * to a fixed value; textures skip the shader. Setters write only to the material. Blend and depth
 * settings are read from ordinary numbers with reserved names.
 */
#include "engine/render/Material.h"

#include <cmath>

namespace engine {

Material::Material() : Material(std::shared_ptr<Shader>()) {}

// A null shader becomes the default one, since the lookups use shader_ without checking it. The
// name is read from shader_ because the parameter may have been moved from.
Material::Material(std::shared_ptr<Shader> shader)
    : shader_(shader ? std::move(shader) : Shader::Default()) {
  name_ = shader_->name();
}

// Values already set, and the material's name, stay as they are; values the new shader does not
// know are kept too.
void Material::set_shader(std::shared_ptr<Shader> shader) {
  shader_ = shader ? std::move(shader) : Shader::Default();
}

// Also true for a texture name that has only had its offset or scale set, as that creates a slot.
bool Material::HasProperty(std::string_view name) const {
  return numbers_.contains(name) || vectors_.contains(name) || matrices_.contains(name) ||
         textures_.contains(name) || shader_->FindUniform(name) != nullptr;
}

float Material::GetFloat(std::string_view name) const {
  if (const float* v = FindNumber(name)) return *v;
  // The uniform's value is a vector; a number is its x.
  if (const ShaderUniform* u = shader_->FindUniform(name)) return u->value.x;
  return 0.0f;
}

void Material::SetFloat(std::string_view name, float value) {
  // Searches first so that a name already present needs no new string; the other setters do the
  // same.
  if (auto it = numbers_.find(name); it != numbers_.end())
    it->second = value;
  else
    numbers_.emplace(std::string(name), value);
}

int Material::GetInt(std::string_view name) const {
  // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int>(std::lround(GetFloat(name)));
}

// Shares storage with SetFloat, so integers beyond 2^24 can lose precision: 16777217 comes back as
// 16777216.
void Material::SetInt(std::string_view name, int value) {
  SetFloat(name, static_cast<float>(value));
}

// Colours are stored as vectors, r g b a in x y z w, so SetColor and SetVector on one name
// overwrite each other.
Color Material::GetColor(std::string_view name) const {
  const Vector4 v = GetVector(name);
  return {v.x, v.y, v.z, v.w};
}

void Material::SetColor(std::string_view name, const Color& color) {
  SetVector(name, Vector4(color.r, color.g, color.b, color.a));
}

Vector4 Material::GetVector(std::string_view name) const {
  if (const Vector4* v = FindVector(name)) return *v;
  if (const ShaderUniform* u = shader_->FindUniform(name)) return u->value;
  return {};
}

void Material::SetVector(std::string_view name, const Vector4& vector) {
  if (auto it = vectors_.find(name); it != vectors_.end())
    it->second = vector;
  else
    vectors_.emplace(std::string(name), vector);
}

Matrix4x4 Material::GetMatrix(std::string_view name) const {
  if (const Matrix4x4* m = FindMatrix(name)) return *m;
  if (const ShaderUniform* u = shader_->FindUniform(name)) return u->matrix;
  return Matrix4x4::identity;
}

void Material::SetMatrix(std::string_view name, const Matrix4x4& matrix) {
  if (auto it = matrices_.find(name); it != matrices_.end())
    it->second = matrix;
  else
    matrices_.emplace(std::string(name), matrix);
}

// Null both when there is no slot and when the slot has only an offset or scale.
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  const TextureSlot* slot = FindTexture(name);
  return slot ? slot->texture : nullptr;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Slot(name).texture = std::move(texture);
}

// The texture must already be owned by a shared_ptr, or shared_from_this throws.
void Material::SetTexture(std::string_view name, Texture& texture) {
  SetTexture(name, texture.shared_from_this());
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
  const TextureSlot* slot = FindTexture(name);
  return slot ? slot->offset : Vector2(0.0f, 0.0f);
}

void Material::SetTextureOffset(std::string_view name, const Vector2& offset) {
  Slot(name).offset = offset;
}

Vector2 Material::GetTextureScale(std::string_view name) const {
  const TextureSlot* slot = FindTexture(name);
  return slot ? slot->scale : Vector2(1.0f, 1.0f);
}

void Material::SetTextureScale(std::string_view name, const Vector2& scale) {
  Slot(name).scale = scale;
}

void Material::EnableKeyword(std::string_view keyword) {
  if (!keywords_.contains(keyword)) keywords_.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return keywords_.contains(keyword);
}

std::vector<std::string> Material::shaderKeywords() const {
  return {keywords_.begin(), keywords_.end()};
}

// Replaces the whole set; keywords not in the list are switched off.
void Material::set_shaderKeywords(const std::vector<std::string>& keywords) {
  keywords_ = {keywords.begin(), keywords.end()};
}

Asset<Material> Material::Instance(const Material& shared) {
  auto copy = std::make_shared<Material>(shared);
  // The suffix is added each time, so an instance of "Line (Instance)" is named "Line (Instance)
  // (Instance)".
  copy->set_name(shared.name() + " (Instance)");
  return Asset<Material>(copy->name(), copy);
}

// Replaces the values outright instead of merging them, so properties missing from `other` are
// lost here. The shader and name are not copied.
void Material::CopyPropertiesFromMaterial(const Material& other) {
  numbers_ = other.numbers_;
  vectors_ = other.vectors_;
  matrices_ = other.matrices_;
  textures_ = other.textures_;
  keywords_ = other.keywords_;
  renderQueue_ = other.renderQueue_;
}

// The material overrides blending only when both factors are set; with just one, both getters use
// the shader's.
BlendMode Material::srcBlend() const {
  const float* src = FindNumber("_SrcBlend");
  const float* dst = FindNumber("_DstBlend");
  if (!src || !dst) return shader_->srcBlend();
  const int code = static_cast<int>(std::lround(*src));
  // Checked before the cast, so a number outside 0 to 10 never becomes a BlendMode. 10.4 rounds to
  // 10 and is used; 10.6 rounds to 11 and gives the shader's factor.
  return code >= 0 && code <= 10 ? static_cast<BlendMode>(code) : shader_->srcBlend();
}

BlendMode Material::dstBlend() const {
  const float* src = FindNumber("_SrcBlend");
  const float* dst = FindNumber("_DstBlend");
  if (!src || !dst) return shader_->dstBlend();
  const int code = static_cast<int>(std::lround(*dst));
  return code >= 0 && code <= 10 ? static_cast<BlendMode>(code) : shader_->dstBlend();
}

// Off unless the material itself sets a nonzero "_ZWrite"; a shader default for that name is not
// consulted.
bool Material::zWrite() const {
  const float* z = FindNumber("_ZWrite");
  return z && *z != 0.0f;
}

// Null means the material has no value of its own, which lets callers tell an unset number from a
// stored 0.
const float* Material::FindNumber(std::string_view name) const {
  auto it = numbers_.find(name);
  return it == numbers_.end() ? nullptr : &it->second;
}

const Vector4* Material::FindVector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? nullptr : &it->second;
}

const Matrix4x4* Material::FindMatrix(std::string_view name) const {
  auto it = matrices_.find(name);
  return it == matrices_.end() ? nullptr : &it->second;
}

const Material::TextureSlot* Material::FindTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : &it->second;
}

// Creates the slot when missing, so texture, offset and scale can be set in any order. Getters use
// FindTexture instead, so that reading never adds one.
Material::TextureSlot& Material::Slot(std::string_view name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) it = textures_.emplace(std::string(name), TextureSlot{}).first;
  return it->second;
}

}  // namespace engine
