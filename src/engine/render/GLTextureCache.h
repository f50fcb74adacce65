#pragma once
// Engine-internal to the GL backend: the GPU copies of textures. A Texture2D is uploaded on
// first use and again when its version changes; a RenderTexture gets a texture and a
// framebuffer, remade when its size or format changes. Copies of textures that are gone are
// deleted by Collect(). Needs the backend's GL context current.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {

class GLTextureCache {
 public:
  GLTextureCache() = default;
  ~GLTextureCache();
  GLTextureCache(const GLTextureCache&) = delete;
  GLTextureCache& operator=(const GLTextureCache&) = delete;

  // The GL texture holding the texture's current pixels.
  GLuint TextureOf(const Texture& texture);
  // The framebuffer drawing into the render texture (complete, its size).
  GLuint FramebufferOf(const RenderTexture& texture);
  // 1 x 1 opaque white, for samplers with no texture.
  GLuint white();
  // Deletes the copies of textures that no longer exist.
  void Collect();
  int uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<const Texture> owner;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    std::uint32_t version = 0;
    int width = 0;
    int height = 0;
    int format = -1;
  };

  Entry& EntryOf(const Texture& texture);
  void ApplySampling(const Texture& texture, bool mipmaps);

  std::unordered_map<std::uint64_t, Entry> entries_;
  GLuint white_ = 0;
  int uploads_ = 0;
};

}  // namespace engine
