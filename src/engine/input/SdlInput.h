#pragma once
// The input backend of a real window: SDL's mouse, keyboard, text, touch and game-controller
// events turned into the InputState the game reads.
//
// The program owns the event loop: it polls SDL events and hands the input ones to
// HandleEvent() as they come; the InputSystem samples the result at the start of each frame.
// A press and release within one frame still reads as down in that frame and up in the next,
// so a quick click is never lost.
//
// Game controllers are hot-plugged into pad slots 1..8 (the lowest free slot); an unplugged
// pad leaves an empty name in its slot. The left stick reads as "JoystickN X" / "JoystickN Y"
// (y up is positive, as "Vertical" reads), the buttons as JoystickNButtonM with A, B, X, Y,
// the shoulders, back, start and the stick clicks as buttons 0 to 9.
//
// Main thread only, with SDL's video and game-controller subsystems started by the caller.

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input/InputBackend.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class SdlInput final : public InputBackend {
 public:
  SdlInput();
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // True when the event was an input event (and was taken).
  bool HandleEvent(const SDL_Event& event);
  // The window's drawable size: the screen the game sees, and the flip of y.
  void SetScreenSize(int width, int height);

  void Attach(InputState& state) override;
  void Sample(InputState& state) override;
  void ApplyCursor(bool visible) override;
  void ApplyTextInput(bool active) override;

  // SDL's key to the game's; KeyCode::None for keys the game has no name for.
  static KeyCode KeyFromSdl(int sdlKeycode);

 private:
  struct Pad {
    _SDL_GameController* controller = nullptr;
    int instanceId = -1;
    std::string name;
  };
  void Press(KeyCode key);
  void Release(KeyCode key);
  void AddController(int deviceIndex);
  void RemoveController(int instanceId);
  int SlotOf(int instanceId) const;

  InputState live_;                   // what the devices say now
  std::set<KeyCode> pressedInFrame_;  // went down since the last sample
  std::uint32_t buttonsPressedInFrame_ = 0;
  std::map<long long, Touch> touches_;
  std::set<long long> endedTouches_;
  std::array<Pad, kJoystickCount> pads_;
};

}  // namespace engine
