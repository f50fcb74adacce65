#pragma once
// An input backend driven by code: tests, and tools that play a scripted session. Every setter
// changes what the next frame's sampling reports; nothing shows before that frame begins. What
// a setter sets stays until changed, except Scroll, TypeText and TapKey, which last one frame.
//
// Owned by the caller; hand it to InputSystem::SetBackend() and keep it alive while the
// InputSystem may sample it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputBackend.h"

namespace engine {

class ScriptedInput final : public InputBackend {
 public:
  void SetMousePosition(Vector2 position);
  // button 0..6; others are ignored.
  void SetMouseButton(int button, bool held);
  void Scroll(Vector2 delta);

  // Any key code: Mouse0..6 hold a mouse button, Joystick1Button0..Joystick8Button19 a pad
  // button, JoystickButtonN button N of pad 1.
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  // Held during the next frame only: down in it, up in the one after.
  void TapKey(KeyCode key);

  void SetTouches(std::vector<Touch> touches);
  void SetJoystickNames(std::vector<std::string> names);
  void SetAxis(std::string name, float value);
  void ClearAxis(std::string_view name);
  // Appended to the next frame's text.
  void TypeText(std::string_view utf8);

  void SetScreenSize(int width, int height);
  void SetDpi(float dpi);
  void SetDeviceType(DeviceType type);
  void SetPlatform(RuntimePlatform platform);

  // The whole of the next frame's state at once (cursorVisible aside, which is the game's).
  void SetState(const InputState& state);
  const InputState& next() const { return next_; }

  // What the game last asked for through Cursor::set_visible().
  bool cursorVisible() const { return cursorVisible_; }
  // What the game last asked for through Input::set_textInputActive(); text typed with
  // TypeText arrives either way.
  bool textInputActive() const { return textInputActive_; }
  int framesSampled() const { return framesSampled_; }

  void Attach(InputState& state) override;
  void Sample(InputState& state) override;
  void ApplyCursor(bool visible) override { cursorVisible_ = visible; }
  void ApplyTextInput(bool active) override { textInputActive_ = active; }

 private:
  void SetKey(KeyCode key, bool held);

  InputState next_;
  std::vector<KeyCode> tapped_;
  bool cursorVisible_ = true;
  bool textInputActive_ = false;
  int framesSampled_ = 0;
};

}  // namespace engine
