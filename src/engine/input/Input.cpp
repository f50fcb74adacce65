/*
 * Answers game code's input questions by forwarding each call to the InputSystem of the current
 * Runtime, so nothing is stored here. Pointer, touches and typed text come straight from the
 * current frame's InputState, while held, pressed and released are looked up through that system's
 * key queries. Mouse button numbers and key names are first turned into a KeyCode and then take
 * the same path as any other key.
 */
#include "engine/input/Input.h"

#include <optional>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

InputSystem& Current() {
  return Runtime::current().GetSystem<InputSystem>();
}
const InputState& state() {
  return Current().current();
}

// The "key " prefix keeps a key and an axis of the same name apart in ReportOnce, so reporting one
// does not silence the other.
std::optional<KeyCode> Named(std::string_view name) {
  std::optional<KeyCode> key = KeyCodeFromName(name);
  if (!key)
    Current().ReportOnce(fmt::format("key {}", name),
                         fmt::format("Input: there is no key named \"{}\"", name));
  return key;
}

// Callers test this before MouseButtonKey(), so a number such as -1 reads false and is never
// turned into a KeyCode.
bool IsMouseButton(int button) {
  return button >= 0 && button < kMouseButtonCount;
}

float ReadAxis(std::string_view name, bool raw) {
  InputSystem& input = Current();
  // The optional tells an axis at rest, which is a valid 0, from an unknown name; both read 0 but
  // only the second is logged.
  if (std::optional<float> value = input.Axis(name, raw)) return *value;
  input.ReportOnce(fmt::format("axis {}", name),
                   fmt::format("Input: there is no axis named \"{}\"", name));
  return 0.0f;
}

}  // namespace

Vector3 Input::mousePosition() {
  return Vector3(state().mousePosition);
}

bool Input::GetMouseButton(int button) {
  return IsMouseButton(button) && Current().Held(MouseButtonKey(button));
}
bool Input::GetMouseButtonDown(int button) {
  return IsMouseButton(button) && Current().Pressed(MouseButtonKey(button));
}
bool Input::GetMouseButtonUp(int button) {
  return IsMouseButton(button) && Current().Released(MouseButtonKey(button));
}
Vector2 Input::mouseScrollDelta() {
  return state().mouseScrollDelta;
}

bool Input::GetKey(KeyCode key) {
  return Current().Held(key);
}
bool Input::GetKeyDown(KeyCode key) {
  return Current().Pressed(key);
}
bool Input::GetKeyUp(KeyCode key) {
  return Current().Released(key);
}

bool Input::GetKey(std::string_view name) {
  const std::optional<KeyCode> key = Named(name);
  return key && GetKey(*key);
}
bool Input::GetKeyDown(std::string_view name) {
  const std::optional<KeyCode> key = Named(name);
  return key && GetKeyDown(*key);
}
bool Input::GetKeyUp(std::string_view name) {
  const std::optional<KeyCode> key = Named(name);
  return key && GetKeyUp(*key);
}

bool Input::anyKey() {
  return Current().anyHeld();
}
bool Input::anyKeyDown() {
  return Current().anyPressed();
}
std::string Input::inputString() {
  return state().inputString;
}
bool Input::textInputActive() {
  return Current().textInputActive();
}
void Input::set_textInputActive(bool active) {
  Current().SetTextInputActive(active);
}
bool Input::secretTextInput() {
  return Current().secretTextInput();
}
void Input::set_secretTextInput(bool secret) {
  Current().SetSecretTextInput(secret);
}

int Input::touchCount() {
  return static_cast<int>(state().touches.size());
}

Touch Input::GetTouch(int index) {
  const std::vector<Touch>& all = state().touches;
  // With two touches, index 2 is already out of range. Unlike unknown names, this is logged on
  // every bad call.
  if (index < 0 || index >= static_cast<int>(all.size())) {
    Log::Error(
        fmt::format("Input.GetTouch({}): no such touch (touchCount is {})", index, all.size()));
    return Touch{};
  }
  return all[static_cast<std::size_t>(index)];
}

std::vector<Touch> Input::touches() {
  return state().touches;
}
// Judged by the device type and not by the touches present, so a Console or Unknown device reports
// neither touch nor mouse.
bool Input::touchSupported() {
  return state().deviceType == DeviceType::Handheld;
}
bool Input::mousePresent() {
  return state().deviceType == DeviceType::Desktop;
}
std::vector<std::string> Input::GetJoystickNames() {
  return state().joystickNames;
}

float Input::GetAxis(std::string_view name) {
  return ReadAxis(name, false);
}
float Input::GetAxisRaw(std::string_view name) {
  return ReadAxis(name, true);
}

}  // namespace engine
