#pragma once
// The first line of a recording: what a replay needs before its first frame. The program
// seeds the run with `seed` and opens `scene`; the input starts from InitialState().

#include <cstdint>
#include <string>

#include "engine/input/InputState.h"

namespace engine {

struct ReplayHeader {
  static constexpr int kVersion = 1;  // the file's "blubbermere-replay" value

  std::uint64_t seed = 0;
  std::string scene;
  int screenWidth = InputState{}.screenWidth;
  int screenHeight = InputState{}.screenHeight;
  DeviceType device = Device::kBuildDeviceType;
  RuntimePlatform platform = Device::kBuildPlatform;

  // The state before the first frame: nothing held, the header's screen and machine. Every
  // recorded frame says what changed from the one before, starting from this.
  InputState InitialState() const {
    InputState s;
    s.screenWidth = screenWidth;
    s.screenHeight = screenHeight;
    s.deviceType = device;
    s.platform = platform;
    return s;
  }

  friend bool operator==(const ReplayHeader&, const ReplayHeader&) = default;
};

}  // namespace engine
