/*
 * Builds a new Runtime on a manual clock for each test and drives it frame by frame, so that time
 * advances when a test steps it.
 */
#include "support/EngineTest.h"

#include <unistd.h>

#include <cmath>

namespace engine::test {

std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (prefix + "_" + std::to_string(::getpid()) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void EngineTest::SetUp() {
  Log::SetConsole(false);
  RuntimeSettings settings;
  auto clock = std::make_unique<ManualClock>();
  // Taken before ownership moves into the settings, because `clock` is null after the move.
  clock_ = clock.get();
  settings.clock = std::move(clock);
  settings.seed = 12345;
  settings.contentPath = BM_CONTENT_DIR;
  settings.generatedContentPath = BM_GENERATED_CONTENT_DIR;
  Configure(settings);
  runtime_ = std::make_unique<Runtime>(std::move(settings));
}

void EngineTest::TearDown() {
  runtime_.reset();
}

void EngineTest::Step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) {
    clock_->Advance(dt);
    runtime_->Frame();
  }
}

void EngineTest::StepSeconds(double seconds, double dt) {
  // Rounds because a quotient can land just under a whole number: 0.3 / 0.1 gives
  // 2.9999999999999996, which a plain cast would turn into 2 frames.
  Step(static_cast<int>(std::lround(seconds / dt)), dt);
}

}  // namespace engine::test
