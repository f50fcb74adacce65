#pragma once
// The root of a tree of UI elements: where its graphics are drawn and how its rectangle meets
// the screen. A Canvas needs a RectTransform on its object (it adds one when enabled).
//
// Render modes (changeable at any time; the next UI pass, or ForceUpdateCanvases, applies them):
//   ScreenSpaceOverlay  the root canvas's rectangle covers the screen: sizeDelta is the screen's
//                       size in pixels / scaleFactor, its Transform sits at the screen's centre
//                       with scale scaleFactor, unturned. Its world space is "screen space":
//                       x right, y up, in pixels from the screen's lower-left corner. It is
//                       drawn over every camera's picture.
//   ScreenSpaceCamera   the same rectangle, planeDistance in front of worldCamera, turned with it
//                       and scaled so that it fills the camera's view (per canvas unit
//                       2 * orthographicSize / the camera's pixel height * scaleFactor world
//                       units); its size follows the camera's pixel rect. Drawn by that camera
//                       only, sorted among the renderers by sortingLayerName and sortingOrder.
//                       Without a worldCamera it behaves as ScreenSpaceOverlay.
//   WorldSpace          the rectangle is the scene's (its own sizeDelta, position, rotation
//                       and scale): a scene object like any other, drawn by every camera that
//                       sees its layer.
// In both screen modes the Canvas drives its root RectTransform (anchors at (0, 0), pivot at the
// centre, sizeDelta) and Transform (position, rotation, scale); changes made to them by other
// code last until the next UI pass. A canvas below another enabled canvas is nested: it is
// placed by its RectTransform like any element and its renderMode, worldCamera and
// planeDistance are those of its root canvas.
//
// Main thread only.

#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
class RectTransform;

// Values as in the reference engine.
enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
BM_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

class Canvas final : public Renderer {
  BM_COMPONENT(Canvas, Renderer)

 public:
  Canvas();
  ~Canvas() override;

  RenderMode renderMode() const { return renderMode_; }
  void set_renderMode(RenderMode mode);
  // The camera of ScreenSpaceCamera, and the camera that events on a world-space canvas are
  // seen through (the main camera when null). Not owned.
  Camera* worldCamera() const;
  void set_worldCamera(Camera* camera);
  // World units in front of worldCamera in ScreenSpaceCamera; default 100.
  float planeDistance() const { return planeDistance_; }
  void set_planeDistance(float distance) { planeDistance_ = distance; }

  // Canvas units per screen pixel in the screen modes (what CanvasScaler sets); at least
  // 0.0001. Default 1: one canvas unit is one pixel.
  float scaleFactor() const { return scaleFactor_; }
  void set_scaleFactor(float factor);
  // Sprite pixels per canvas unit that an Image of a sprite with 100 pixels per unit shows at
  // its native size: the sprite's pixelsPerUnit / this. Default 100 (CanvasScaler sets it).
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void set_referencePixelsPerUnit(float pixelsPerUnit) { referencePixelsPerUnit_ = pixelsPerUnit; }

  // True when no enabled Canvas is on an ancestor.
  bool isRootCanvas() const;
  // The topmost enabled canvas at or above this one (itself when root).
  Canvas* rootCanvas() const;
  // The render mode that applies: the root canvas's.
  RenderMode effectiveRenderMode() const;
  // The camera that applies to this canvas's screen mapping: worldCamera of the root canvas in
  // ScreenSpaceCamera (null when unset, as in overlay), worldCamera or the main camera in
  // WorldSpace, null in ScreenSpaceOverlay.
  Camera* eventCamera() const;

  RectTransform& rectTransform() const;

  // Sizes every root canvas to the screen, then runs the layout pass and places every
  // RectTransform below the canvases, as the UI pass before drawing does; for code that needs
  // the layout of this frame at once.
  static void ForceUpdateCanvases();

  // Places the root rectangle of a screen-mode root canvas against the screen or its camera
  // (nothing for world space and nested canvases). Called by the UI pass.
  void UpdateRootRect();

  void OnEnable() override;
  void OnDisable() override;

  // ------------------------------------------------------------------------------------------
  // Drawing (CanvasDrawing.cpp). AppendGeometry emits every Graphic below the canvas in
  // hierarchy order, each with its own material and texture (a nested Canvas draws its own
  // subtree; see Graphic::GraphicsOf), clipped by the RectMask2D components above it; the
  // canvas's own material ("UI-Default") stands in for a graphic material the backend cannot
  // run. bounds() is the world box of those graphics. An overlay canvas (and a camera-mode one
  // without a camera) is drawn by the render system's overlay pass; a camera-mode canvas only
  // by its worldCamera; a world-space canvas by every camera that sees its layer.
  Bounds bounds() const override;
  bool DrawnBy(const Camera& camera) const override;
  bool isScreenOverlay() const override;

 protected:
  void AppendGeometry(DrawList& list, const Material& material) const override;
  const char* defaultMaterialName() const override { return "UI-Default"; }
  // End of the drawing section.
  // ------------------------------------------------------------------------------------------

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100.0f;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
  bool uiRegistered_ = false;
};

}  // namespace engine
