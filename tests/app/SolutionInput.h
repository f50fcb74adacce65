#pragma once
// A recorded solution's input, frame by frame, for tests that play it inside a longer run than
// the one it was recorded in (the road from the main menu, the campaign played level by level).

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/ReplayCodec.h"
#include "engine/input/ReplayHeader.h"

namespace app::test {

// The input frames of a recording after its header, as the states they leave on the screen
// the recording was made on.
inline std::vector<engine::InputState> SolutionStates(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  const engine::ReplayHeader header = engine::detail::ReplayCodec::DecodeHeader(line);
  std::vector<engine::InputState> states;
  engine::InputState state = header.InitialState();
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    engine::detail::ReplayCodec::DecodeFrame(line).ApplyTo(state);
    states.push_back(state);
  }
  return states;
}

}  // namespace app::test
