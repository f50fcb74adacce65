#pragma once
// A picture the engine draws into: a camera's image on its way through screen effects, the
// liquid's field, an effect's intermediate steps. It holds no pixels on the CPU side; a
// drawing backend keeps the GPU copy (made on first use, remade when the size or format
// changes). With the null backend a RenderTexture is only its size.
//
// Main thread only.

#include <memory>
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/render/Texture.h"

namespace engine {

// Values as in the reference engine. ARGBHalf holds 16-bit floats (values above 1 survive).
enum class RenderTextureFormat { ARGB32 = 0, ARGBHalf = 2 };
BM_ENUM(RenderTextureFormat, ARGB32, ARGBHalf)

class RenderTexture final : public Texture {
  struct Private {};

 public:
  RenderTexture(Private, int width, int height, RenderTextureFormat format);

  static std::shared_ptr<RenderTexture> Create(
      int width, int height, RenderTextureFormat format = RenderTextureFormat::ARGB32);

  // A texture from a pool of the current run, for steps inside one frame (an effect's
  // intermediate picture). Give it back with ReleaseTemporary in the same frame; its contents
  // are undefined when it is handed out. Filter and wrap modes come back as Bilinear and Clamp.
  static std::shared_ptr<RenderTexture> GetTemporary(
      int width, int height, RenderTextureFormat format = RenderTextureFormat::ARGB32);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // Drops the pooled textures that are not handed out (the render system does so when the
  // screen size changes).
  static void ReleaseUnusedTemporaries();

  RenderTextureFormat format() const { return format_; }
  // The contents are lost.
  void SetSize(int width, int height) { SetDimensions(width, height); }

 private:
  RenderTextureFormat format_;
};

}  // namespace engine
