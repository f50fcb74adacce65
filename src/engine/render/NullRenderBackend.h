#pragma once
// The headless backend, and the one a RenderSystem starts with: it draws nothing and keeps no
// GPU state. Components keep all their state (bounds, particles, trails) without it; effects
// still run, and their blits do nothing. A shader counts as runnable when its file parsed.

#include "engine/render/RenderBackend.h"

namespace engine {

class NullRenderBackend final : public RenderBackend {
 public:
  bool drawsPixels() const override { return false; }
  int frameWidth() const override;
  int frameHeight() const override;
  void BeginFrame() override {}
  void SetTarget(RenderTexture*) override {}
  void Clear(const PixelRect&, const Color&) override {}
  void Draw(const CameraView&, const DrawList&) override {}
  bool Blit(const Texture& source, RenderTexture* destination, const Material* material, int pass,
            const PixelRect* area) override;
  void CopyFrame(RenderTexture&) override {}
  bool IsSupported(const Shader& shader) override;
  void EndFrame() override {}
  bool ReadFrame(std::vector<Color32>& pixels, int& width, int& height,
                 std::string& error) override;
};

}  // namespace engine
