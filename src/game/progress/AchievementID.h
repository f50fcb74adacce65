#pragma once
// The twelve achievements; each member's name is its API name on the store platform.

#include "engine/core/EnumInfo.h"

namespace game {

enum class AchievementID {
  VEGETARIAN = 0,
  HAPPY_VEGGIE = 1,
  VEGAN = 2,
  FINALLY_YOU_BUILT_THIS_WALL = 3,
  ROCKETMAN = 4,
  FAST_FATTY = 5,
  MISS_ILE = 6,
  HAT_LOSE = 7,
  I_AM_VERY_RICH = 8,
  FAKE_NEWS = 9,
  NERVOUS_COVFEFE = 10,
  GLITCHINATOR = 11,
};
BM_ENUM(AchievementID, VEGETARIAN, HAPPY_VEGGIE, VEGAN, FINALLY_YOU_BUILT_THIS_WALL, ROCKETMAN,
        FAST_FATTY, MISS_ILE, HAT_LOSE, I_AM_VERY_RICH, FAKE_NEWS, NERVOUS_COVFEFE, GLITCHINATOR)

inline constexpr int kAchievementCount = 12;

}  // namespace game
