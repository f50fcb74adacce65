/*
 * Setters edit one pending state, next_, and Sample() copies it to the game's state when a frame
 * is sampled. After that copy Sample() clears what lasts one frame: typed text, scroll and the
 * keys listed in tapped_. The rest stays in next_ and is reported again by the following sample.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <utility>

namespace engine {

void ScriptedInput::SetMousePosition(Vector2 position) {
  next_.mousePosition = position;
}

void ScriptedInput::SetMouseButton(int button, bool held) {
  if (button < 0 || button >= kMouseButtonCount) return;
  const std::uint32_t bit = 1u << button;
  next_.mouseButtons = held ? (next_.mouseButtons | bit) : (next_.mouseButtons & ~bit);
}

void ScriptedInput::Scroll(Vector2 delta) {
  next_.mouseScrollDelta += delta;
}

void ScriptedInput::SetKey(KeyCode key, bool held) {
  if (key == KeyCode::None) return;
  if (IsMouseKey(key)) {
    SetMouseButton(static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0), held);
    return;
  }
  // Stored as pad 1's button, so both spellings of that button share one entry in the set.
  if (IsAnyJoystickButtonKey(key))
    key = JoystickButton(1, static_cast<int>(key) - static_cast<int>(KeyCode::JoystickButton0));
  std::set<KeyCode>& set = IsPadButtonKey(key) ? next_.joystickButtons : next_.keys;
  if (held)
    set.insert(key);
  else
    set.erase(key);
}

void ScriptedInput::PressKey(KeyCode key) {
  // Taken off the tap list first, or the next Sample() would release a key that is now meant to
  // stay held.
  std::erase(tapped_, key);
  SetKey(key, true);
}

void ScriptedInput::ReleaseKey(KeyCode key) {
  std::erase(tapped_, key);
  SetKey(key, false);
}

void ScriptedInput::TapKey(KeyCode key) {
  SetKey(key, true);
  tapped_.push_back(key);
}

void ScriptedInput::SetTouches(std::vector<Touch> touches) {
  next_.touches = std::move(touches);
}

void ScriptedInput::SetJoystickNames(std::vector<std::string> names) {
  next_.joystickNames = std::move(names);
}

void ScriptedInput::SetAxis(std::string name, float value) {
  next_.axes.insert_or_assign(std::move(name), value);
}

void ScriptedInput::ClearAxis(std::string_view name) {
  if (const auto it = next_.axes.find(name); it != next_.axes.end()) next_.axes.erase(it);
}

void ScriptedInput::TypeText(std::string_view utf8) {
  next_.inputString += utf8;
}

void ScriptedInput::SetScreenSize(int width, int height) {
  next_.screenWidth = width;
  next_.screenHeight = height;
}

void ScriptedInput::SetDpi(float dpi) {
  next_.dpi = dpi;
}
void ScriptedInput::SetDeviceType(DeviceType type) {
  next_.deviceType = type;
}
void ScriptedInput::SetPlatform(RuntimePlatform platform) {
  next_.platform = platform;
}

void ScriptedInput::SetState(const InputState& state) {
  next_ = state;
  // A tap still pending would otherwise release a key that the new state holds.
  tapped_.clear();
}

void ScriptedInput::Attach(InputState& state) {
  state.CopyMachineFrom(next_);
}

void ScriptedInput::Sample(InputState& state) {
  state = next_;
  ++framesSampled_;
  next_.inputString.clear();
  next_.mouseScrollDelta = Vector2::zero;
  // The copy above already reports these keys as held. SetKey() finds where each one is stored:
  // mouse bit, pad set or key set.
  for (KeyCode key : tapped_) SetKey(key, false);
  tapped_.clear();
}

}  // namespace engine
