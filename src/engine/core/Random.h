#pragma once
// Seeded randomness. One seed per run (printed in the log at start-up); at every scene load the
// generator restarts from that seed and the scene's name, so that a level plays the same
// however it was reached, and a run with the same seed and recorded input is the same run.

#include <cstdint>
#include <string_view>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class Random {
 public:
  // A whole number from minInclusive up to but not including maxExclusive; minInclusive when
  // the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A float from min to max, both ends included.
  static float Range(float minInclusive, float maxInclusive);
  // A float from 0 to 1, both ends included.
  static float value();
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();

  static void InitState(std::uint64_t seed);
  static void SetRunSeed(std::uint64_t seed);
  static std::uint64_t runSeed();
  static void ReseedForScene(std::string_view sceneName);
  // The next raw 32 bits.
  static std::uint32_t NextUInt();
};

}  // namespace engine
