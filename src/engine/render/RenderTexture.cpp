/*
 * Keeps a pool of temporary render textures so that steps within a frame can reuse them.
 * GetTemporary marks an entry as in use, ReleaseTemporary clears the mark but leaves the texture
 * in the pool, and ReleaseUnusedTemporaries drops the unmarked ones. Textures made by calling
 * Create directly never enter the pool.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/Statics.h"

namespace engine {
namespace {

struct Pooled {
  std::shared_ptr<RenderTexture> texture;
  bool inUse = false;
};

Static<std::vector<Pooled>>& pool() {
  static Static<std::vector<Pooled>> p;
  return p;
}

// More than this many idle textures means a caller forgets to release them; the oldest go.
constexpr std::size_t kMaxIdle = 8;

}  // namespace

RenderTexture::RenderTexture(Private, int width, int height, RenderTextureFormat format)
    : Texture(width, height), format_(format) {
  set_wrapMode(TextureWrapMode::Clamp);
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height,
                                                     RenderTextureFormat format) {
  return std::make_shared<RenderTexture>(Private{}, width, height, format);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height,
                                                           RenderTextureFormat format) {
  auto& entries = pool().get();
  for (auto& entry : entries) {
    RenderTexture& t = *entry.texture;
    // Sizes below 1 are looked up as 1, so a request for 0 x 4 matches an idle 1 x 4 texture of
    // the same format.
    if (!entry.inUse && t.width() == std::max(1, width) && t.height() == std::max(1, height) &&
        t.format() == format) {
      entry.inUse = true;
      t.set_filterMode(FilterMode::Bilinear);
      t.set_wrapMode(TextureWrapMode::Clamp);
      return entry.texture;
    }
  }
  auto texture = Create(width, height, format);
  texture->set_name("temporary");
  entries.push_back({texture, true});
  std::size_t idle = 0;
  for (const auto& entry : entries) idle += entry.inUse ? 0 : 1;
  // New entries go to the back, so erasing from the front drops the oldest: with 10 idle, the
  // first two idle ones go. Entries in use, the new one among them, are skipped.
  for (auto it = entries.begin(); idle > kMaxIdle && it != entries.end();) {
    if (!it->inUse) {
      it = entries.erase(it);
      --idle;
    } else {
      ++it;
    }
  }
  return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  // Null, or a texture that is not in the pool, matches no entry and changes nothing.
  for (auto& entry : pool().get())
    if (entry.texture == texture) entry.inUse = false;
}

void RenderTexture::ReleaseUnusedTemporaries() {
  std::erase_if(pool().get(), [](const Pooled& entry) { return !entry.inUse; });
}

}  // namespace engine
