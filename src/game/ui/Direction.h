#pragma once
// Which side of a pointer object faces the thing it points at (HoverOverObjects). The values
// are those that scene files store.

#include "engine/core/EnumInfo.h"

namespace game {

enum class Direction {
  Left = 0,
  Right = 1,
  Up = 2,
  Down = 3,
};
BM_ENUM(Direction, Left, Right, Up, Down)

}  // namespace game
