#pragma once
// Everything the input devices report for one frame, as plain data: what a backend fills, what
// a recording stores and what Input reads. Two states compare equal exactly when a game could
// not tell them apart, which is what a replay must reproduce.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/Device.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

struct InputState {
  // Screen pixels with the origin at the bottom-left corner (window systems count from the
  // top; their backends flip y).
  Vector2 mousePosition;
  // Bit i: mouse button i held (0 primary, 1 secondary, 2 middle, up to 6).
  std::uint32_t mouseButtons = 0;
  // Scrolled this frame only; y is positive away from the player.
  Vector2 mouseScrollDelta;
  // Keyboard keys held. Mouse buttons and pad buttons have their own fields.
  std::set<KeyCode> keys;
  // Pad buttons held, as Joystick1Button0..Joystick8Button19.
  std::set<KeyCode> joystickButtons;
  std::vector<Touch> touches;
  // One entry per pad slot; an unplugged pad leaves an empty string in its slot.
  std::vector<std::string> joystickNames;
  // Axes by the reference engine's names ("Joystick1 X", "Horizontal", "Mouse ScrollWheel"), as
  // the device reports them, in -1..1 for sticks with y up. Input adds the keyboard's and the
  // mouse's share of the virtual axes when it is asked; they are not stored here.
  std::map<std::string, float, std::less<>> axes;
  // UTF-8 text typed this frame, for input fields.
  std::string inputString;

  int screenWidth = 1024;  // pixels; a headless run without --size uses these
  int screenHeight = 768;
  float dpi = 96.0f;
  DeviceType deviceType = Device::kBuildDeviceType;
  RuntimePlatform platform = Device::kBuildPlatform;

  // Written by the game (Cursor::set_visible) and applied by the backend; never sampled.
  bool cursorVisible = true;

  // The screen and the machine, which a backend knows before its first frame.
  void CopyMachineFrom(const InputState& other) {
    screenWidth = other.screenWidth;
    screenHeight = other.screenHeight;
    dpi = other.dpi;
    deviceType = other.deviceType;
    platform = other.platform;
  }

  friend bool operator==(const InputState&, const InputState&) = default;
};

}  // namespace engine
