#pragma once
// Replays made without a player: from a plan's states, or blank (every frame 1/60 s, nothing
// pressed), which a planned run plays for its clock while its input comes from the plan.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/ReplayHeader.h"

namespace levelcheck {

// The header of a plan's recording.
engine::ReplayHeader HeaderFor(const std::string& scene, std::uint64_t seed, int screenWidth,
                               int screenHeight);

// Writes the header and one line per state, each frame lasting the game's headless frame;
// replaces `file` whole or leaves it as it was. On failure returns false with the reason in
// *error (naming the file).
bool WriteReplay(const std::filesystem::path& file, const engine::ReplayHeader& header,
                 const std::vector<engine::InputState>& states, std::string* error);
// `frames` frames in which nothing changes.
bool WriteBlankReplay(const std::filesystem::path& file, const engine::ReplayHeader& header,
                      std::int64_t frames, std::string* error);

}  // namespace levelcheck
