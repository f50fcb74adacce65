/*
 * Pins down what keys are called and when they read as down, held or up. The KeyCodeNames tests
 * need no runtime: they tie enumerator, number and name together in both directions, including the
 * pad buttons and aliases. The Keys tests change a scripted device, call Step to have it sampled,
 * and then read Input as a game would. A change is invisible until that Step, and the down and up
 * answers last a single frame, so the number of steps between two reads is part of what each test
 * checks.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "InputTest.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// ---- the name table

struct NamedKey {
  // The number and the name are written out by hand beside the enumerator, so a change to either
  // in the engine fails here instead of being followed silently.
  KeyCode key;
  int value;
  const char* name;
};

// The numbers are the reference engine's; saved settings and key names in content rely on them.
const NamedKey kNamedKeys[] = {
    {KeyCode::None, 0, "None"},
    {KeyCode::Backspace, 8, "Backspace"},
    {KeyCode::Tab, 9, "Tab"},
    {KeyCode::Return, 13, "Return"},
    {KeyCode::Escape, 27, "Escape"},
    {KeyCode::Space, 32, "Space"},
    {KeyCode::Alpha0, 48, "Alpha0"},
    {KeyCode::Alpha9, 57, "Alpha9"},
    {KeyCode::A, 97, "A"},
    {KeyCode::C, 99, "C"},
    {KeyCode::Z, 122, "Z"},
    {KeyCode::Delete, 127, "Delete"},
    {KeyCode::Keypad0, 256, "Keypad0"},
    {KeyCode::KeypadEnter, 271, "KeypadEnter"},
    {KeyCode::UpArrow, 273, "UpArrow"},
    {KeyCode::DownArrow, 274, "DownArrow"},
    {KeyCode::RightArrow, 275, "RightArrow"},
    {KeyCode::LeftArrow, 276, "LeftArrow"},
    {KeyCode::Insert, 277, "Insert"},
    {KeyCode::PageDown, 281, "PageDown"},
    {KeyCode::F1, 282, "F1"},
    {KeyCode::F15, 296, "F15"},
    {KeyCode::RightShift, 303, "RightShift"},
    {KeyCode::LeftShift, 304, "LeftShift"},
    {KeyCode::RightControl, 305, "RightControl"},
    {KeyCode::LeftControl, 306, "LeftControl"},
    {KeyCode::RightAlt, 307, "RightAlt"},
    {KeyCode::LeftAlt, 308, "LeftAlt"},
    {KeyCode::LeftCommand, 310, "LeftCommand"},
    {KeyCode::Mouse0, 323, "Mouse0"},
    {KeyCode::Mouse6, 329, "Mouse6"},
    {KeyCode::JoystickButton0, 330, "JoystickButton0"},
    {KeyCode::JoystickButton19, 349, "JoystickButton19"},
    {KeyCode::Joystick1Button0, 350, "Joystick1Button0"},
    {KeyCode::Joystick1Button19, 369, "Joystick1Button19"},
    {KeyCode::Joystick2Button0, 370, "Joystick2Button0"},
    {KeyCode::Joystick4Button7, 417, "Joystick4Button7"},
    {KeyCode::Joystick8Button19, 509, "Joystick8Button19"},
};

TEST(KeyCodeNames, KnownKeysHaveTheirNumbersAndNames) {
  for (const NamedKey& k : kNamedKeys) {
    SCOPED_TRACE(k.name);
    // Pad codes advance by 20 for each pad from 350: Joystick4Button7 is 350 + 3 * 20 + 7 = 417,
    // and Joystick8Button19 is 350 + 7 * 20 + 19 = 509.
    EXPECT_EQ(static_cast<int>(k.key), k.value);
    EXPECT_EQ(KeyCodeName(k.key), k.name);
    EXPECT_EQ(KeyCodeFromName(k.name), k.key);
  }
}

TEST(KeyCodeNames, EveryPadButtonNameMatchesItsEnumerator) {
  // The pad names are generated; hold them against the enumerators game code spells.
  EXPECT_EQ(JoystickButton(1, 0), KeyCode::Joystick1Button0);
  // Pads count from 1 and buttons from 0, so this is 350 + 2 * 20 + 12 = 402.
  EXPECT_EQ(JoystickButton(3, 12), KeyCode::Joystick3Button12);
  EXPECT_EQ(JoystickButton(6, 1), KeyCode::Joystick6Button1);
  EXPECT_EQ(JoystickButton(8, 19), KeyCode::Joystick8Button19);
  std::set<KeyCode> seen;
  for (int pad = 1; pad <= kJoystickCount; ++pad) {
    for (int b = 0; b < kJoystickButtonCount; ++b) {
      // The name is put together here rather than taken from the engine, so both lookups are held
      // against an independent spelling.
      const std::string name = fmt::format("Joystick{}Button{}", pad, b);
      EXPECT_EQ(KeyCodeFromName(name), JoystickButton(pad, b)) << name;
      EXPECT_EQ(KeyCodeName(JoystickButton(pad, b)), name);
      seen.insert(JoystickButton(pad, b));
    }
  }
  // Eight pads with twenty buttons each. A smaller set would mean that two pad and button pairs
  // share a code.
  EXPECT_EQ(seen.size(), 160u);
}

TEST(KeyCodeNames, EveryNameInTheTableLeadsBackToItsNumber) {
  const EnumInfo& info = EnumInfoFor<KeyCode>();
  EXPECT_EQ(info.name, "KeyCode");
  std::set<std::string> names;
  for (const auto& [name, value] : info.members) {
    // insert reports false in second when the name was already there, which catches a member
    // listed twice.
    EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
    EXPECT_EQ(KeyCodeFromName(name), static_cast<KeyCode>(value)) << name;
    // Aliases share a number; the number's own name must still lead back to it.
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(static_cast<KeyCode>(value))),
              static_cast<KeyCode>(value));
  }
  EXPECT_EQ(info.ValueOf("Space"), 32) << "scene files name keys through this table";
}

TEST(KeyCodeNames, AliasesShareANumberAndTheFirstNameWins) {
  EXPECT_EQ(KeyCodeFromName("LeftApple"), KeyCode::LeftCommand);
  EXPECT_EQ(KeyCodeFromName("RightApple"), KeyCode::RightCommand);
  // Printing cannot tell aliases apart, so a key read as "LeftApple" is written back as
  // "LeftCommand".
  EXPECT_EQ(KeyCodeName(KeyCode::LeftApple), "LeftCommand");
}

// Lookup neither trims nor folds case. The list also holds names one past a range, such as
// Joystick1Button20, Mouse7 and F16, and pads 0 and 9 on either side of the valid 1 to 8.
TEST(KeyCodeNames, OnlyExactMemberNamesAreKeys) {
  for (const char* name : {"escape", "ESCAPE", " Escape", "Escape ", "", "a", "Joystick9Button0",
                           "Joystick1Button20", "Joystick0Button0", "Mouse7", "F16", "space"}) {
    // An unknown name gives nullopt and not KeyCode::None, which has the valid name "None".
    EXPECT_EQ(KeyCodeFromName(name), std::nullopt) << '"' << name << '"';
  }
  // 200 lies in the gap between Delete at 127 and Keypad0 at 256. The empty name is what PrintTo
  // in InputTest.h looks for before it prints the bare number.
  EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(200)), "");
}

// ---- edges across frames

class Keys : public test::InputTest {
 protected:
  // GetKey, GetKeyDown, GetKeyUp of one key, as a game sees them this frame.
  std::string Seen(KeyCode key) {
    // Each word carries its own trailing space, so expected strings such as "held down " end in
    // one, and an idle key gives an empty string.
    return fmt::format("{}{}{}", Input::GetKey(key) ? "held " : "",
                       Input::GetKeyDown(key) ? "down " : "", Input::GetKeyUp(key) ? "up " : "");
  }
};

TEST_F(Keys, APressReadsDownOnceThenHeldThenUpOnce) {
  std::vector<std::string> seen;
  Step();
  seen.push_back(Seen(KeyCode::C));
  scripted.PressKey(KeyCode::C);
  Step();
  seen.push_back(Seen(KeyCode::C));
  // Reads only the last of three frames, by which time the down answer must be gone and only held
  // left.
  Step(3);
  seen.push_back(Seen(KeyCode::C));
  scripted.ReleaseKey(KeyCode::C);
  Step();
  seen.push_back(Seen(KeyCode::C));
  Step();
  seen.push_back(Seen(KeyCode::C));
  EXPECT_EQ(seen, (std::vector<std::string>{"", "held down ", "held ", "up ", ""}));
}

TEST_F(Keys, KeysGoingDownInTheSameFrameAllReadDown) {
  // Control goes down a frame early so that its down answer has passed when C and R arrive, as in
  // a key chord.
  scripted.PressKey(KeyCode::LeftControl);
  Step();
  scripted.PressKey(KeyCode::C);
  scripted.PressKey(KeyCode::R);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftControl)) << "held since the frame before";
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));

  scripted.ReleaseKey(KeyCode::C);
  scripted.ReleaseKey(KeyCode::R);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));
}

TEST_F(Keys, ATapIsDownForOneFrameAndUpInTheNext) {
  // Press and release come from one call, yet the key must still read as held for a whole frame,
  // or a sample taken once a frame could miss the tap.
  scripted.TapKey(KeyCode::Space);
  scripted.TapKey(KeyCode::Mouse1);
  Step();
  EXPECT_EQ(Seen(KeyCode::Space), "held down ");
  // Mouse1 was tapped as a key and is read as a button; both ways reach the same state.
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  Step();
  EXPECT_EQ(Seen(KeyCode::Space), "up ");
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  Step();
  EXPECT_EQ(Seen(KeyCode::Space), "");
}

// Reads the same key from two hooks of one frame.
class KeyWatcher : public Component {
  BM_COMPONENT(KeyWatcher, Component)
 public:
  void Update() override { inUpdate.push_back(Input::GetKeyDown(KeyCode::Escape)); }
  void LateUpdate() override { inLateUpdate.push_back(Input::GetKeyDown(KeyCode::Escape)); }
  std::vector<bool> inUpdate;
  std::vector<bool> inLateUpdate;
};
// BM_COMPONENT declares this, so it needs a definition even though no field is registered.
void KeyWatcher::Reflect(TypeBuilder<KeyWatcher>&) {}

TEST_F(Keys, EveryHookOfTheFrameSeesTheSameDown) {
  auto* watcher = GameObject::Create("watcher")->AddComponent<KeyWatcher>();
  Step();
  scripted.PressKey(KeyCode::Escape);
  Step(2);
  // Three frames ran: one before the press, the one that sees it, and one with the key still held.
  EXPECT_EQ(watcher->inUpdate, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(watcher->inLateUpdate, watcher->inUpdate) << "reading a key must not use it up";
}

TEST_F(Keys, NothingHappensUntilTheNextFrameSamples) {
  scripted.PressKey(KeyCode::A);
  // The device has changed but no frame has sampled it, so Input still answers from the old state.
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  Step();
  scripted.ReleaseKey(KeyCode::A);
  EXPECT_TRUE(Input::GetKey(KeyCode::A)) << "a frame's answers hold until the next frame";
}

TEST_F(Keys, TypedTextLastsOneFrame) {
  scripted.TypeText("h");
  // Text typed before one sample is joined in call order. This letter takes two bytes in UTF-8,
  // and both must arrive together.
  scripted.TypeText("\xC3\xA9");  // é
  Step();
  EXPECT_EQ(Input::inputString(), "h\xC3\xA9");
  Step();
  EXPECT_EQ(Input::inputString(), "");
}

// ---- keys by name, pads and mouse buttons as keys

struct ByName {
  const char* what;
  KeyCode pressed;
  const char* name;
  bool held;
};

const ByName kByName[] = {
    {"a letter", KeyCode::C, "C", true},
    {"another letter", KeyCode::C, "R", false},
    {"escape", KeyCode::Escape, "Escape", true},
    {"pad 1 button 0", KeyCode::Joystick1Button0, "Joystick1Button0", true},
    {"pad 1 button 0 is any pad's button 0", KeyCode::Joystick1Button0, "JoystickButton0", true},
    {"pad 1 button 0 is not pad 2's", KeyCode::Joystick1Button0, "Joystick2Button0", false},
    {"pad 1 button 0 is not button 1", KeyCode::Joystick1Button0, "Joystick1Button1", false},
    {"pad 3 button 5 is any pad's button 5", KeyCode::Joystick3Button5, "JoystickButton5", true},
    {"pad 8's last button", KeyCode::Joystick8Button19, "Joystick8Button19", true},
    {"a pad button is no keyboard key", KeyCode::Joystick1Button0, "None", false},
    {"the primary mouse button", KeyCode::Mouse0, "Mouse0", true},
    {"the middle mouse button is not the primary", KeyCode::Mouse2, "Mouse0", false},
};

TEST_F(Keys, ReadByName) {
  for (const ByName& c : kByName) {
    SCOPED_TRACE(c.what);
    scripted.PressKey(c.pressed);
    Step();
    EXPECT_EQ(Input::GetKey(c.name), c.held);
    EXPECT_EQ(Input::GetKeyDown(c.name), c.held);
    // Releasing and stepping returns the key to idle before the next row. Several rows in sequence
    // press Joystick1Button0, and without this the later ones would see it held but never newly
    // down.
    scripted.ReleaseKey(c.pressed);
    Step();
    // A name that never read as held must not report a release either, so the same expectation
    // serves here.
    EXPECT_EQ(Input::GetKeyUp(c.name), c.held);
    EXPECT_FALSE(Input::GetKey(c.name));
  }
  // A valid name that is simply not pressed, "None" included, must not be logged as unknown.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(Keys, PadButtonsReachTheSameKeysByCode) {
  scripted.PressKey(KeyCode::Joystick2Button3);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Joystick2Button3));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::JoystickButton3));
  EXPECT_FALSE(Input::GetKey(KeyCode::Joystick1Button3));
  // The sampled state stores only the pad's own code. JoystickButton3 is absent from it, so the
  // any-pad answer above is worked out when the key is read.
  EXPECT_EQ(input().current().joystickButtons, std::set<KeyCode>{KeyCode::Joystick2Button3});
  EXPECT_TRUE(input().current().keys.empty()) << "pad buttons are not keyboard keys";
}

TEST_F(Keys, AnUnknownNameReadsFalseAndIsReportedOncePerName) {
  scripted.PressKey(KeyCode::Space);
  Step();
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_FALSE(Input::GetKey("Jump"));
    EXPECT_FALSE(Input::GetKeyDown("Jump"));
    // Space is held at this point, so a false answer shows that the lower-case name does not match
    // it.
    EXPECT_FALSE(Input::GetKeyUp("space"));
    Step();
  }
  // Three calls a frame over three frames leave two lines: GetKey and GetKeyDown share the record
  // of names already reported.
  EXPECT_EQ(log.Lines(LogLevel::Error),
            (std::vector<std::string>{"Input: there is no key named \"Jump\"",
                                      "Input: there is no key named \"space\""}));
}

TEST_F(Keys, AnyKeyCountsKeysMouseAndPadButtons) {
  Step();
  // A frame with nothing pressed comes first, so the answers below cannot come from a leftover
  // state.
  EXPECT_FALSE(Input::anyKey());
  EXPECT_FALSE(Input::anyKeyDown());

  struct Case {
    const char* what;
    KeyCode key;
  };
  // Each kind of key gets the same three frames: newly down, still held, released. Each round ends
  // idle, so anyKeyDown can fire again for the next kind.
  for (const Case& c : {Case{"key", KeyCode::Q}, Case{"mouse", KeyCode::Mouse0},
                        Case{"pad", KeyCode::Joystick4Button2}}) {
    SCOPED_TRACE(c.what);
    scripted.PressKey(c.key);
    Step();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_TRUE(Input::anyKeyDown());
    Step();
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown()) << "held, not newly down";
    scripted.ReleaseKey(c.key);
    Step();
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown()) << "going up is not a key going down";
  }
}

}  // namespace
}  // namespace engine
