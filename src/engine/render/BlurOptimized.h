#pragma once
// A screen effect that blurs the picture: the picture is scaled down by 2^downsample, then
// blurred blurIterations times with a separable 7-tap kernel spread blurSize pixels (of the
// small picture) apart, then scaled back up. blurSize 0 or no iterations leave the picture as
// it is. Shader: content/shaders/Blur.shader (pass 0 across, pass 1 down).

#include "engine/render/ScreenEffect.h"

namespace engine {

class BlurOptimized final : public ScreenEffect {
  BM_COMPONENT(BlurOptimized, ScreenEffect)

 public:
  float blurSize() const { return blurSize_; }
  void set_blurSize(float size) { blurSize_ = size < 0.0f ? 0.0f : size; }
  int blurIterations() const { return blurIterations_; }
  void set_blurIterations(int iterations);
  int downsample() const { return downsample_; }
  void set_downsample(int steps);

  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

 private:
  float blurSize_ = 3.0f;
  int blurIterations_ = 2;
  int downsample_ = 1;
};

}  // namespace engine
