#pragma once
// Where the InputSystem's states come from: the window's events in play, a file in a replay, a
// script in a test. A new backend implements this and is handed to InputSystem::SetBackend();
// nothing else changes.

#include "engine/input/InputState.h"

namespace engine {

class InputBackend {
 public:
  virtual ~InputBackend() = default;

  // Called once by InputSystem::SetBackend(), before the backend's first frame: fill what is
  // already known (screen size, device, platform) so that Awake code reading Screen::width()
  // sees the real values. Input edges must wait for Sample().
  virtual void Attach(InputState& state) { (void)state; }

  // Called once per frame, at its start, on the main thread. `state` arrives holding the
  // previous frame's state with the per-frame fields (inputString, mouseScrollDelta) cleared;
  // change what changed, or overwrite it whole. cursorVisible belongs to the game: whatever
  // the backend writes there is put back.
  virtual void Sample(InputState& state) = 0;

  // The game asked for the pointer to be shown or hidden (Cursor::set_visible); also called
  // from SetBackend() with the current wish.
  virtual void ApplyCursor(bool visible) { (void)visible; }

  // The game wants typed text (an input field has the focus) or not; also called from
  // SetBackend() with the current wish. A window backend switches its text events (and any
  // on-screen keyboard or input method) with it.
  virtual void ApplyTextInput(bool active) { (void)active; }
};

}  // namespace engine
