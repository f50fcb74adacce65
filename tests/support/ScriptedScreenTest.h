#pragma once
// A headless world whose screen (800x600) and pointer are scripted by the test. Header-only:
// the test programs that use it link the input module, the support library does not.

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "support/EngineTest.h"

namespace engine::test {

class ScriptedScreenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scripted.SetScreenSize(800, 600);
    runtime().GetSystem<InputSystem>().SetBackend(&scripted);
    Step();
  }
  void TearDown() override {
    runtime().GetSystem<InputSystem>().SetBackend(nullptr);
    EngineTest::TearDown();
  }

  ScriptedInput scripted;
};

}  // namespace engine::test
