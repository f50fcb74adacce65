#pragma once
// A view onto content larger than itself that the player drags and that glides on, as the
// reference engine's ScrollRect (without scroll bars).
//
// content is the rectangle that moves (its anchoredPosition), viewport the window it is seen
// through (the ScrollRect's own rectangle when null); put a RectMask2D on the viewport to clip.
// Only the horizontal and vertical axes switched on move. Content smaller than the viewport
// counts as filling it, aligned by its pivot.
//
//   movementType  Unrestricted: the content may leave the viewport. Elastic (default): it may
//                 be pulled beyond an end while dragged and springs back in `elasticity`
//                 seconds. Clamped: it never leaves; reaching an end stops the velocity along
//                 that axis.
//   inertia       after a drag (or a velocity set by code) the content glides on, the velocity
//                 shrinking to velocity * decelerationRate^dt each frame (dt in real seconds)
//                 and stopping below 1 unit per second.
//
// normalizedPosition is where the viewport sits over the content: x 0 at its left end, 1 at the
// right; y 0 at the bottom, 1 at the top. Setting an axis moves the content there and stops the
// velocity along it. The content's size counts as laid out by the last UI pass: a position set
// right after the content grew refers to the old size.
//
// The pointer: a left drag moves the content with it, and the motion of the last frames becomes
// the velocity; the mouse wheel moves it by scrollDelta * scrollSensitivity (y turned so that
// rolling away moves the view up). onValueChanged runs with normalizedPosition in the frame's
// LateUpdate whenever the content moved against the viewport. Main thread only.

#include "engine/core/EnumInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  BM_COMPONENT(ScrollRect, UIBehaviour)

 public:
  // Values as in the reference engine.
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  // Not owned.
  RectTransform* content() const;
  void set_content(RectTransform* content);
  RectTransform* viewport() const;
  void set_viewport(RectTransform* viewport);

  // Both default true.
  bool horizontal() const { return horizontal_; }
  void set_horizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void set_vertical(bool on) { vertical_ = on; }

  MovementType movementType() const { return movementType_; }
  void set_movementType(MovementType type) { movementType_ = type; }
  // Seconds the spring of Elastic takes back; default 0.1.
  float elasticity() const { return elasticity_; }
  void set_elasticity(float seconds) { elasticity_ = seconds; }
  // Default true.
  bool inertia() const { return inertia_; }
  void set_inertia(bool on) { inertia_ = on; }
  // The share of the velocity left after one second; default 0.135.
  float decelerationRate() const { return decelerationRate_; }
  void set_decelerationRate(float rate) { decelerationRate_ = rate; }
  // Canvas units per unit of mouse-wheel scrolling; default 1.
  float scrollSensitivity() const { return scrollSensitivity_; }
  void set_scrollSensitivity(float sensitivity) { scrollSensitivity_ = sensitivity; }

  // Canvas units per second of the content; code may set it or add to it to make it glide.
  Vector2 velocity() const { return velocity_; }
  void set_velocity(const Vector2& velocity) { velocity_ = velocity; }
  void StopMovement() { velocity_ = Vector2::zero; }

  Vector2 normalizedPosition() const;
  void set_normalizedPosition(const Vector2& position);
  float horizontalNormalizedPosition() const;
  void set_horizontalNormalizedPosition(float position) { SetNormalizedPosition(position, 0); }
  float verticalNormalizedPosition() const;
  void set_verticalNormalizedPosition(float position) { SetNormalizedPosition(position, 1); }

  Event<Vector2>& onValueChanged() { return onValueChanged_; }

  void OnEnable() override;
  void OnDisable() override;
  // The glide, the spring and the clamp; the velocity of a drag; onValueChanged.
  void LateUpdate() override;

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

 private:
  RectTransform& viewRect() const;
  // The viewport's rect and the content's box, both in the viewport's space.
  void UpdateBounds() const;
  // How far the content must move to be back in bounds after moving by `delta`.
  Vector2 CalculateOffset(const Vector2& delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void SetNormalizedPosition(float value, int axis);
  float NormalizedPosition(int axis) const;
  void UpdatePrevData();

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 1.0f;
  Event<Vector2> onValueChanged_;

  Vector2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  bool layoutSeen_ = false;
  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;

  mutable Rect viewBounds_;
  mutable Rect contentBounds_;
  Rect prevViewBounds_;
  Rect prevContentBounds_;
  Vector2 prevPosition_;
};

BM_ENUM(ScrollRect::MovementType, Unrestricted, Elastic, Clamped)

}  // namespace engine
