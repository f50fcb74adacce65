#pragma once
// Sets the scaleFactor and referencePixelsPerUnit of the Canvas on its object, so that a UI laid
// out for one screen size keeps its look on others. Only screen-mode root canvases are scaled;
// on a world-space or nested canvas it does nothing. The UI pass applies it every frame before
// it sizes the canvas.
//
//   ConstantPixelSize    scaleFactor as set here: UI elements keep their size in pixels.
//   ScaleWithScreenSize  the canvas behaves as if the screen were referenceResolution: with
//                        screenMatchMode MatchWidthOrHeight the factor blends the width ratio
//                        (matchWidthOrHeight 0) and the height ratio (1) in log space, as the
//                        reference engine does (2^lerp(log2(w/rw), log2(h/rh), match)); Expand
//                        takes the smaller ratio (the whole reference area stays visible),
//                        Shrink the larger.
// The screen is Screen's size for ScreenSpaceOverlay and the camera's pixel rect for
// ScreenSpaceCamera. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Vector2.h"

namespace engine {

class Canvas;

class CanvasScaler final : public Component {
  BM_COMPONENT(CanvasScaler, Component)

 public:
  // Values as in the reference engine (which also has ConstantPhysicalSize = 2).
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode() const { return uiScaleMode_; }
  void set_uiScaleMode(ScaleMode mode) { uiScaleMode_ = mode; }
  // ConstantPixelSize: the canvas's scaleFactor; at least 0.0001. Default 1.
  float scaleFactor() const { return scaleFactor_; }
  void set_scaleFactor(float factor);
  // Default 100; see Canvas::referencePixelsPerUnit.
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void set_referencePixelsPerUnit(float pixelsPerUnit) { referencePixelsPerUnit_ = pixelsPerUnit; }
  // ScaleWithScreenSize: the screen size the UI was made for; default (800, 600). A zero
  // component counts as 1.
  Vector2 referenceResolution() const { return referenceResolution_; }
  void set_referenceResolution(const Vector2& resolution) { referenceResolution_ = resolution; }
  ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
  void set_screenMatchMode(ScreenMatchMode mode) { screenMatchMode_ = mode; }
  // 0 matches the width, 1 the height; clamped to 0..1.
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void set_matchWidthOrHeight(float match);

  // The factor this scaler gives for a screen of that size in pixels.
  float ScaleFactorFor(const Vector2& screenSize) const;
  // Applies the scaler to its object's Canvas now. Called by the UI pass.
  void Handle();

  void OnEnable() override;
  void OnDisable() override;

 private:
  ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
  Vector2 referenceResolution_{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight_ = 0.0f;
};

BM_ENUM(CanvasScaler::ScaleMode, ConstantPixelSize, ScaleWithScreenSize)
BM_ENUM(CanvasScaler::ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)

}  // namespace engine
