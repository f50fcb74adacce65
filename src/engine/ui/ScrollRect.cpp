/*
 * Moves a content rectangle behind a view rectangle in answer to drags, the wheel, a velocity and
 * normalized positions. UpdateBounds measures both boxes in the view's space, and CalculateOffset
 * reads those cached boxes to tell how far the content is out of bounds, so the boxes must be
 * fresh before it is asked. The pointer handlers place the content at once, while LateUpdate does
 * what takes time: spring, glide, clamp and sampling the drag's velocity. LateUpdate also compares
 * the frame with the stored previous one to decide whether listeners are told.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

bool IsLeft(const PointerEventData& data) {
  return data.button == PointerEventData::InputButton::Left;
}

// How far a drag beyond an end shows: less and less the farther it pulls.
float RubberDelta(float overStretching, float viewSize) {
  // Starts at 0.55 of the pull and approaches viewSize without reaching it. With a view of 400, a
  // pull of 100 gives 100 * 0.55 / 400 = 0.1375, then (1 - 1 / 1.1375) * 400, about 48 units. The
  // sign of the pull is put back at the end.
  return (1.0f - (1.0f / ((std::abs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
         Mathf::Sign(overStretching);
}

// The critically damped spring of the reference engine's SmoothDamp.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when the elasticity is zero.
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step has passed the target, from either side. Landing exactly on it with no
  // velocity keeps the spring from swinging over.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

Rect MinMax(const Vector2& min, const Vector2& max) {
  return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

}  // namespace

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content_)
      .Field("viewport", &ScrollRect::viewport_)
      .Property("horizontal", &ScrollRect::horizontal, &ScrollRect::set_horizontal)
      .Property("vertical", &ScrollRect::vertical, &ScrollRect::set_vertical)
      .Property("movementType", &ScrollRect::movementType, &ScrollRect::set_movementType)
      .Property("elasticity", &ScrollRect::elasticity, &ScrollRect::set_elasticity)
      .Property("inertia", &ScrollRect::inertia, &ScrollRect::set_inertia)
      .Property("decelerationRate", &ScrollRect::decelerationRate,
                &ScrollRect::set_decelerationRate)
      .Property("scrollSensitivity", &ScrollRect::scrollSensitivity,
                &ScrollRect::set_scrollSensitivity)
      .Field("onValueChanged", &ScrollRect::onValueChanged_);
}

RectTransform* ScrollRect::content() const {
  return content_.get();
}
void ScrollRect::set_content(RectTransform* content) {
  content_ = content;
}
RectTransform* ScrollRect::viewport() const {
  return viewport_.get();
}
void ScrollRect::set_viewport(RectTransform* viewport) {
  viewport_ = viewport;
}

RectTransform& ScrollRect::viewRect() const {
  // Without a viewport the component's own rectangle is the window, so callers have a view in
  // either case.
  if (RectTransform* v = viewport_.get()) return *v;
  return rectTransform();
}

void ScrollRect::UpdateBounds() const {
  const RectTransform& view = viewRect();
  viewBounds_ = view.rect();
  const RectTransform* content = content_.get();
  if (!content) {
    contentBounds_ = Rect{};
    return;
  }
  // The corners go through world space into the view's space, so scale or rotation between the two
  // is taken in; the box is the smallest upright one around the four points.
  Vector3 corners[4];
  content->GetWorldCorners(corners);
  const Matrix4x4 toView = view.transform()->worldToLocalMatrix();
  Vector2 min = Vector2::positiveInfinity;
  Vector2 max = Vector2::negativeInfinity;
  for (const Vector3& c : corners) {
    const Vector3 p = toView.MultiplyPoint3x4(c);
    min = Vector2::Min(min, p);
    max = Vector2::Max(max, p);
  }
  // Content smaller than the view counts as filling it, placed as its pivot says.
  Vector2 size = max - min;
  Vector2 center = (min + max) * 0.5f;
  const Vector2 pivot = content->pivot();
  const Vector2 excess = viewBounds_.size() - size;
  for (int axis = 0; axis < 2; ++axis) {
    if (excess[axis] > 0.0f) {
      // The padding goes on the side away from the pivot. View 0..400, content 0..100, pivot 0:
      // excess is 300, the center moves from 50 to 200 and the size becomes 400, so the box is
      // 0..400 and the content rests at its left end.
      center[axis] -= excess[axis] * (pivot[axis] - 0.5f);
      size[axis] = viewBounds_.size()[axis];
    }
  }
  contentBounds_ = MinMax(center - size * 0.5f, center + size * 0.5f);
}

Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
  // Stays zero on an axis that is switched off or already in bounds, which callers read as nothing
  // to correct.
  Vector2 offset = Vector2::zero;
  if (movementType_ == MovementType::Unrestricted) return offset;
  Vector2 min = contentBounds_.min();
  Vector2 max = contentBounds_.max();
  // Content that overhangs both ends rests against the left and the top.
  if (horizontal_) {
    min.x += delta.x;
    max.x += delta.x;
    const float maxOffset = viewBounds_.xMax() - max.x;
    // A negative minOffset means a gap at the left. View 0..400 and content moved to 20..1020
    // gives -20, the way back to the edge. The 0.001 tolerance keeps rounding from counting as out
    // of bounds.
    const float minOffset = viewBounds_.xMin() - min.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical_) {
    min.y += delta.y;
    max.y += delta.y;
    const float maxOffset = viewBounds_.yMax() - max.y;
    const float minOffset = viewBounds_.yMin() - min.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* content = content_.get();
  if (!content) return;
  const Vector2 current = content->anchoredPosition();
  // An axis that is switched off keeps its current value, so callers may compute both axes without
  // checking the switches.
  if (!horizontal_) position.x = current.x;
  if (!vertical_) position.y = current.y;
  if (position == current) return;
  content->set_anchoredPosition(position);
  // The cached boxes describe the old place once the content has moved; LateUpdate compares them
  // right after this call.
  UpdateBounds();
}

float ScrollRect::NormalizedPosition(int axis) const {
  UpdateBounds();
  const float contentSize = contentBounds_.size()[axis];
  const float viewSize = viewBounds_.size()[axis];
  const float viewMin = viewBounds_.min()[axis];
  const float contentMin = contentBounds_.min()[axis];
  // UpdateBounds pads small content to the view's size, so there is nothing hidden to divide by;
  // the answer is one end or the other.
  if (contentSize <= viewSize || Mathf::Approximately(contentSize, viewSize))
    return viewMin > contentMin ? 1.0f : 0.0f;
  // The share of the hidden length lying before the view. Content -300..700 behind a view 0..400
  // gives 300 / 600 = 0.5.
  return (viewMin - contentMin) / (contentSize - viewSize);
}

float ScrollRect::horizontalNormalizedPosition() const {
  return NormalizedPosition(0);
}
float ScrollRect::verticalNormalizedPosition() const {
  return NormalizedPosition(1);
}
Vector2 ScrollRect::normalizedPosition() const {
  return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}
void ScrollRect::set_normalizedPosition(const Vector2& position) {
  SetNormalizedPosition(position.x, 0);
  SetNormalizedPosition(position.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* content = content_.get();
  if (!content) return;
  UpdateBounds();
  const float hiddenLength = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  // The inverse of NormalizedPosition: 0.5 with 600 units hidden puts the content's lower edge 300
  // before the view's. The value is not limited to 0..1; a place beyond an end is left for
  // LateUpdate to correct unless movement is unrestricted.
  const float contentMin = viewBounds_.min()[axis] - value * hiddenLength;
  Vector2 position = content->anchoredPosition();
  const float target = position[axis] + contentMin - contentBounds_.min()[axis];
  // A move of 0.01 or less is skipped, and then the velocity is kept as well.
  if (std::abs(position[axis] - target) > 0.01f) {
    position[axis] = target;
    content->set_anchoredPosition(position);
    velocity_[axis] = 0.0f;
    UpdateBounds();
  }
}

void ScrollRect::OnEnable() {
  layoutSeen_ = false;
  UpdateBounds();
  // Takes the state at enabling as the baseline, so only later changes are reported.
  UpdatePrevData();
}

void ScrollRect::OnDisable() {
  // Ends the drag here, since OnDrag goes on only while dragging_ is set; without this a drag
  // could resume after enabling again.
  dragging_ = false;
  scrolling_ = false;
  velocity_ = Vector2::zero;
}

void ScrollRect::LateUpdate() {
  RectTransform* content = content_.get();
  if (!content) return;
  // The UI pass comes after LateUpdate. Before a newly enabled scroll view has seen one, its
  // view and content may still have their default sizes, and clamping against those would
  // move the content away from where the scene put it.
  if (!layoutSeen_) {
    Canvas::ForceUpdateCanvases();
    layoutSeen_ = true;
  }
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2::zero);
  // With no time passed there is nothing to animate, and the drag velocity below divides by dt.
  if (dt > 0.0f) {
    if (!dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
      const Vector2 start = content->anchoredPosition();
      Vector2 position = start;
      for (int axis = 0; axis < 2; ++axis) {
        // Out of bounds the spring takes over this axis whether or not inertia is on; the other
        // axis may still glide.
        if (movementType_ == MovementType::Elastic && offset[axis] != 0.0f) {
          float speed = velocity_[axis];
          // In a frame with wheel input the spring is three times slower, so it does not fight the
          // wheel.
          const float smoothTime = scrolling_ ? elasticity_ * 3.0f : elasticity_;
          position[axis] =
              SmoothDamp(start[axis], start[axis] + offset[axis], speed, smoothTime, dt);
          if (std::abs(speed) < 1.0f) speed = 0.0f;
          velocity_[axis] = speed;
        } else if (inertia_) {
          // Raising the rate to dt makes the slowdown independent of the frame rate: 1000 units
          // per second at rate 0.135 is 135 after one second, in however many frames.
          velocity_[axis] *= std::pow(decelerationRate_, dt);
          if (std::abs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
          position[axis] += velocity_[axis] * dt;
        } else {
          velocity_[axis] = 0.0f;
        }
      }
      if (movementType_ == MovementType::Clamped) {
        // Asked for the proposed move, not the current place, so the content is corrected before
        // it is shown beyond an end.
        const Vector2 clamp = CalculateOffset(position - start);
        position += clamp;
        // At an end the glide is over; velocity kept there would only hold the content.
        for (int axis = 0; axis < 2; ++axis)
          if (clamp[axis] != 0.0f) velocity_[axis] = 0.0f;
      }
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_) {
      const Vector2 dragVelocity = (content->anchoredPosition() - prevPosition_) / dt;
      // Blends towards the newest motion instead of taking it whole: at dt 0.02 it counts for a
      // fifth. One uneven frame before release then does not decide the glide.
      velocity_ = Vector2::Lerp(velocity_, dragVelocity, dt * 10.0f);
    }
  }
  if (viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
      content->anchoredPosition() != prevPosition_) {
    // Stored before the listeners run, so content moved by a listener differs from the stored
    // values and is reported next frame.
    UpdatePrevData();
    onValueChanged_.Invoke(normalizedPosition());
  }
  scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
  const RectTransform* content = content_.get();
  prevPosition_ = content ? content->anchoredPosition() : Vector2::zero;
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (!IsLeft(eventData)) return;
  // Stops a running glide, so old velocity does not blend into what the coming drag measures.
  velocity_ = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (!IsLeft(eventData) || !IsActive() || !content_) return;
  UpdateBounds();
  pointerStartLocalCursor_ = Vector2::zero;
  // Measured in the view's space because the content itself moves under the pointer during the
  // drag.
  RectTransformUtility::ScreenPointToLocalPointInRectangle(
      viewRect(), eventData.position, eventData.pressEventCamera(), pointerStartLocalCursor_);
  contentStartPosition_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (!IsLeft(eventData)) return;
  // The velocity is left alone; from the next LateUpdate it drives the glide.
  dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  RectTransform* content = content_.get();
  if (!dragging_ || !IsLeft(eventData) || !IsActive() || !content) return;
  Vector2 localCursor;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
          viewRect(), eventData.position, eventData.pressEventCamera(), localCursor))
    return;
  UpdateBounds();
  // Always counted from the start of the drag, so rounding, clamping and rubber resistance do not
  // add up from event to event.
  Vector2 position = contentStartPosition_ + (localCursor - pointerStartLocalCursor_);
  const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  // First puts the content exactly at the end it passed. Clamped stops there; Elastic then gives
  // back the reduced part of the pull below.
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    // Pulled beyond an end, the content follows less and less.
    for (int axis = 0; axis < 2; ++axis)
      if (offset[axis] != 0.0f)
        position[axis] -= RubberDelta(offset[axis], viewBounds_.size()[axis]);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  RectTransform* content = content_.get();
  if (!IsActive() || !content) return;
  UpdateBounds();
  Vector2 delta = eventData.scrollDelta;
  delta.y = -delta.y;
  // A one-axis view takes the wheel's larger turn along its own axis.
  if (vertical_ && !horizontal_) {
    // With only the vertical axis on, a delta of (3, -1) becomes (0, 3): the larger turn wins and
    // keeps its own sign.
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  }
  if (horizontal_ && !vertical_) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  if (eventData.scrollDelta != Vector2::zero) scrolling_ = true;
  Vector2 position = content->anchoredPosition() + delta * scrollSensitivity_;
  // Elastic content is not held here: the wheel may push it past an end, and the spring in
  // LateUpdate brings it back.
  if (movementType_ == MovementType::Clamped)
    position += CalculateOffset(position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
}

}  // namespace engine
