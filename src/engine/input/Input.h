#pragma once
// Mouse, keys, touches and pads as game code reads them, with the reference engine's names and
// meanings. Every call reads the InputSystem of the current Runtime (so one must be alive) and
// may be made from any hook on the main thread. The answers hold for the whole frame: they
// change only when the next frame samples the devices.
//
// "Down" and "Up" mean the state changed between the previous frame and this one: a key
// pressed in a frame reads GetKeyDown in that frame only, GetKey while it stays down and
// GetKeyUp in the frame it is found released. Keys that go down in the same frame all read
// GetKeyDown in it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Input {
 public:
  // Screen pixels, origin bottom-left; z is 0.
  static Vector3 mousePosition();
  // Button 0 primary, 1 secondary, 2 middle, up to 6; other numbers read false.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Scrolled this frame; y positive away from the player.
  static Vector2 mouseScrollDelta();

  // Mouse0..6 read the mouse buttons, JoystickButtonN button N of any pad.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // By the KeyCode member name, exactly as spelt ("Joystick1Button0", "C", "Escape"). An
  // unknown name reads false and logs an error, once per name and run.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  // Any key, mouse button or pad button held / gone down this frame.
  static bool anyKey();
  static bool anyKeyDown();
  // UTF-8 text typed this frame.
  static std::string inputString();
  // Whether the game wants typed text: an input field switches it on while it has the focus.
  // A window delivers text (and shows its input method or on-screen keyboard) only while on;
  // scripted input delivers it either way. Off at start.
  static bool textInputActive();
  static void set_textInputActive(bool active);
  // Whether what is typed is a secret (a password field has the focus). While on, a recording
  // of the run holds a '*' for every character typed and none of the character keys, so that a
  // password never reaches the file; the game itself gets the text as typed. Off at start.
  static bool secretTextInput();
  static void set_secretTextInput(bool secret);

  static int touchCount();
  // index 0..touchCount()-1; another index logs an error and gives a default Touch.
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();
  // True on handheld devices.
  static bool touchSupported();
  // True on desktop machines.
  static bool mousePresent();
  // One entry per pad slot; an unplugged pad's slot holds an empty string.
  static std::vector<std::string> GetJoystickNames();

  // "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Joystick1 X" ...
  // "Joystick8 Y", or any axis the backend reports. GetAxis eases the keyboard's share of
  // Horizontal and Vertical in and out; GetAxisRaw does not. An unknown name reads 0 and logs
  // an error, once per name and run.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
};

}  // namespace engine
