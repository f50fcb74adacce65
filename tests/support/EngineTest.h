#pragma once
// A headless world for tests: a Runtime with a manual clock, stepped frame by frame.

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Settings a derived fixture may change before the runtime starts.
  virtual void Configure(RuntimeSettings& settings) { (void)settings; }

  // Advances the clock by `dt` and runs one frame, `frames` times.
  void Step(int frames = 1, double dt = 0.02);
  // Frames of `dt` until `seconds` have passed.
  void StepSeconds(double seconds, double dt = 0.02);

  Runtime& runtime() { return *runtime_; }
  ManualClock& clock() { return *clock_; }

  LogCapture log;

 private:
  std::unique_ptr<Runtime> runtime_;
  ManualClock* clock_ = nullptr;
};

}  // namespace engine::test
