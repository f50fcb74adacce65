#pragma once
// A plan: a level's solution written as text by a designer who cannot play with a mouse, kept
// beside the recording it becomes (content/solutions/<scene>.plan). blubbermere-plan turns it
// into a replay; the level checker plays that.
//
//   scene: lvl4              # default: the file's name without .plan
//   seed: 1                  # the run the plan is made for (default 1)
//   screen: [1280, 720]      # the recording's screen in pixels (the default)
//   positions: world         # world units through the level's camera (default), or screen
//                            # pixels with the origin at the bottom-left corner
//   length: 40               # seconds of input (default: 10 s after the last step ends)
//   steps:
//     - {at: 0.5, hold: burger, pos: [-2, 3], for: 6, to: [8, 3]}  # held, gliding along
//     - {at: 7, tap: apple, pos: [4, -1]}                          # one apple
//     - {at: 9, pos: [0, 2]}                                       # the pointer alone
//     - {at: 9.5, hold: burger, for: 2}                            # held where it stands
//     - {at: 12, keys: [C, R]}                                     # pressed together
//
// Times are seconds from the run's first frame, rounded to the game's headless frame (1/60 s).
// Between steps the pointer stays where the last step left it; in world positions it keeps to
// that world point, however the camera moves. A burger is the primary button, an apple the
// secondary. Steps come in the order of their times; a button is not held twice at once and
// a glide is not moved by another step.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/KeyCode.h"

namespace levelcheck {

// The game's own headless frame.
inline constexpr double kFrameSeconds = 1.0 / 60.0;
// Plans, recordings and aimless runs are at most this long.
inline constexpr double kMaxSeconds = 3600.0;

enum class Food { None, Burger, Apple };

struct PlanStep {
  int line = 0;     // in the plan file, for messages
  double at = 0.0;  // seconds
  std::optional<engine::Vector2> pos;
  std::optional<engine::Vector2> to;  // with `seconds`: glides from pos to here
  Food hold = Food::None;             // with `seconds`
  Food tap = Food::None;
  double seconds = 0.0;  // the step's "for"
  std::vector<engine::KeyCode> keys;
};

struct Plan {
  std::string scene;
  std::uint64_t seed = 1;
  int screenWidth = 1280;
  int screenHeight = 720;
  bool screenPositions = false;
  double length = 0.0;  // 0: 10 s after the last step ends
  std::vector<PlanStep> steps;
};

// `name` is what messages begin with ("content/solutions/lvl4.plan"). On any fault returns
// nullopt and sets *error to one line, "NAME:LINE: what is wrong".
std::optional<Plan> ParsePlan(std::string_view text, const std::string& name, std::string* error);
// Reads the file; the scene defaults to the file's stem.
std::optional<Plan> LoadPlan(const std::filesystem::path& file, std::string* error);

// The frame in which something at `seconds` happens.
std::int64_t FrameAt(double seconds);
// Frames of input the plan's replay holds.
std::int64_t FrameCount(const Plan& plan);

// What the player does in one frame; the pointer in the plan's positions.
struct FrameIntent {
  std::uint32_t buttons = 0;  // bit 0 burger, bit 1 apple
  std::set<engine::KeyCode> keys;
  std::optional<engine::Vector2> pointer;  // unset until a step places it
};
// One intent per frame of FrameCount(plan).
std::vector<FrameIntent> PlanFrames(const Plan& plan);

// Aimless play: food dropped at random places of the screen, a burger more often than an
// apple, held a moment each, with pauses between, for `seconds`. The same botSeed gives the
// same play on every machine.
Plan AimlessPlan(const std::string& scene, std::uint64_t gameSeed, std::uint64_t botSeed,
                 int screenWidth, int screenHeight, double seconds);

}  // namespace levelcheck
