#pragma once
// A screen effect that blurs the picture with a Gaussian: blurIterations passes of a Gaussian
// whose standard deviation is blurSize pixels of the picture scaled down by 2^downsample (so
// blurSize 1 with downsample 1 spreads over about two screen pixels), which together are one
// Gaussian sqrt(blurIterations) times as wide. blurSize 0 or no iterations leave the picture as
// it is.
//
// The work is one horizontal and one vertical pass of content/shaders/Blur.shader (pass 0
// across, pass 1 down) on a picture halved as often as it takes to keep the kernel within a
// few texels, then scaled back up a halving at a time. The halvings and the scaling up blur a
// little themselves; the kernel is narrowed by what they add, so the blur widens smoothly with
// blurSize and never shows the taps as copies of the picture. The cost per frame stays about
// that of two full-screen copies, whatever the size.

#include "engine/render/ScreenEffect.h"

namespace engine {

class BlurOptimized final : public ScreenEffect {
  BM_COMPONENT(BlurOptimized, ScreenEffect)

 public:
  // At least 0.
  float blurSize() const { return blurSize_; }
  void set_blurSize(float size) { blurSize_ = size < 0.0f ? 0.0f : size; }
  // 0 to 8.
  int blurIterations() const { return blurIterations_; }
  void set_blurIterations(int iterations);
  // 0 to 4: the scale blurSize is measured at.
  int downsample() const { return downsample_; }
  void set_downsample(int steps);

  // The standard deviation of the whole blur in pixels of the full picture.
  float sigmaInPixels() const;

  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

 private:
  float blurSize_ = 3.0f;
  int blurIterations_ = 2;
  int downsample_ = 1;
};

}  // namespace engine
