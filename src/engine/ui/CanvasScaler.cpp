/*
 * Computes one scale factor from the screen or camera size and pushes it, with
 * referencePixelsPerUnit, onto the Canvas of the same object. Handle picks the size and skips
 * canvases that are not scaled, and ScaleFactorFor does the arithmetic without changing any state.
 * The setters store values without touching the canvas, so a change shows after the next Handle.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.Property("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::set_uiScaleMode)
      .Property("scaleFactor", &CanvasScaler::scaleFactor, &CanvasScaler::set_scaleFactor)
      .Property("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit,
                &CanvasScaler::set_referencePixelsPerUnit)
      .Property("referenceResolution", &CanvasScaler::referenceResolution,
                &CanvasScaler::set_referenceResolution)
      .Property("screenMatchMode", &CanvasScaler::screenMatchMode,
                &CanvasScaler::set_screenMatchMode)
      .Property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight,
                &CanvasScaler::set_matchWidthOrHeight);
}

void CanvasScaler::set_scaleFactor(float factor) {
  // The floor keeps the factor above zero: 0 and negative values are stored as 0.0001.
  scaleFactor_ = std::max(0.0001f, factor);
}

void CanvasScaler::set_matchWidthOrHeight(float match) {
  matchWidthOrHeight_ = Mathf::Clamp01(match);
}

float CanvasScaler::ScaleFactorFor(const Vector2& screenSize) const {
  if (uiScaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
  // A screen without area would give a ratio of 0, whose logarithm is minus infinity, so the
  // factor falls back to 1.
  if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return 1.0f;
  const float rw = referenceResolution_.x != 0.0f ? referenceResolution_.x : 1.0f;
  const float rh = referenceResolution_.y != 0.0f ? referenceResolution_.y : 1.0f;
  const float wide = screenSize.x / rw;
  const float high = screenSize.y / rh;
  // With reference 800x600 and a 1600x600 screen, wide is 2 and high is 1. Expand gives 1, Shrink
  // gives 2, and a match of 0.5 gives 2^0.5, about 1.41.
  switch (screenMatchMode_) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // In log space, so that a screen twice as wide and half as high stays at 1 for 0.5.
      const float blended = Mathf::Lerp(std::log2(wide), std::log2(high), matchWidthOrHeight_);
      return std::exp2(blended);
    }
    case ScreenMatchMode::Expand:
      return std::min(wide, high);
    case ScreenMatchMode::Shrink:
      return std::max(wide, high);
  }
  return 1.0f;
}

void CanvasScaler::Handle() {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas() || canvas->renderMode() == RenderMode::WorldSpace) return;
  // This size also stays in use for a ScreenSpaceCamera canvas that has no worldCamera.
  Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  if (canvas->renderMode() == RenderMode::ScreenSpaceCamera)
    if (const Camera* camera = canvas->worldCamera())
      screen = {static_cast<float>(camera->pixelWidth()),
                static_cast<float>(camera->pixelHeight())};
  canvas->set_scaleFactor(ScaleFactorFor(screen));
  canvas->set_referencePixelsPerUnit(referencePixelsPerUnit_);
}

void CanvasScaler::OnEnable() {
  Handle();
}

void CanvasScaler::OnDisable() {
  // The canvas goes back to one unit per pixel, as without a scaler.
  if (Canvas* canvas = GetComponent<Canvas>()) {
    canvas->set_scaleFactor(1.0f);
    canvas->set_referencePixelsPerUnit(100.0f);
  }
}

}  // namespace engine
