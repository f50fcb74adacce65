/*
 * Works out where a canvas sits in its tree and drives the root rectangle in the two screen modes.
 * Mode and camera queries climb to the topmost enabled canvas and read that one's fields. The
 * setters only store values; UpdateRootRect turns them into anchors, size and transform. OnEnable
 * and OnDisable add the canvas to UISystem and remove it, and uiRegistered_ records whether it is
 * in.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// Canvases on ancestors count when enabled, whether or not their objects are active: the
// question is where this canvas sits, asked also while its tree is being switched on or off.
Canvas* EnabledCanvasOn(const Transform* t) {
  Canvas* c = t->gameObject()->GetComponent<Canvas>();
  return c && c->enabled() ? c : nullptr;
}

void SetIfDifferent(Transform& t, const Vector3& position, const Quaternion& rotation,
                    const Vector3& worldScale) {
  if (t.position() != position) t.set_position(position);
  if (t.rotation() != rotation) t.set_rotation(rotation);
  Vector3 local = worldScale;
  if (const Transform* parent = t.parent()) {
    // A world scale becomes a local one by dividing by the parent's: 2 under a parent of 4 gives
    // 0.5. An axis where the parent is 0 keeps the world value, as the division would not be
    // finite.
    const Vector3 p = parent->lossyScale();
    local = {p.x != 0.0f ? worldScale.x / p.x : worldScale.x,
             p.y != 0.0f ? worldScale.y / p.y : worldScale.y,
             p.z != 0.0f ? worldScale.z / p.z : worldScale.z};
  }
  if (t.localScale() != local) t.set_localScale(local);
}

}  // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Property("renderMode", &Canvas::renderMode, &Canvas::set_renderMode)
      .Field("worldCamera", &Canvas::worldCamera_)
      .Property("planeDistance", &Canvas::planeDistance, &Canvas::set_planeDistance)
      .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor)
      .Property("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit,
                &Canvas::set_referencePixelsPerUnit);
}

Canvas::Canvas() = default;

Canvas::~Canvas() {
  if (uiRegistered_)
    if (UISystem* system = UISystem::Find()) system->RemoveCanvas(*this);
}

void Canvas::set_renderMode(RenderMode mode) {
  renderMode_ = mode;
}

Camera* Canvas::worldCamera() const {
  return worldCamera_.get();
}

void Canvas::set_worldCamera(Camera* camera) {
  worldCamera_ = camera;
}

void Canvas::set_scaleFactor(float factor) {
  // The floor keeps the division by scaleFactor_ in UpdateRootRect finite when the factor is zero
  // or negative.
  scaleFactor_ = std::max(0.0001f, factor);
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (EnabledCanvasOn(t)) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  // The climb does not stop at the first hit: each enabled canvas replaces the last, so the
  // topmost one is returned.
  Canvas* root = const_cast<Canvas*>(this);
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (Canvas* c = EnabledCanvasOn(t)) root = c;
  return root;
}

RenderMode Canvas::effectiveRenderMode() const {
  return rootCanvas()->renderMode_;
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (root->renderMode_) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return root->worldCamera_.get();
    case RenderMode::WorldSpace:
      if (Camera* camera = root->worldCamera_.get()) return camera;
      return Camera::main();
  }
  return nullptr;
}

RectTransform& Canvas::rectTransform() const {
  return RectTransform::Of(*gameObject());
}

void Canvas::ForceUpdateCanvases() {
  if (UISystem* system = UISystem::Find()) system->UpdateCanvases();
}

void Canvas::UpdateRootRect() {
  if (renderMode_ == RenderMode::WorldSpace || !isRootCanvas()) return;
  const Camera* camera =
      renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.get() : nullptr;
  Vector2 pixels{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  if (camera)
    pixels = {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())};

  RectTransform& rt = rectTransform();
  // With both anchors on one point, sizeDelta is the rectangle's full size, whatever a parent
  // measures.
  if (rt.anchorMin() != Vector2::zero) rt.set_anchorMin(Vector2::zero);
  if (rt.anchorMax() != Vector2::zero) rt.set_anchorMax(Vector2::zero);
  if (rt.pivot() != Vector2(0.5f, 0.5f)) rt.set_pivot({0.5f, 0.5f});
  // The division here and the scale set below cancel out: 1920 pixels at factor 2 give 960 units,
  // which at scale 2 cover 1920 pixels again.
  const Vector2 size = pixels / scaleFactor_;
  if (rt.sizeDelta() != size) rt.set_sizeDelta(size);

  Transform& t = *transform();
  if (!camera) {
    SetIfDifferent(t, {pixels.x * 0.5f, pixels.y * 0.5f, 0.0f}, Quaternion::identity,
                   {scaleFactor_, scaleFactor_, scaleFactor_});
    return;
  }
  const Transform& view = *camera->transform();
  // orthographicSize is half the view's height. With size 5, 1000 pixels and factor 2, a unit is 2
  // * 5 / 1000 * 2 = 0.02, so the 500 units of height span the 10 world units in view. A pixel
  // height of 0 skips the division.
  const float unit =
      pixels.y > 0.0f ? 2.0f * camera->orthographicSize() / pixels.y * scaleFactor_ : scaleFactor_;
  SetIfDifferent(t, view.position() + view.forward() * planeDistance_, view.rotation(),
                 {unit, unit, unit});
}

void Canvas::OnEnable() {
  Renderer::OnEnable();
  // Called for its effect: the object must have its RectTransform before the canvas joins the UI
  // pass.
  RectTransform::Of(*gameObject());
  UISystem::Get().AddCanvas(*this);
  uiRegistered_ = true;
}

void Canvas::OnDisable() {
  Renderer::OnDisable();
  if (!uiRegistered_) return;
  // Cleared before the removal so that the destructor does not remove the canvas a second time.
  uiRegistered_ = false;
  if (UISystem* system = UISystem::Find()) system->RemoveCanvas(*this);
}

}  // namespace engine
