// Touches, pads and axes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "InputTest.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

class Devices : public test::InputTest {};

TEST_F(Devices, TouchesAreReportedAsTheDeviceGivesThem) {
  const std::vector<Touch> fingers = {
      {0, {10, 20}, {0, 0}, TouchPhase::Began, 1},
      {3, {300.5f, 40}, {-2, 1.5f}, TouchPhase::Moved, 2},
  };
  scripted.SetTouches(fingers);
  Step();
  EXPECT_EQ(Input::touchCount(), 2);
  // Finger ids here are 0 and 3, so index 1 finding the second entry shows that GetTouch counts
  // list positions, not finger ids.
  EXPECT_EQ(Input::GetTouch(1), fingers[1]);
  EXPECT_EQ(Input::touches(), fingers);

  scripted.SetTouches({});
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::touches().empty());
}

TEST_F(Devices, ATouchOutsideTheListIsADefaultTouchAndAnError) {
  scripted.SetTouches({{7, {1, 1}, {0, 0}, TouchPhase::Stationary, 1}});
  Step();
  EXPECT_EQ(Input::GetTouch(1), Touch{});
  EXPECT_EQ(Input::GetTouch(-1), Touch{});
  // The whole list is compared, which fixes one error for each bad call, in call order, with both
  // the index and the count in the text.
  EXPECT_EQ(log.Lines(LogLevel::Error),
            (std::vector<std::string>{"Input.GetTouch(1): no such touch (touchCount is 1)",
                                      "Input.GetTouch(-1): no such touch (touchCount is 1)"}));
}

TEST_F(Devices, AnUnpluggedPadLeavesAnEmptyNameInItsSlot) {
  scripted.SetJoystickNames({"Pad A", "Pad B"});
  Step();
  EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"Pad A", "Pad B"}));
  // The empty name has to stay in the list. Dropping it would slide "Pad B" from index 1 to index
  // 0.
  scripted.SetJoystickNames({"", "Pad B"});
  Step();
  EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"", "Pad B"}));
}

// ---- axes

struct AxisCase {
  // One device state and the raw axis values it must produce. The keys and axes are copied into an
  // InputState unchanged.
  const char* what;
  std::vector<KeyCode> keys;
  std::map<std::string, float> axes;
  float horizontal;
  float vertical;
};

// Opposite keys cancel to 0, and two keys for one direction still give 1, not 2. Between sources
// the value farthest from zero wins in these rows: -0.6 over 0.3, 1 over -0.8, -1 over 0.25. A
// stick at 0.1 counts as resting while one at 0.3 does not, so the dead zone ends somewhere
// between.
const AxisCase kAxisCases[] = {
    {"nothing", {}, {}, 0, 0},
    {"right arrow", {KeyCode::RightArrow}, {}, 1, 0},
    {"A and S", {KeyCode::A, KeyCode::S}, {}, -1, -1},
    {"both sides cancel", {KeyCode::LeftArrow, KeyCode::D}, {}, 0, 0},
    {"W and up arrow", {KeyCode::W, KeyCode::UpArrow}, {}, 0, 1},
    {"a stick", {}, {{"Joystick1 X", 0.5f}, {"Joystick1 Y", -0.75f}}, 0.5f, -0.75f},
    {"a stick in its dead zone", {}, {{"Joystick1 X", 0.1f}}, 0, 0},
    {"the second pad's stick", {}, {{"Joystick2 X", -0.4f}}, -0.4f, 0},
    {"the stick farthest from zero", {}, {{"Joystick1 X", 0.3f}, {"Joystick2 X", -0.6f}}, -0.6f, 0},
    {"a key beats a stick", {KeyCode::RightArrow}, {{"Joystick1 X", -0.8f}}, 1, 0},
    {"a reported value", {}, {{"Horizontal", 0.25f}}, 0.25f, 0},
    {"a key beats a smaller reported value", {KeyCode::LeftArrow}, {{"Horizontal", 0.25f}}, -1, 0},
};

TEST_F(Devices, HorizontalAndVerticalCombineKeysSticksAndReportedValues) {
  for (const AxisCase& c : kAxisCases) {
    SCOPED_TRACE(c.what);
    // A new state for each row keeps keys and axes of the row before from leaking in.
    InputState s;
    s.keys.insert(c.keys.begin(), c.keys.end());
    s.axes.insert(c.axes.begin(), c.axes.end());
    scripted.SetState(s);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
    // A row with keys leaves a keyboard share of at most 0.06 after its single step, and the next
    // step without keys takes it back to 0, so the following stick rows read exact values.
    if (c.keys.empty()) {
      // Only the keyboard's share eases in.
      EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
      EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
    }
  }
}

TEST_F(Devices, StickAxesReadAsReportedEvenInsideTheDeadZone) {
  scripted.SetAxis("Joystick1 X", 0.1f);
  scripted.SetAxis("Joystick4 Y", -1.0f);
  Step();
  // The same 0.1 gives 0 through "Horizontal" in the table above; the dead zone applies to the
  // combined axis, not to the stick's own.
  EXPECT_EQ(Input::GetAxis("Joystick1 X"), 0.1f);
  EXPECT_EQ(Input::GetAxisRaw("Joystick4 Y"), -1.0f);
  EXPECT_EQ(Input::GetAxis("Joystick3 Y"), 0.0f) << "a known axis nobody reports reads 0";
  scripted.ClearAxis("Joystick1 X");
  Step();
  EXPECT_EQ(Input::GetAxis("Joystick1 X"), 0.0f);
  // Silent axes with known names must not be logged, whether never reported or cleared.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(Devices, TheKeyboardShareEasesInAndOutAndSnapsWhenReversed) {
  // Three units a second each way, at 50 frames a second: 0.06 a frame.
  scripted.PressKey(KeyCode::RightArrow);
  Step();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.06f, 1e-6f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  // Ten frames have now passed, and 10 * 0.06 is 0.6.
  Step(9);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.6f, 1e-5f);
  // Twenty frames would add up to 1.2 without the limit at the key's value.
  Step(10);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "never past the key's value";

  scripted.ReleaseKey(KeyCode::RightArrow);
  // Easing out takes 5 * 0.06 = 0.3 off the full 1, while the raw value drops to 0 at once.
  Step(5);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);

  scripted.PressKey(KeyCode::LeftArrow);
  // The share still stands at 0.7. Easing on from there would give 0.64; dropping to 0 first gives
  // -0.06.
  Step();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.06f, 1e-6f) << "reversing starts from rest";
}

TEST_F(Devices, ABackendMayReportAxesOfItsOwn) {
  scripted.SetAxis("Throttle", 0.8f);
  Step();
  // Reporting a value is enough to make a name known, unlike "Fire1" in the next test, which
  // nobody reports.
  EXPECT_EQ(Input::GetAxis("Throttle"), 0.8f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(Devices, AnUnknownAxisReadsZeroAndIsReportedOncePerName) {
  Step();
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(Input::GetAxis("Fire1"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Fire1"), 0.0f);
    EXPECT_EQ(Input::GetAxis("horizontal"), 0.0f);
    Step();
  }
  // Nine reads leave two lines. GetAxis and GetAxisRaw share the record of names already reported,
  // and "horizontal" is a name of its own because case counts.
  EXPECT_EQ(log.Lines(LogLevel::Error),
            (std::vector<std::string>{"Input: there is no axis named \"Fire1\"",
                                      "Input: there is no axis named \"horizontal\""}));
}

}  // namespace
}  // namespace engine
