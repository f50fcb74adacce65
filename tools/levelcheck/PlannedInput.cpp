#include "levelcheck/PlannedInput.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Selectable.h"

namespace levelcheck {
namespace {

// Quarter pixels: a replay of them reads plainly, and a quarter pixel is far below anything
// the crowd can feel.
float QuarterPixel(float v) {
  return std::round(v * 4.0f) / 4.0f;
}

// Whether a press at `screen` would land on a UI control, as the event system will see it.
bool OverControl(engine::Vector2 screen) {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return false;
  engine::PointerEventData data(events);
  data.position = screen;
  std::vector<engine::RaycastResult> hits;
  events->RaycastAll(data, hits);
  return !hits.empty() && hits.front().gameObject &&
         hits.front().gameObject->GetComponentInParent<engine::Selectable>() != nullptr;
}

}  // namespace

PlannedInput::PlannedInput(const Plan& plan, const engine::InputState& initial)
    : frames_(PlanFrames(plan)), screenPositions_(plan.screenPositions), state_(initial) {
  states_.reserve(frames_.size());
}

void PlannedInput::Attach(engine::InputState& state) {
  state.CopyMachineFrom(state_);
}

void PlannedInput::Sample(engine::InputState& state) {
  const std::size_t frame = states_.size();
  if (frame < frames_.size()) {
    const FrameIntent& intent = frames_[frame];
    state_.keys = intent.keys;
    if (intent.pointer && screenPositions_) {
      state_.mousePosition = *intent.pointer;
    } else if (intent.pointer) {
      if (const engine::Camera* camera = engine::Camera::main()) {
        const engine::Vector3 at =
            camera->WorldToScreenPoint({intent.pointer->x, intent.pointer->y, 0.0f});
        state_.mousePosition = {QuarterPixel(at.x), QuarterPixel(at.y)};
      } else if (error_.empty()) {
        error_ = fmt::format(
            "at {:.3f} s the level has no main camera to place ({}, {}) on the screen",
            static_cast<double>(frame) * kFrameSeconds, intent.pointer->x, intent.pointer->y);
      }
    }
    const std::uint32_t starting = intent.buttons & ~lastIntended_;
    if (keepOffControls_ && starting && OverControl(state_.mousePosition)) {
      leftOut_ |= starting;
      ++holdsLeftOut_;
    }
    leftOut_ &= intent.buttons;
    lastIntended_ = intent.buttons;
    state_.mouseButtons = intent.buttons & ~leftOut_;
    states_.push_back(state_);
  }
  // Past the plan the last state stays, as a replay's does.
  state = state_;
}

}  // namespace levelcheck
