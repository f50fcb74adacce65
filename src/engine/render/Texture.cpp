/*
 * Keeps the size, sampling modes and identity that textures share. Setters raise the version only
 * on a real change, so backends are not told to refresh a GPU copy for nothing.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

}  // namespace

Texture::Texture(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), serial_(NextSerial()) {}

Vector2 Texture::texelSize() const {
  return {1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_)};
}

void Texture::set_filterMode(FilterMode mode) {
  if (mode == filterMode_) return;
  filterMode_ = mode;
  Touch();
}

void Texture::set_wrapMode(TextureWrapMode mode) {
  if (mode == wrapMode_) return;
  wrapMode_ = mode;
  Touch();
}

void Texture::SetDimensions(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  Touch();
}

}  // namespace engine
