#pragma once
// The clocks that game code reads. All of them derive from the frame loop's Clock.
//
// Inside FixedUpdate and physics callbacks, time() and timeSinceLevelLoad() give the time of
// the fixed step and deltaTime() gives fixedDeltaTime(), as game code written for a fixed
// step expects.

#include <cstdint>

namespace engine {

class Time {
 public:
  // The game clock: engine time at the start of the current frame (or fixed step), seconds
  // since the application started.
  static float time();
  static double timeAsDouble();
  // Seconds since the last scene was loaded as the only scene.
  static float timeSinceLevelLoad();
  // Real seconds since start-up: the clock's reading at the start of the current frame,
  // unclamped. Read once per frame so that a replay reproduces it.
  static float realtimeSinceStartup();
  // Duration of the current frame, clamped to maximumDeltaTime().
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float fixedTime();
  static float maximumDeltaTime();
  static std::int64_t frameCount();
  static bool inFixedTimeStep();

  static constexpr double kFixedDeltaTime = 0.02;
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;
};

}  // namespace engine
