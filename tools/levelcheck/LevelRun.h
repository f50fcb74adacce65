#pragma once
// One headless play of a level through the program itself, in this process: a replay with its
// own seed or another, or a plan's input on a replay's clock. It ends when the input does, or
// at the win; what the win counted is read from the level's controller as it wins.
//
// A run uses the program's static state, so runs in one process go one after the other.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace levelcheck {

class PlannedInput;

// How the results screen rates a value on its two thresholds (lower is better): 3 below the
// 3-star one, 2 below the 2-star one, else 1.
// The results screen also counts the food dropped between the win and its coming up.
int Stars(float value, int threeStar, int twoStar);

struct RunRequest {
  // Holds the scene, the seed, the screen and the frames' durations; its input unless `input`.
  std::filesystem::path replay;
  // Another seed than the replay's.
  std::optional<std::uint64_t> seed;
  // Planned input in place of the replay's; the run lasts its frames.
  PlannedInput* input = nullptr;
  // Off for a run whose input is to be recorded whole; else the run ends once the results
  // screen has rated the win.
  bool stopAtWin = true;
  // The program's default when empty.
  std::filesystem::path contentDir;
  // The run's saves and log; made fresh for it, left for the caller to remove.
  std::filesystem::path workDir;
  // Looks at the world after the last frame, before the quit path.
  std::function<void()> afterLastFrame;
};

struct RunResult {
  // False when the program refused the run (a broken replay, an unknown scene); `error` says
  // why in one line.
  bool ran = false;
  std::string error;
  std::string scene;
  bool won = false;
  // As the results screen counts and rates them, a second after the win: food dropped in
  // that second counts too. `seconds` is the level's time at the win.
  int burgers = 0;
  int apples = 0;
  float seconds = 0.0f;
  int foodStars = 0;
  int timeStars = 0;
  // Food counted at the win itself.
  int burgersAtWin = 0;
  int applesAtWin = 0;
  std::int64_t frames = 0;  // begun
  double wallSeconds = 0.0;
};

RunResult Play(const RunRequest& request);

}  // namespace levelcheck
