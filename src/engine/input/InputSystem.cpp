/*
 * Turns the state a backend reports into held, pressed and released keys and into axis values.
 * BeginFrame() does this in a fixed order: keep the old state, sample the new one, compare the
 * two, ease the keyboard axes, then pass the frame to the recorder. Key and axis queries
 * afterwards only read those results. The cursor and text input wishes travel the other way, from
 * the game to the backend, and are kept here so that a backend set later receives them too.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/InputRecorder.h"

namespace engine {
namespace {

// The reference engine's default input settings for its virtual axes.
constexpr float kKeySensitivity = 3.0f;  // units per second towards a held key
constexpr float kKeyGravity = 3.0f;      // units per second back to rest
// Applies only where sticks feed Horizontal and Vertical; "Joystick1 X" asked for by name is not
// cut.
constexpr float kStickDeadZone = 0.19f;
// Per pixel moved, and per unit of scroll: 20 pixels in a frame read 2.0, so mouse axes are not
// limited to -1..1.
constexpr float kMouseSensitivity = 0.1f;

bool AnyKey(const InputState& s, std::initializer_list<KeyCode> keys) {
  return std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return s.keys.contains(k); });
}

// Opposite sides cancel, so A and D together give 0; two keys on the same side still give 1.
float KeyboardAxis(const InputState& s, std::initializer_list<KeyCode> positive,
                   std::initializer_list<KeyCode> negative) {
  return (AnyKey(s, positive) ? 1.0f : 0.0f) - (AnyKey(s, negative) ? 1.0f : 0.0f);
}

float HorizontalKeys(const InputState& s) {
  return KeyboardAxis(s, {KeyCode::RightArrow, KeyCode::D}, {KeyCode::LeftArrow, KeyCode::A});
}
float VerticalKeys(const InputState& s) {
  return KeyboardAxis(s, {KeyCode::UpArrow, KeyCode::W}, {KeyCode::DownArrow, KeyCode::S});
}

float Reported(const InputState& s, std::string_view name) {
  const auto it = s.axes.find(name);
  return it == s.axes.end() ? 0.0f : it->second;
}

// Of several sources for one axis, the reference engine reports the one farthest from zero.
void KeepFarthest(float& best, float candidate) {
  // On a tie the earlier source stays: 1 followed by -1 keeps 1.
  if (std::abs(candidate) > std::abs(best)) best = candidate;
}

// "Joystick1 X" ... "Joystick8 X" (or Y).
const std::array<std::string, kJoystickCount>& StickAxisNames(char axis) {
  // Built on the first call and kept, so that reading an axis formats no strings.
  static const auto names = [] {
    std::array<std::array<std::string, kJoystickCount>, 2> all;
    for (int pad = 1; pad <= kJoystickCount; ++pad) {
      all[0][pad - 1] = fmt::format("Joystick{} X", pad);
      all[1][pad - 1] = fmt::format("Joystick{} Y", pad);
    }
    return all;
  }();
  return names[axis == 'X' ? 0 : 1];
}

float Sticks(const InputState& s, char axis) {
  float best = 0.0f;
  for (const std::string& name : StickAxisNames(axis)) {
    const float v = Reported(s, name);
    if (std::abs(v) >= kStickDeadZone) KeepFarthest(best, v);
  }
  return best;
}

// The length is tested first, which makes indexes 8 to 10 valid. "Joystick9 X" is refused.
bool IsStickAxisName(std::string_view name) {
  // "JoystickN X" or "JoystickN Y", N 1..8.
  return name.size() == 11 && name.starts_with("Joystick") && name[8] >= '1' &&
         name[8] <= '0' + kJoystickCount && name[9] == ' ' && (name[10] == 'X' || name[10] == 'Y');
}

// With dt 0.1 a step is 0.3: a held key takes 0 to 0.3, and release takes 0.6 to 0.3. If the
// target turns to -1 while the value is 0.6, it drops to 0 and reaches -0.3 in the same frame.
float Ease(float value, float target, float dt) {
  // A key towards the other side starts from rest rather than gliding through it ("snap").
  if (target != 0.0f && value != 0.0f && (target > 0.0f) != (value > 0.0f)) value = 0.0f;
  const float speed = target != 0.0f ? kKeySensitivity : kKeyGravity;
  return Mathf::MoveTowards(value, target, speed * dt);
}

}  // namespace

// Null both without a Runtime and when the Runtime has no InputSystem yet; callers must handle
// either.
const InputSystem* InputSystem::Find() {
  Runtime* runtime = Runtime::instance();
  return runtime ? runtime->FindSystem<InputSystem>() : nullptr;
}

// The pointer is kept, not owned, so the backend must stay alive until it is replaced. Null stops
// the sampling and leaves the current state as it is.
void InputSystem::SetBackend(InputBackend* backend) {
  backend_ = backend;
  if (!backend_) return;
  // Attach() may write to the whole state, so the game's cursor wish is saved around it. The two
  // Apply calls then bring the new backend up to wishes made before it was set.
  const bool cursor = current_.cursorVisible;
  backend_->Attach(current_);
  current_.cursorVisible = cursor;
  backend_->ApplyCursor(cursor);
  backend_->ApplyTextInput(textInputActive_);
}

void InputSystem::BeginFrame() {
  // Must precede Sample(): key edges and mouse movement are the difference between these two
  // states.
  previous_ = current_;
  if (backend_) {
    // A backend may write only what changed, so last frame's text and scroll would otherwise be
    // reported again.
    current_.inputString.clear();
    current_.mouseScrollDelta = Vector2::zero;
    const bool cursor = current_.cursorVisible;
    backend_->Sample(current_);
    current_.cursorVisible = cursor;
  }
  UpdateKeySets();
  UpdateSmoothedAxes();
  // Masking works on a copy made for the recorder; current_ and the key sets keep the real input
  // for the game.
  if (recorder_) recorder_->Append(secretTextInput_ ? MaskedForRecording(current_) : current_);
}

// Keys, mouse buttons and pad buttons go into one set per state. If A and D were held before and D
// and W are now, W is pressed and A released. A key absent from both states gives no edge.
void InputSystem::UpdateKeySets() {
  auto heldIn = [](const InputState& s) {
    std::set<KeyCode> held = s.keys;
    held.insert(s.joystickButtons.begin(), s.joystickButtons.end());
    for (int b = 0; b < kMouseButtonCount; ++b)
      if (s.mouseButtons & (1u << b)) held.insert(MouseButtonKey(b));
    // JoystickButtonN is held while button N of any pad is.
    for (KeyCode padButton : s.joystickButtons) {
      if (!IsPadButtonKey(padButton)) continue;
      // Button 3 of pad 2 has offset 23, and 23 % 20 gives JoystickButton3. This needs the pad
      // codes to run on without gaps, 20 per pad. While one pad holds the button, the same button
      // on another pad makes no new press of JoystickButton3.
      const int offset = static_cast<int>(padButton) - static_cast<int>(KeyCode::Joystick1Button0);
      held.insert(static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) +
                                       offset % kJoystickButtonCount));
    }
    return held;
  };
  std::set<KeyCode> before = heldIn(previous_);
  held_ = heldIn(current_);
  pressed_.clear();
  released_.clear();
  std::set_difference(held_.begin(), held_.end(), before.begin(), before.end(),
                      std::inserter(pressed_, pressed_.end()));
  std::set_difference(before.begin(), before.end(), held_.begin(), held_.end(),
                      std::inserter(released_, released_.end()));
}

// Runs once per frame and not on each query, so the easing speed does not depend on how often the
// game reads an axis.
void InputSystem::UpdateSmoothedAxes() {
  const float dt = Time::deltaTime();
  smoothedHorizontal_ = Ease(smoothedHorizontal_, HorizontalKeys(current_), dt);
  smoothedVertical_ = Ease(smoothedVertical_, VerticalKeys(current_), dt);
}

// `raw` changes only the keyboard's share. Eased keys at 0.3 with a stick at -0.8 read -0.8; a
// stick at 0.1 is inside the dead zone and leaves 0.3.
std::optional<float> InputSystem::Axis(std::string_view name, bool raw) const {
  float value = Reported(current_, name);
  if (name == "Horizontal") {
    KeepFarthest(value, raw ? HorizontalKeys(current_) : smoothedHorizontal_);
    KeepFarthest(value, Sticks(current_, 'X'));
  } else if (name == "Vertical") {
    KeepFarthest(value, raw ? VerticalKeys(current_) : smoothedVertical_);
    KeepFarthest(value, Sticks(current_, 'Y'));
  } else if (name == "Mouse X") {
    KeepFarthest(value, (current_.mousePosition.x - previous_.mousePosition.x) * kMouseSensitivity);
  } else if (name == "Mouse Y") {
    KeepFarthest(value, (current_.mousePosition.y - previous_.mousePosition.y) * kMouseSensitivity);
  } else if (name == "Mouse ScrollWheel") {
    KeepFarthest(value, current_.mouseScrollDelta.y * kMouseSensitivity);
  } else if (!IsStickAxisName(name) && !current_.axes.contains(name)) {
    // A well-formed stick name is known even if no such pad reports, and reads 0; only a name that
    // is neither built in nor reported ends here.
    return std::nullopt;
  }
  return value;
}

// Without a backend the wish is just stored, and SetBackend() applies it later.
void InputSystem::SetCursorVisible(bool visible) {
  current_.cursorVisible = visible;
  if (backend_) backend_->ApplyCursor(visible);
}

void InputSystem::SetTextInputActive(bool active) {
  textInputActive_ = active;
  if (backend_) backend_->ApplyTextInput(active);
}

InputState InputSystem::MaskedForRecording(const InputState& state) {
  InputState masked = state;
  masked.inputString.clear();
  // Counts characters, not bytes, by skipping UTF-8 continuation bytes (binary 10xxxxxx): "aé" is
  // three bytes and becomes "**".
  for (char c : state.inputString)
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) masked.inputString += '*';
  // Character keys would spell out the text even with inputString masked. KeypadEnter lies inside
  // the keypad range but types no character, so it is kept. The test relies on the numeric order
  // of KeyCode.
  std::erase_if(masked.keys, [](KeyCode key) {
    const int code = static_cast<int>(key);
    const bool printable =
        code >= static_cast<int>(KeyCode::Space) && code <= static_cast<int>(KeyCode::Tilde);
    const bool keypad = code >= static_cast<int>(KeyCode::Keypad0) &&
                        code <= static_cast<int>(KeyCode::KeypadEquals) &&
                        key != KeyCode::KeypadEnter;
    return printable || keypad;
  });
  return masked;
}

// The key alone decides whether a report is a repeat; a different text under the same key is not
// logged.
void InputSystem::ReportOnce(std::string_view key, std::string_view text) {
  if (reported_.contains(key)) return;
  reported_.emplace(key);
  Log::Error(text);
}

}  // namespace engine
