#pragma once
// The engine system that samples input once per frame and keeps this frame's and the previous
// frame's state, which is what "went down this frame" is measured against. Game code reads it
// through Input, Screen, Cursor and Device; the program sets its backend and its recorder.
//
// One per Runtime: `Runtime::current().GetSystem<InputSystem>()` creates it on first use, with
// no backend (nothing is ever held). Call its members on the main thread only.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"

namespace engine {

class InputRecorder;

class InputSystem final : public System {
 public:
  // The current Runtime's InputSystem if it has one, else nullptr; never creates one, so it may
  // be called without a Runtime.
  static const InputSystem* Find();

  // Before every other system, so that they all see this frame's input.
  static constexpr int kOrder = -1000;
  int order() const override { return kOrder; }

  // Samples the backend, appends the frame to the recorder, updates the smoothed axes.
  void BeginFrame() override;

  // The backend is owned by the caller and must outlive this system, or be replaced first
  // (SetBackend(nullptr) stops sampling; the last state stays). May be called between frames;
  // it calls backend->Attach() and ApplyCursor() at once.
  void SetBackend(InputBackend* backend);
  InputBackend* backend() const { return backend_; }

  // Appends every later frame, after sampling. Owned by the caller (usually the Runtime, which
  // uses the recorder as its clock and destroys its systems before its clock); nullptr stops.
  void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }
  InputRecorder* recorder() const { return recorder_; }

  // This frame's state and the previous frame's; both stay valid until the next BeginFrame().
  const InputState& current() const { return current_; }
  const InputState& previous() const { return previous_; }

  // Every key code, including Mouse0..6, the pad buttons and JoystickButton0..19 (any pad).
  bool Held(KeyCode key) const { return held_.contains(key); }
  bool Pressed(KeyCode key) const { return pressed_.contains(key); }
  bool Released(KeyCode key) const { return released_.contains(key); }
  bool anyHeld() const { return !held_.empty(); }
  bool anyPressed() const { return !pressed_.empty(); }

  // The axis by its reference-engine name, nullopt for a name it does not know. "Horizontal"
  // and "Vertical" combine the device's own value, the arrow keys and WASD, and the pads'
  // sticks (the one farthest from zero wins); "Mouse X", "Mouse Y" and "Mouse ScrollWheel" add
  // the mouse's movement and scrolling. Unless `raw`, the keyboard's share eases in and out as
  // the reference engine's does.
  std::optional<float> Axis(std::string_view name, bool raw) const;

  // Written into the current state and passed to the backend at once.
  void SetCursorVisible(bool visible);

  // Whether the game wants typed text; off until asked. Passed to the backend at once and to
  // every later backend; the sampled state does not hold it.
  bool textInputActive() const { return textInputActive_; }
  void SetTextInputActive(bool active);
  // Whether typed text is a secret, which the recorder gets masked (Input::secretTextInput).
  bool secretTextInput() const { return secretTextInput_; }
  void SetSecretTextInput(bool secret) { secretTextInput_ = secret; }
  // `state` as a recording of it may hold while typed text is a secret: a '*' for each
  // character typed and no character keys.
  static InputState MaskedForRecording(const InputState& state);

  // Logs `text` as an error the first time `key` is reported in this run: game code that asks
  // for a misspelt key every frame must not flood the log.
  void ReportOnce(std::string_view key, std::string_view text);

 private:
  void UpdateKeySets();
  void UpdateSmoothedAxes();

  InputBackend* backend_ = nullptr;
  InputRecorder* recorder_ = nullptr;
  InputState current_;
  InputState previous_;
  std::set<KeyCode> held_;
  std::set<KeyCode> pressed_;
  std::set<KeyCode> released_;
  float smoothedHorizontal_ = 0.0f;  // the keyboard's share, eased
  float smoothedVertical_ = 0.0f;
  std::set<std::string, std::less<>> reported_;
  bool textInputActive_ = false;
  bool secretTextInput_ = false;
};

}  // namespace engine
