#pragma once
// A headless world for tests: a Runtime with a manual clock, stepped frame by frame.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine::test {

// An empty folder for the running test, named prefix_<pid>_<test name> in the temporary folder,
// so that tests running side by side never share their saves.
std::filesystem::path FreshTestFolder(const std::string& prefix);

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
