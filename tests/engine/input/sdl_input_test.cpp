/*
 * Hands SDL events to an SdlInput backend, steps the engine and checks what game code then reads
 * through Input and Screen. Events handed over between two steps are seen together by the next
 * frame, so where a test puts its Step calls decides which frame reports a press, a release or a
 * phase. Most events are built by hand; the pad test attaches a virtual device and drains SDL's
 * own queue instead.
 */
#include <SDL.h>

#include <gtest/gtest.h>

#include "InputTest.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/SdlInput.h"

namespace engine {
namespace {

// SDL events made by hand and handed to the backend as the program's event loop would.
class SdlInputTest : public test::EngineTest {
 protected:
  // The 800 by 600 screen is what the expected pixel positions below are worked out from.
  void SetUp() override {
    EngineTest::SetUp();
    sdl.SetScreenSize(800, 600);
    runtime().GetSystem<InputSystem>().SetBackend(&sdl);
  }
  void TearDown() override {
    // The input system holds a pointer to a member of this fixture, and that member is destroyed
    // before the EngineTest base, so it is detached while the runtime can still be reached.
    runtime().GetSystem<InputSystem>().SetBackend(nullptr);
    EngineTest::TearDown();
  }
  // Takes x and y as SDL gives them, in pixels from the top left. SDL_Event is a union, so the
  // position has to go into the part that matches the type.
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
    }
    EXPECT_TRUE(sdl.HandleEvent(e));
  }
  // Fills in only the keycode; the scancode stays zero, so these tests cover mapping by keycode
  // alone.
  void Key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    sdl.HandleEvent(e);
  }
  // SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    sdl.HandleEvent(e);
  }

  SdlInput sdl;
};

TEST_F(SdlInputTest, TheMouseIsInPixelsFromTheBottomLeft) {
  Mouse(SDL_MOUSEMOTION, 10, 0);
  Step();
  // The top row, y = 0, becomes 600 - 1 - 0 = 599.
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 599, 0));
  EXPECT_EQ(Screen::width(), 800);
  EXPECT_EQ(Screen::height(), 600);
}

TEST_F(SdlInputTest, AClickWithinOneFrameIsDownInItAndUpInTheNext) {
  Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  Mouse(SDL_MOUSEBUTTONUP, 5, 5);
  Step();
  // The release has already arrived, yet the button still reads held: it is kept back for the next
  // frame, or a quick click would be lost to code that polls.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
  // The press belongs to the first of the three frames, so by the third the button is held but no
  // longer newly down. SDL numbers the right button 3 and the middle one 2, while Input calls the
  // right one 1.
  Step(3);
  EXPECT_TRUE(Input::GetMouseButton(1)) << "a held button stays held";
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

TEST_F(SdlInputTest, KeysMapToTheGamesNames) {
  struct Case {
    SDL_Keycode sym;
    KeyCode key;
  };
  const Case cases[] = {{SDLK_c, KeyCode::C},
                        {SDLK_r, KeyCode::R},
                        {SDLK_ESCAPE, KeyCode::Escape},
                        {SDLK_RETURN, KeyCode::Return},
                        {SDLK_1, KeyCode::Alpha1},
                        {SDLK_F11, KeyCode::F11},
                        {SDLK_LEFT, KeyCode::LeftArrow},
                        {SDLK_LSHIFT, KeyCode::LeftShift},
                        {SDLK_KP_5, KeyCode::Keypad5},
                        {SDLK_BACKSPACE, KeyCode::Backspace}};
  for (const Case& c : cases) EXPECT_EQ(SdlInput::KeyFromSdl(c.sym), c.key) << c.sym;
  // A key with no counterpart gives None.
  EXPECT_EQ(SdlInput::KeyFromSdl(SDLK_MUTE), KeyCode::None);

  Key(SDL_KEYDOWN, SDLK_c);
  Key(SDL_KEYDOWN, SDLK_r);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R)) << "two keys in one frame both read down";
  Key(SDL_KEYUP, SDLK_c);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
}

TEST_F(SdlInputTest, TextAndScrollLastOneFrame) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The text is UTF-8, copied with its terminator into the event's fixed-size array.
  std::snprintf(text.text.text, sizeof(text.text.text), "%s", "hä");
  sdl.HandleEvent(text);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  sdl.HandleEvent(wheel);
  Step();
  EXPECT_EQ(Input::inputString(), "hä");
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  Step();
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(SdlInputTest, TouchesGoThroughTheirPhasesWithSmallIds) {
  Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 9002, 0.25f, 0.0f);
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  // x is 0.25 * 800 = 200. y = 0 is the top edge, which is 600 from the bottom; unlike the mouse,
  // no pixel is taken off.
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(200, 600));

  Finger(SDL_FINGERMOTION, 9001, 0.75f, 0.5f);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // (0.75 - 0.5) * 800 = 200. The second finger sent no event this frame, so it reads Stationary.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(200, 0));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

  Finger(SDL_FINGERUP, 9002, 0.25f, 0.0f);
  Step();
  // A lifted finger stays readable for one frame as Ended, and only the step after that drops it
  // from the count.
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  Finger(SDL_FINGERDOWN, 9003, 0.1f, 0.1f);
  Step();
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1) << "a freed id is given again";
}

// A virtual pad through SDL's own game-controller mapping, plugged in and out while the game
// runs: its slot, its stick (y up reads positive) and its buttons, then nothing of it.
TEST_F(SdlInputTest, APadPluggedInAndOutWhileTheGameRunsReadsThroughItsMapping) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  // Polling is also what makes SDL notice changes to the virtual pad, so each change below needs a
  // pump before Input can show it.
  const auto pump = [this] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) sdl.HandleEvent(e);
    Step();
  };
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                              SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  pump();
  ASSERT_EQ(Input::GetJoystickNames().size(), 1u);
  EXPECT_FALSE(Input::GetJoystickNames()[0].empty());

  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // SDL's y axis is negative upwards. The two ends of the range differ in size, 32767 and -32768,
  // yet both must read as exactly 1.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
  pump();
  EXPECT_FLOAT_EQ(Input::GetAxis("Joystick1 X"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Joystick1 Y"), 1.0f) << "pushed away from the player";
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Joystick1Button0));
  EXPECT_TRUE(Input::GetKey("Joystick1Button1"));

  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  pump();
  EXPECT_TRUE(Input::GetJoystickNames().empty());
  EXPECT_EQ(Input::GetAxis("Joystick1 X"), 0.0f);
  EXPECT_FALSE(Input::GetKey(KeyCode::Joystick1Button0));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace engine
