#pragma once
// A headless world whose input comes from a script: set what the devices do, step a frame,
// read Input as game code would.

#include <ostream>
#include <string_view>

#include "engine/core/Vector3.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ReplayCodec.h"
#include "engine/input/ScriptedInput.h"
#include "support/EngineTest.h"

namespace engine {

// gtest finds these by argument-dependent lookup, so failures show names and values rather
// than bytes.
[[maybe_unused]] inline void PrintTo(KeyCode key, std::ostream* os) {
  const std::string_view name = KeyCodeName(key);
  if (name.empty())
    *os << "KeyCode(" << static_cast<int>(key) << ")";
  else
    *os << name;
}
[[maybe_unused]] inline void PrintTo(const Vector2& v, std::ostream* os) {
  *os << v.ToString();
}
[[maybe_unused]] inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << v.ToString();
}
[[maybe_unused]] inline void PrintTo(const Touch& t, std::ostream* os) {
  *os << "Touch{" << t.fingerId << ", " << t.position.ToString() << ", "
      << t.deltaPosition.ToString() << ", " << EnumName(t.phase) << ", " << t.tapCount << "}";
}
// What differs from a default state, in the recording's own words.
[[maybe_unused]] inline void PrintTo(const InputState& s, std::ostream* os) {
  *os << detail::ReplayCodec::EncodeFrame(0.0, InputState{}, s)
      << (s.cursorVisible ? "" : " cursor hidden");
}

namespace test {

class InputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    input().SetBackend(&scripted);
  }

  InputSystem& input() { return runtime().GetSystem<InputSystem>(); }

  ScriptedInput scripted;
};

}  // namespace test
}  // namespace engine
