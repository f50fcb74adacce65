#pragma once
// A screen effect that changes the picture's saturation: 1 leaves it as it is, 0 makes it
// grey (Rec. 601 luma), values above 1 make it more colourful. Shader:
// content/shaders/ColorCorrection.shader.

#include "engine/render/ScreenEffect.h"

namespace engine {

class ColorCorrectionCurves final : public ScreenEffect {
  BM_COMPONENT(ColorCorrectionCurves, ScreenEffect)

 public:
  float saturation() const { return saturation_; }
  void set_saturation(float saturation) { saturation_ = saturation; }

  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

 private:
  float saturation_ = 1.0f;
};

}  // namespace engine
