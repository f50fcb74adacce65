#pragma once
// One finger on a touch screen during one frame, as the reference engine reports it.

#include "engine/core/EnumInfo.h"
#include "engine/core/Vector2.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
BM_ENUM(TouchPhase, Began, Moved, Stationary, Ended, Canceled)

struct Touch {
  // Stays the same for as long as the finger is down; a later finger may reuse it.
  int fingerId = 0;
  // Screen pixels, origin bottom-left, like Input::mousePosition().
  Vector2 position;
  // Movement since the previous frame, in pixels.
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
  // Quick taps in a row at the same place; 1 for a single touch.
  int tapCount = 1;

  friend bool operator==(const Touch&, const Touch&) = default;
};

}  // namespace engine
