#pragma once
// A value between minValue and maxValue that the player sets by dragging, as the reference
// engine's Slider.
//
// value is always clamped to minValue..maxValue (in either order) and, with wholeNumbers,
// rounded; normalizedValue is its place between them, 0..1 (0 when they are equal). The value
// is shown through anchors: fillRect stretches from the start of its parent to the value
// (anchorMin 0, anchorMax the normalized value along the axis of direction), handleRect's two
// anchors both sit at the value. Their offsets stay as the scene made them.
//
// A left press on the slider moves the value to the pointer, along the handle's parent (else
// the fill's parent); a press on the handle itself keeps the grab point under the pointer.
// Dragging then follows the pointer from the first pixel. onValueChanged runs with the new
// value whenever it changes, from the pointer or from the value setters (not from
// SetValueWithoutNotify). Main thread only.

#include "engine/core/EnumInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Camera;
class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  BM_COMPONENT(Slider, Selectable)

 public:
  // Values as in the reference engine.
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  // Not owned; either may be null.
  RectTransform* fillRect() const;
  void set_fillRect(RectTransform* rect);
  RectTransform* handleRect() const;
  void set_handleRect(RectTransform* rect);

  // Default LeftToRight.
  Direction direction() const { return direction_; }
  void set_direction(Direction direction);
  // Default 0 and 1. Changing them clamps the value anew (and may notify).
  float minValue() const { return minValue_; }
  void set_minValue(float value);
  float maxValue() const { return maxValue_; }
  void set_maxValue(float value);
  // Default false.
  bool wholeNumbers() const { return wholeNumbers_; }
  void set_wholeNumbers(bool whole);

  float value() const;
  void set_value(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float normalizedValue() const;
  void set_normalizedValue(float value);

  Event<float>& onValueChanged() { return onValueChanged_; }

  void OnEnable() override;
  void OnRectTransformDimensionsChange() override;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;

 private:
  int axis() const;
  bool reverseValue() const;
  float ClampValue(float value) const;
  void Set(float value, bool sendCallback);
  void UpdateVisuals();
  bool MayDrag(const PointerEventData& eventData) const;
  void UpdateDrag(const PointerEventData& eventData, const Camera* cam);
  RectTransform* clickRect() const;

  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  Direction direction_ = Direction::LeftToRight;
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  Event<float> onValueChanged_;

  // Where on the handle it was grabbed, in the handle's space.
  Vector2 offset_;
};

BM_ENUM(Slider::Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

}  // namespace engine
