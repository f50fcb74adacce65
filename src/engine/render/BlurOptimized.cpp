/*
 * Blurs by passing the picture back and forth between two reduced temporary textures, both given
 * back at the end. The setters clamp the settings, so OnRenderImage can shift and loop by them
 * without further checks.
 */
#include "engine/render/BlurOptimized.h"

#include <algorithm>

#include "engine/render/Graphics.h"

namespace engine {

void BlurOptimized::Reflect(TypeBuilder<BlurOptimized>& t) {
  t.Property("blurSize", &BlurOptimized::blurSize, &BlurOptimized::set_blurSize)
      .Property("blurIterations", &BlurOptimized::blurIterations,
                &BlurOptimized::set_blurIterations)
      .Property("downsample", &BlurOptimized::downsample, &BlurOptimized::set_downsample);
}

void BlurOptimized::set_blurIterations(int iterations) {
  blurIterations_ = std::clamp(iterations, 0, 8);
}

void BlurOptimized::set_downsample(int steps) {
  downsample_ = std::clamp(steps, 0, 4);
}

void BlurOptimized::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
  Material* material = EffectMaterial("Blur");
  if (!material) return;
  if (blurSize_ <= 0.0f || blurIterations_ == 0) {
    Graphics::Blit(source, destination);
    return;
  }
  // Each step halves the size: 1920 by 1080 with downsample 1 becomes 960 by 540. The minimum of 1
  // matters for tiny sources, where 3 >> 2 would give 0.
  const int w = std::max(1, source.width() >> downsample_);
  const int h = std::max(1, source.height() >> downsample_);
  auto a = RenderTexture::GetTemporary(w, h);
  auto b = RenderTexture::GetTemporary(w, h);
  Graphics::Blit(source, *a);
  material->SetFloat("_BlurSize", blurSize_);
  for (int i = 0; i < blurIterations_; ++i) {
    // A round goes from a to b and back to a, so the final copy reads a.
    if (!Graphics::Blit(*a, *b, *material, 0) || !Graphics::Blit(*b, *a, *material, 1)) break;
  }
  Graphics::Blit(*a, destination);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);
}

}  // namespace engine
