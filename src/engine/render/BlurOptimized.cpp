#include "engine/render/BlurOptimized.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Graphics.h"

namespace engine {
namespace {

// The widest kernel the shader is given, in texels of the picture it blurs; a wider blur is
// done on a smaller picture. Small enough for few taps, large enough that the smallest
// picture holds what the blur keeps.
constexpr float kMaxKernelSigma = 2.5f;
constexpr int kMaxHalvings = 8;

// Variance, in full-picture pixels squared, that halving `halvings` times and scaling back up
// a halving at a time adds: each halving averages two by two pixels (a box of two of its
// source pixels, variance 1/4 of one), each doubling interpolates linearly (a tent one of its
// source pixels wide on each side, variance 1/6 of one squared).
float VarianceOfResampling(int halvings) {
  float variance = 0.0f;
  for (int level = 0; level < halvings; ++level) {
    const float pixel = std::ldexp(1.0f, level);  // of the picture being halved
    variance += 0.25f * pixel * pixel;
    const float coarse = 2.0f * pixel;  // of the picture being scaled up
    variance += coarse * coarse / 6.0f;
  }
  return variance;
}

}  // namespace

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

float BlurOptimized::sigmaInPixels() const {
  return blurSize_ * std::ldexp(1.0f, downsample_) * std::sqrt(static_cast<float>(blurIterations_));
}

void BlurOptimized::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
  Material* material = EffectMaterial("Blur");
  if (!material) return;
  const float sigma = sigmaInPixels();
  if (sigma <= 0.0f) {
    Graphics::Blit(source, destination);
    return;
  }

  // As few halvings as keep the kernel within its bound, and more while the resampling would
  // still carry at most half the blur (cheaper, and the whole stays close to a Gaussian); then
  // the kernel that makes the whole blur, resampling included, as wide as asked.
  const float variance = sigma * sigma;
  auto fits = [&](int halvings) {
    return (source.width() >> halvings) >= 2 && (source.height() >> halvings) >= 2;
  };
  auto kernelAt = [&](int halvings) {
    const float rest = std::max(0.0f, variance - VarianceOfResampling(halvings));
    return std::sqrt(rest) / std::ldexp(1.0f, halvings);
  };
  int halvings = 0;
  while (halvings < kMaxHalvings && fits(halvings + 1) && kernelAt(halvings) > kMaxKernelSigma)
    ++halvings;
  while (halvings < kMaxHalvings && fits(halvings + 1) &&
         VarianceOfResampling(halvings + 1) <= 0.5f * variance)
    ++halvings;
  const float kernel = kernelAt(halvings);

  std::vector<std::shared_ptr<RenderTexture>> levels;
  Texture* picture = &source;
  for (int i = 1; i <= halvings; ++i) {
    auto smaller = RenderTexture::GetTemporary(std::max(1, source.width() >> i),
                                               std::max(1, source.height() >> i));
    Graphics::Blit(*picture, *smaller);
    levels.push_back(smaller);
    picture = smaller.get();
  }
  auto across = RenderTexture::GetTemporary(picture->width(), picture->height());
  auto blurred = RenderTexture::GetTemporary(picture->width(), picture->height());
  material->SetFloat("_BlurSigma", kernel);
  const bool ok = Graphics::Blit(*picture, *across, *material, 0) &&
                  Graphics::Blit(*across, *blurred, *material, 1);
  if (ok) {
    // Back up a halving at a time, into the pictures the way down left.
    Texture* up = blurred.get();
    for (int i = halvings - 1; i >= 1; --i) {
      Graphics::Blit(*up, *levels[static_cast<std::size_t>(i - 1)]);
      up = levels[static_cast<std::size_t>(i - 1)].get();
    }
    Graphics::Blit(*up, destination);
  }
  RenderTexture::ReleaseTemporary(across);
  RenderTexture::ReleaseTemporary(blurred);
  for (const auto& level : levels) RenderTexture::ReleaseTemporary(level);
}

}  // namespace engine
