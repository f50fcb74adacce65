/*
 * Keeps one stored number inside a range and shows it by moving the anchors of the fill and handle
 * rects. A press or drag goes through UpdateDrag, which turns the screen point into a 0..1 place
 * on the track; set_normalizedValue maps that to the range, and Set clamps, stores, redraws and
 * notifies. Writes from code join the same path at Set, while loaded fields bypass it until
 * OnEnable.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Slider::Reflect(TypeBuilder<Slider>& t) {
  // Plain fields: a scene file may give the value before the range, and OnEnable clamps.
  t.Field("fillRect", &Slider::fillRect_)
      .Field("handleRect", &Slider::handleRect_)
      .Field("direction", &Slider::direction_)
      .Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("onValueChanged", &Slider::onValueChanged_);
}

RectTransform* Slider::fillRect() const {
  return fillRect_.get();
}
// The rect replaced here keeps the anchors it was last given.
void Slider::set_fillRect(RectTransform* rect) {
  fillRect_ = rect;
  UpdateVisuals();
}
RectTransform* Slider::handleRect() const {
  return handleRect_.get();
}
void Slider::set_handleRect(RectTransform* rect) {
  handleRect_ = rect;
  UpdateVisuals();
}

void Slider::set_direction(Direction direction) {
  direction_ = direction;
  UpdateVisuals();
}
void Slider::set_minValue(float value) {
  minValue_ = value;
  Set(value_, true);
  // Set returns early when the value itself stays put, yet its place in the range has moved: 5 in
  // 0..10 shows at 0.5, but in 4..10 at about 0.17.
  UpdateVisuals();
}
void Slider::set_maxValue(float value) {
  maxValue_ = value;
  Set(value_, true);
  UpdateVisuals();
}
void Slider::set_wholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
  UpdateVisuals();
}

// Index into a Vector2: 0 for x, 1 for y.
int Slider::axis() const {
  return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}
bool Slider::reverseValue() const {
  return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

float Slider::ClampValue(float value) const {
  // The bounds are sorted first, so a range written as 10..0 clamps to 0..10.
  float v = Mathf::Clamp(value, Mathf::Min(minValue_, maxValue_), Mathf::Max(minValue_, maxValue_));
  if (wholeNumbers_) v = Mathf::Round(v);
  return v;
}

float Slider::value() const {
  // Clamped on reading too, since a loaded value_ may lie outside the range until OnEnable.
  return ClampValue(value_);
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
  return Mathf::InverseLerp(minValue_, maxValue_, value());
}
void Slider::set_normalizedValue(float value) {
  set_value(Mathf::Lerp(minValue_, maxValue_, value));
}

void Slider::Set(float input, bool sendCallback) {
  const float next = ClampValue(input);
  // Also ends the recursion when a listener sets the value it was just given.
  if (value_ == next) return;
  // Stored and drawn before the callback, so a listener that reads the slider sees the new state.
  value_ = next;
  UpdateVisuals();
  if (sendCallback) onValueChanged_.Invoke(next);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings loaded fields into range without notifying.
  Set(value_, false);
  // Needed when the loaded value was already in range, as Set then draws nothing.
  UpdateVisuals();
}

void Slider::OnRectTransformDimensionsChange() {
  if (IsActive()) UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int a = axis();
  // Anchors grow rightwards and upwards, so the other two directions mirror: 0.3 with RightToLeft
  // gives 0.7, and the fill spans 0.7..1.
  const float nv = reverseValue() ? 1.0f - normalizedValue() : normalizedValue();
  if (RectTransform* fill = fillRect_.get()) {
    Vector2 anchorMin = Vector2::zero;
    Vector2 anchorMax = Vector2::one;
    if (reverseValue())
      anchorMin[a] = nv;
    else
      anchorMax[a] = nv;
    fill->set_anchorMin(anchorMin);
    fill->set_anchorMax(anchorMax);
  }
  if (RectTransform* handle = handleRect_.get()) {
    Vector2 anchorMin = Vector2::zero;
    Vector2 anchorMax = Vector2::one;
    // Equal anchors leave no stretch along the axis, so the handle's length there comes from its
    // own offsets.
    anchorMin[a] = anchorMax[a] = nv;
    handle->set_anchorMin(anchorMin);
    handle->set_anchorMax(anchorMax);
  }
}

RectTransform* Slider::clickRect() const {
  if (const RectTransform* handle = handleRect_.get())
    if (RectTransform* parent = handle->parentRect()) return parent;
  if (const RectTransform* fill = fillRect_.get()) return fill->parentRect();
  return nullptr;
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
  return IsActive() && IsInteractable() && eventData.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData, const Camera* cam) {
  RectTransform* area = clickRect();
  if (!area) return;
  const int a = axis();
  const Rect r = area->rect();
  // Guards the division below.
  if (r.size()[a] <= 0.0f) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, cam,
                                                                local))
    return;
  // Measured from the area's lower left corner instead of its pivot: in a 200 wide area with a
  // centred pivot, local x 50 becomes 150, so v is 0.75.
  local -= r.position();
  const float v = Mathf::Clamp01((local - offset_)[a] / r.size()[a]);
  set_normalizedValue(reverseValue() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  Selectable::OnPointerDown(eventData);
  // Clears the grab of an earlier press, which would shift this one.
  offset_ = Vector2::zero;
  RectTransform* handle = handleRect_.get();
  const Vector2 at = eventData.pointerPressRaycast.screenPosition;
  const Camera* cam = eventData.pressEventCamera();
  Vector2 grab;
  // A press on the handle keeps the grab point under the pointer instead of jumping to it.
  if (handle && handle->parentRect() &&
      RectTransformUtility::RectangleContainsScreenPoint(*handle, at, cam) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, at, cam, grab)) {
    // The value stays as it is on this press; UpdateDrag subtracts the offset on later drags.
    offset_ = grab;
  } else {
    UpdateDrag(eventData, cam);
  }
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  UpdateDrag(eventData, eventData.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
  eventData.useDragThreshold = false;
}

}  // namespace engine
