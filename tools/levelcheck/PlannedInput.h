#pragma once
// The input of a plan, played into a running level: each frame's state is made when the frame
// samples it, so that a world position is put on the screen through the main camera as it
// stands then. The states it hands out are kept; written as a replay they play the same run
// again, because they are what a replay of them would hand out.
//
// Owned by the caller; hand it to InputSystem::SetBackend() and keep it alive while the
// InputSystem may sample it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputBackend.h"
#include "engine/input/InputState.h"
#include "levelcheck/Plan.h"

namespace levelcheck {

class PlannedInput final : public engine::InputBackend {
 public:
  // `initial` is the state before the first frame (the recording's screen and machine).
  PlannedInput(const Plan& plan, const engine::InputState& initial);

  // Leaves out every hold or tap that would begin over one of the game's UI controls (its reset
  // and menu buttons): aimless play drops food on the level, it does not leave it.
  void KeepOffControls() { keepOffControls_ = true; }
  int holdsLeftOut() const { return holdsLeftOut_; }

  void Attach(engine::InputState& state) override;
  void Sample(engine::InputState& state) override;

  // One state per frame sampled so far.
  const std::vector<engine::InputState>& states() const { return states_; }
  std::int64_t frameCount() const { return static_cast<std::int64_t>(frames_.size()); }
  // Set when a world position had no camera to be placed with; the first such frame says so.
  const std::string& error() const { return error_; }

 private:
  std::vector<FrameIntent> frames_;
  bool screenPositions_;
  bool keepOffControls_ = false;
  std::uint32_t lastIntended_ = 0;
  std::uint32_t leftOut_ = 0;  // buttons whose current hold is left out
  int holdsLeftOut_ = 0;
  engine::InputState state_;
  std::vector<engine::InputState> states_;
  std::string error_;
};

}  // namespace levelcheck
