/*
 * Turns SDL events into the state a frame reads. HandleEvent() updates live_ and also notes
 * presses and finger lifts; Sample() copies live_ out, adds presses that were already released,
 * builds the touch and pad-name lists, and then clears what belongs to one frame. Pads sit in
 * fixed slots found by SDL's instance id, and the slot index plus one is the pad number in key
 * codes and axis names. Mouse and finger positions are computed from the stored screen size, so
 * SetScreenSize() has to be up to date before their events are handled.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// SDL counts the middle button before the right one, while the game has right as 1 and middle as
// 2, so the mapping is spelled out. For -1 HandleEvent() takes the event but changes nothing.
int MouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      return -1;
  }
}

// Game-controller buttons in the order pads number them on the desktop.
int PadButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      return 0;
    case SDL_CONTROLLER_BUTTON_B:
      return 1;
    case SDL_CONTROLLER_BUTTON_X:
      return 2;
    case SDL_CONTROLLER_BUTTON_Y:
      return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return 5;
    case SDL_CONTROLLER_BUTTON_BACK:
      return 6;
    case SDL_CONTROLLER_BUTTON_START:
      return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return 9;
    // The d-pad and the guide button end up here too; the caller drops them.
    default:
      return -1;
  }
}

// SDL's range is -32768 to 32767, so the lowest value would divide to slightly below -1; the clamp
// brings it back to -1. A raw 16384 gives about 0.5.
float AxisValue(Sint16 raw) {
  return std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
}

}  // namespace

SdlInput::SdlInput() {
  SDL_StartTextInput();
  // Pads plugged in before the window opened arrive as added-device events too.
}

SdlInput::~SdlInput() {
  // RemoveController() resets a slot after closing it, so a handle still found here is open.
  for (Pad& pad : pads_)
    if (pad.controller) SDL_GameControllerClose(pad.controller);
}

KeyCode SdlInput::KeyFromSdl(int sym) {
  // Printable keys and the few control keys below 128 share their numbers with the game's.
  if (sym > 0 && sym < 128) {
    const auto key = static_cast<KeyCode>(sym);
    // The cast gives a value even for a number the enum does not list; an empty name tells that
    // case.
    return KeyCodeName(key).empty() ? KeyCode::None : key;
  }
  switch (sym) {
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_KP_0:
      return KeyCode::Keypad0;
    case SDLK_KP_1:
      return KeyCode::Keypad1;
    case SDLK_KP_2:
      return KeyCode::Keypad2;
    case SDLK_KP_3:
      return KeyCode::Keypad3;
    case SDLK_KP_4:
      return KeyCode::Keypad4;
    case SDLK_KP_5:
      return KeyCode::Keypad5;
    case SDLK_KP_6:
      return KeyCode::Keypad6;
    case SDLK_KP_7:
      return KeyCode::Keypad7;
    case SDLK_KP_8:
      return KeyCode::Keypad8;
    case SDLK_KP_9:
      return KeyCode::Keypad9;
    case SDLK_KP_ENTER:
      return KeyCode::KeypadEnter;
    default:
      break;
  }
  // Relies on F1 to F12 being consecutive in both numberings: SDLK_F5 is SDLK_F1 + 4 and becomes
  // KeyCode::F1 + 4.
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  return KeyCode::None;
}

// Notes the key twice: Release() takes it out of live_.keys, while pressedInFrame_ keeps it until
// the next Sample().
void SdlInput::Press(KeyCode key) {
  if (key == KeyCode::None) return;
  live_.keys.insert(key);
  pressedInFrame_.insert(key);
}

void SdlInput::Release(KeyCode key) {
  live_.keys.erase(key);
}

// Gives a slot index from 0, or -1 when no open pad has this id. Testing the controller keeps an
// empty slot, whose id is -1, from matching.
int SdlInput::SlotOf(int instanceId) const {
  for (int i = 0; i < kJoystickCount; ++i)
    if (pads_[static_cast<std::size_t>(i)].controller &&
        pads_[static_cast<std::size_t>(i)].instanceId == instanceId)
      return i;
  return -1;
}

// The added event carries a device index, which can shift as pads come and go, while later events
// carry the instance id. The id is therefore read from the opened controller and kept in the slot.
void SdlInput::AddController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Warning(fmt::format("A game controller could not be opened: {}", SDL_GetError()));
    return;
  }
  const int instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // This pad already has a slot. SDL counts opens, so closing here undoes only the open above and
  // the slot's handle stays valid.
  if (SlotOf(instanceId) >= 0) {
    SDL_GameControllerClose(controller);
    return;
  }
  for (std::size_t i = 0; i < pads_.size(); ++i) {
    if (pads_[i].controller) continue;
    const char* name = SDL_GameControllerName(controller);
    // SDL may have no name for a pad; the fallback keeps it distinct from an unplugged slot, whose
    // name is empty.
    pads_[i] = {controller, instanceId, name && *name ? name : "Controller"};
    return;
  }
  Log::Warning("More than eight game controllers: the new one is left out");
  SDL_GameControllerClose(controller);
}

// Also drops the pad's axes and held buttons from live_. Once the slot is reset, events with this
// id no longer find it, so nothing else would clear them.
void SdlInput::RemoveController(int instanceId) {
  const int slot = SlotOf(instanceId);
  if (slot < 0) return;
  Pad& pad = pads_[static_cast<std::size_t>(slot)];
  SDL_GameControllerClose(pad.controller);
  pad = Pad{};
  const std::string prefix = "Joystick" + std::to_string(slot + 1);
  live_.axes.erase(prefix + " X");
  live_.axes.erase(prefix + " Y");
  for (int b = 0; b < kJoystickButtonCount; ++b)
    live_.joystickButtons.erase(JoystickButton(slot + 1, b));
}

bool SdlInput::HandleEvent(const SDL_Event& e) {
  const float height = static_cast<float>(live_.screenHeight);
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // SDL's y grows downward from the top edge, the game's upward from the bottom: with a height
      // of 600, y 0 becomes 599 and y 599 becomes 0.
      live_.mousePosition = {static_cast<float>(e.motion.x),
                             height - 1.0f - static_cast<float>(e.motion.y)};
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int b = MouseButtonIndex(e.button.button);
      if (b < 0) return true;
      live_.mousePosition = {static_cast<float>(e.button.x),
                             height - 1.0f - static_cast<float>(e.button.y)};
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        live_.mouseButtons |= 1u << b;
        buttonsPressedInFrame_ |= 1u << b;
      } else {
        live_.mouseButtons &= ~(1u << b);
      }
      return true;
    }
    case SDL_MOUSEWHEEL:
      live_.mouseScrollDelta +=
          Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
      return true;
    case SDL_KEYDOWN:
      // Auto-repeat is not a new press; the first event already put the key into live_.keys.
      if (!e.key.repeat) Press(KeyFromSdl(e.key.keysym.sym));
      return true;
    case SDL_KEYUP:
      Release(KeyFromSdl(e.key.keysym.sym));
      return true;
    case SDL_TEXTINPUT:
      live_.inputString += e.text.text;
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const long long id = static_cast<long long>(e.tfinger.fingerId);
      // SDL gives finger positions as fractions of the window. On an 800 by 600 screen (0.25,
      // 0.25) becomes (200, 450).
      const Vector2 position(e.tfinger.x * static_cast<float>(live_.screenWidth),
                             (1.0f - e.tfinger.y) * height);
      if (e.type == SDL_FINGERDOWN) {
        // Small ids, as game code expects: the lowest one no finger holds.
        int fingerId = 0;
        // Each round tests one candidate against the fingers in touches_. With ids 0 and 2 held, 0
        // is taken, then 1 is free and the break leaves before the increment. A lifted finger
        // keeps its id until Sample() has reported it.
        for (bool taken = true; taken; ++fingerId) {
          taken = false;
          for (const auto& [other, t] : touches_) taken = taken || t.fingerId == fingerId;
          if (!taken) break;
        }
        touches_[id] = Touch{fingerId, position, {}, TouchPhase::Began, 1};
        return true;
      }
      auto found = touches_.find(id);
      if (found == touches_.end()) return true;
      Touch& touch = found->second;
      // Several motions between two samples add up; Sample() sets the sum back to zero.
      touch.deltaPosition += position - touch.position;
      touch.position = position;
      // A touch that has not been sampled yet stays Began, so an early motion does not hide its
      // start.
      if (touch.phase == TouchPhase::Stationary) touch.phase = TouchPhase::Moved;
      // Only noted here: the touch stays in touches_ so that Sample() can still report it with its
      // last position.
      if (e.type == SDL_FINGERUP) endedTouches_.insert(id);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      AddController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemoveController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      const int slot = SlotOf(e.caxis.which);
      if (slot < 0) return true;
      const std::string prefix = "Joystick" + std::to_string(slot + 1);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        live_.axes[prefix + " X"] = AxisValue(e.caxis.value);
      // Negated because SDL reports a stick pushed up as a negative value.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        live_.axes[prefix + " Y"] = -AxisValue(e.caxis.value);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const int slot = SlotOf(e.cbutton.which);
      const int b = PadButtonIndex(e.cbutton.button);
      if (slot < 0 || b < 0) return true;
      const KeyCode key = JoystickButton(slot + 1, b);
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        live_.joystickButtons.insert(key);
        pressedInFrame_.insert(key);
      } else {
        live_.joystickButtons.erase(key);
      }
      return true;
    }
    default:
      return false;
  }
}

void SdlInput::SetScreenSize(int width, int height) {
  live_.screenWidth = width;
  live_.screenHeight = height;
}

void SdlInput::Attach(InputState& state) {
  state.CopyMachineFrom(live_);
}

void SdlInput::Sample(InputState& state) {
  // The flag is the game's and not a device's, so it is carried across the copy of live_.
  const bool cursorVisible = state.cursorVisible;
  state = live_;
  state.cursorVisible = cursorVisible;
  // What went down and up again since the last frame is held for this one frame.
  state.mouseButtons |= buttonsPressedInFrame_;
  for (KeyCode key : pressedInFrame_) {
    if (IsPadButtonKey(key))
      state.joystickButtons.insert(key);
    else
      state.keys.insert(key);
  }
  // Cleared only after the copy, so this frame gets the presses, scroll and text and the next
  // starts without them. Held keys and buttons stay in live_.
  buttonsPressedInFrame_ = 0;
  pressedInFrame_.clear();
  live_.mouseScrollDelta = {};
  live_.inputString.clear();

  state.joystickNames.clear();
  // The list stops at the last used slot and keeps the gaps: pads in slots 0 and 2 give three
  // names with the middle one empty, so a name's index still tells its pad number.
  int lastUsed = -1;
  for (int i = 0; i < kJoystickCount; ++i)
    if (pads_[static_cast<std::size_t>(i)].controller) lastUsed = i;
  for (int i = 0; i <= lastUsed; ++i)
    state.joystickNames.push_back(pads_[static_cast<std::size_t>(i)].name);

  state.touches.clear();
  for (auto it = touches_.begin(); it != touches_.end();) {
    Touch& t = it->second;
    if (endedTouches_.count(it->first)) t.phase = TouchPhase::Ended;
    state.touches.push_back(t);
    // Reported as Ended once and then forgotten, which frees its finger id. erase() returns the
    // next entry, so the increment below is skipped.
    if (t.phase == TouchPhase::Ended) {
      it = touches_.erase(it);
      continue;
    }
    // The next frame reports only what moves from now on.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
    ++it;
  }
  endedTouches_.clear();
}

void SdlInput::ApplyCursor(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlInput::ApplyTextInput(bool active) {
  if (active)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

}  // namespace engine
