/*
 * Keeps one GL copy per texture, found by the texture's serial number and brought up to date when
 * it is asked for. TextureOf and FramebufferOf get the entry from EntryOf, compare its version
 * with the texture's, and touch GL storage or sampling only when they differ. Each entry holds its
 * texture weakly, so the cache keeps no texture alive; Collect later finds the expired owners and
 * frees their GL objects.
 */
#include "engine/render/GLTextureCache.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Wrap modes other than Clamp and Mirror repeat.
GLint WrapOf(TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Clamp:
      return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror:
      return GL_MIRRORED_REPEAT;
    default:
      return GL_REPEAT;
  }
}

}  // namespace

// Deletes GL objects, so the context must still be current when the cache is destroyed.
GLTextureCache::~GLTextureCache() {
  for (auto& [serial, e] : entries_) {
    if (e.framebuffer) glDeleteFramebuffers(1, &e.framebuffer);
    if (e.texture) glDeleteTextures(1, &e.texture);
  }
  if (white_) glDeleteTextures(1, &white_);
}

GLTextureCache::Entry& GLTextureCache::EntryOf(const Texture& texture) {
  Entry& e = entries_[texture.serial()];
  // A new entry's owner is empty and so counts as expired; it is filled here on first use. Without
  // it, Collect would drop the entry while the texture is still in use.
  if (e.owner.expired()) e.owner = texture.weak_from_this();
  if (!e.texture) glGenTextures(1, &e.texture);
  return e;
}

// Sets the state of whichever texture is bound to GL_TEXTURE_2D, so bind first. It is reached only
// after a version change, so a new filter or wrap mode shows only if the version changes with it.
void GLTextureCache::ApplySampling(const Texture& texture, bool mipmaps) {
  const FilterMode filter = texture.filterMode();
  const GLint mag = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  // A mipmap filter on a texture without mip levels makes it incomplete and unusable for sampling,
  // so Trilinear falls back to linear when there are none.
  const GLint min = filter == FilterMode::Point        ? GL_NEAREST
                    : filter == FilterMode::Trilinear && mipmaps ? GL_LINEAR_MIPMAP_LINEAR
                                                                 : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(texture.wrapMode()));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(texture.wrapMode()));
}

GLuint GLTextureCache::TextureOf(const Texture& texture) {
  // A render texture has no pixels to upload; FramebufferOf makes its entry and storage, so the
  // lookup after it finds a ready texture.
  if (auto* rt = dynamic_cast<const RenderTexture*>(&texture)) {
    FramebufferOf(*rt);
    return entries_[texture.serial()].texture;
  }
  Entry& e = EntryOf(texture);
  if (e.version == texture.version()) return e.texture;
  e.version = texture.version();
  glBindTexture(GL_TEXTURE_2D, e.texture);
  if (auto* image = dynamic_cast<const Texture2D*>(&texture)) {
    // Rows are read without padding: at an alignment of 8, a 3-pixel row of 12 bytes would be
    // taken as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width(), image->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image->pixels32().data());
    const bool mipmaps = texture.filterMode() == FilterMode::Trilinear;
    // Mip levels are computed from level 0, so this has to follow the upload.
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    ApplySampling(texture, mipmaps);
    ++uploads_;
  }
  return e.texture;
}

GLuint GLTextureCache::FramebufferOf(const RenderTexture& texture) {
  Entry& e = EntryOf(texture);
  if (e.version == texture.version() && e.framebuffer) return e.framebuffer;
  e.version = texture.version();
  glBindTexture(GL_TEXTURE_2D, e.texture);
  const int format = static_cast<int>(texture.format());
  // The format starts at -1, so the first use always allocates. A version change with the same
  // size and format keeps the storage and what was drawn in it.
  if (e.width != texture.width() || e.height != texture.height() || e.format != format) {
    const bool half = texture.format() == RenderTextureFormat::ARGBHalf;
    glTexImage2D(GL_TEXTURE_2D, 0, half ? GL_RGBA16F : GL_RGBA8, texture.width(),
                 texture.height(), 0, GL_RGBA, half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    e.width = texture.width();
    e.height = texture.height();
    e.format = format;
  }
  ApplySampling(texture, false);
  // Made once per entry: the attachment names the texture object, which stays the same when its
  // storage is resized.
  if (!e.framebuffer) {
    // Making the framebuffer must not change where the caller is drawing.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGenFramebuffers(1, &e.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, e.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e.texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error(fmt::format("Render texture '{}' ({} x {}) cannot be drawn into on this GPU",
                             texture.name(), texture.width(), texture.height()));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  }
  return e.framebuffer;
}

GLuint GLTextureCache::white() {
  if (!white_) {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const unsigned char pixel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // GL's default minifying filter expects mip levels, which this texture lacks.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

void GLTextureCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
      if (it->second.texture) glDeleteTextures(1, &it->second.texture);
      // Erasing gives the next entry, so the loop advances only when it keeps one.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
