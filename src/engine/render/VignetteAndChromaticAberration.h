#pragma once
// A screen effect that darkens the picture towards its corners (intensity: 0 none, 1 the
// corners go black) and splits the colour channels towards the edges (chromaticAberration:
// the offset of red and blue, in pixels at the corners). Shader:
// content/shaders/Vignette.shader.

#include "engine/render/ScreenEffect.h"

namespace engine {

class VignetteAndChromaticAberration final : public ScreenEffect {
  BM_COMPONENT(VignetteAndChromaticAberration, ScreenEffect)

 public:
  float intensity() const { return intensity_; }
  void set_intensity(float intensity) { intensity_ = intensity; }
  float chromaticAberration() const { return chromaticAberration_; }
  void set_chromaticAberration(float pixels) { chromaticAberration_ = pixels; }

  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

 private:
  float intensity_ = 0.036f;
  float chromaticAberration_ = 0.2f;
};

}  // namespace engine
