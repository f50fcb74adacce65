#pragma once
// The base of what a material samples: images read from files (Texture2D) and pictures the
// engine draws into (RenderTexture).
//
// Textures are always held by std::shared_ptr (the subclasses' Create functions make them): a
// material keeps the textures it samples alive, and a backend keeps its GPU copy of a texture
// only while the texture lives, so nothing has to be released by hand. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/EnumInfo.h"
#include "engine/core/Vector2.h"

namespace engine {

// How samples between texels are made. The values match the reference engine's.
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
BM_ENUM(FilterMode, Point, Bilinear, Trilinear)

// What texture coordinates outside 0..1 read.
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };
BM_ENUM(TextureWrapMode, Repeat, Clamp, Mirror)

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // 1 / width, 1 / height.
  Vector2 texelSize() const;

  FilterMode filterMode() const { return filterMode_; }
  void set_filterMode(FilterMode mode);
  TextureWrapMode wrapMode() const { return wrapMode_; }
  void set_wrapMode(TextureWrapMode mode);

  // For messages: the asset name or what made the texture.
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // Engine-internal, for the backends' caches: unique for the process, never reused.
  std::uint64_t serial() const { return serial_; }
  // Raised by every change that a GPU copy must follow (size, pixels, sampling).
  std::uint32_t version() const { return version_; }

 protected:
  Texture(int width, int height);
  void SetDimensions(int width, int height);
  void Touch() { ++version_; }

 private:
  int width_ = 0;
  int height_ = 0;
  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  std::string name_;
  std::uint64_t serial_ = 0;
  std::uint32_t version_ = 1;
};

}  // namespace engine
