/*
 * Follows mouse buttons, position, movement and scrolling from the scripted device through a Step
 * to Input. Buttons and position keep their value until the script changes them, while movement
 * and scroll belong to one frame and read zero in the next. Both feed named axes at a tenth of
 * their raw amount. Tests of edges or movement therefore step once to set a starting state and
 * again to see the change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "InputTest.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

class Mouse : public test::InputTest {
 protected:
  // Words keep their trailing space, and an idle button gives an empty string.
  std::string Seen(int button) {
    return fmt::format("{}{}{}", Input::GetMouseButton(button) ? "held " : "",
                       Input::GetMouseButtonDown(button) ? "down " : "",
                       Input::GetMouseButtonUp(button) ? "up " : "");
  }
};

TEST_F(Mouse, AClickReadsDownOnceThenHeldThenUpOnce) {
  std::vector<std::string> seen;
  scripted.SetMouseButton(0, true);
  Step();
  seen.push_back(Seen(0));
  Step();
  seen.push_back(Seen(0));
  scripted.SetMouseButton(0, false);
  Step();
  seen.push_back(Seen(0));
  Step();
  seen.push_back(Seen(0));
  EXPECT_EQ(seen, (std::vector<std::string>{"held down ", "held ", "up ", ""}));
}

TEST_F(Mouse, ButtonsAreIndependent) {
  // Button 0 goes down a frame ahead of the others, so one frame shows an old press beside two new
  // ones.
  scripted.SetMouseButton(0, true);
  Step();
  scripted.SetMouseButton(1, true);
  scripted.SetMouseButton(2, true);
  Step();
  EXPECT_EQ(Seen(0), "held ");
  EXPECT_EQ(Seen(1), "held down ");
  EXPECT_EQ(Seen(2), "held down ");
  scripted.SetMouseButton(1, false);
  Step();
  EXPECT_EQ(Seen(0), "held ");
  EXPECT_EQ(Seen(1), "up ");
  EXPECT_EQ(Seen(2), "held ");
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse2)) << "Mouse2 is the middle button";
}

TEST_F(Mouse, ButtonNumbersOutsideTheMouseReadFalse) {
  for (int b = 0; b < kMouseButtonCount; ++b) scripted.SetMouseButton(b, true);
  Step();
  EXPECT_TRUE(Input::GetMouseButton(6));
  // All real buttons are held, so a false answer cannot come from an idle one. An unchecked number
  // used as a shift count could let 32 land on button 0.
  for (int b : {-1, 7, 32, 1000}) {
    EXPECT_FALSE(Input::GetMouseButton(b)) << b;
    EXPECT_FALSE(Input::GetMouseButtonDown(b)) << b;
  }
}

TEST_F(Mouse, PositionIsInScreenPixelsWithZZeroAndStaysUntilMoved) {
  scripted.SetMouseButton(0, true);
  scripted.SetMousePosition({12.5f, 700.25f});
  Step();
  // Exact comparison works because 12.5 and 700.25 have exact float values.
  EXPECT_EQ(Input::mousePosition(), Vector3(12.5f, 700.25f, 0.0f));
  Step(3);
  EXPECT_EQ(Input::mousePosition(), Vector3(12.5f, 700.25f, 0.0f));
}

TEST_F(Mouse, MovementFeedsMouseXAndY) {
  scripted.SetMousePosition({100.0f, 100.0f});
  // Fixes the starting point, so the next frame's movement is measured from (100, 100) and not
  // from wherever the pointer began.
  Step();
  scripted.SetMousePosition({130.0f, 80.0f});
  Step();
  // The pointer moved by (30, -20), and a tenth of that is 3 and -2.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
  Step();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "no movement, no axis";
}

TEST_F(Mouse, ScrollLastsOneFrameAndFeedsTheScrollWheelAxis) {
  scripted.Scroll({0.0f, 1.0f});
  // Scrolls before one sample add up: two steps of 1 make 2, which reads as 0.2 on the axis.
  scripted.Scroll({0.0f, 1.0f});
  Step();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.0f, 2.0f));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  Step();
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero);
  EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
}

}  // namespace
}  // namespace engine
