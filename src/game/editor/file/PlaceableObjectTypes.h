#pragma once
// The kinds of placeable objects of a custom level. The values and the member names are those
// of the level files ("Name" holds the member name), so neither may change.

#include "engine/core/EnumInfo.h"

namespace game {

enum class PlaceableObjectTypes : int {
  Ship = 0,
  GoalStatic = 1,
  GoalMovable = 2,
  DangerMovable = 3,
  DangerStatic = 4,
  SpawnerNeutral = 5,
  Pier1by1 = 6,
  Pier1by4 = 7,
  Pier1by2 = 8,
  TeleportIn = 9,
  TeleportOut = 10,
};
BM_ENUM(PlaceableObjectTypes, Ship, GoalStatic, GoalMovable, DangerMovable, DangerStatic,
        SpawnerNeutral, Pier1by1, Pier1by4, Pier1by2, TeleportIn, TeleportOut)

}  // namespace game
