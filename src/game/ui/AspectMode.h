#pragma once
// Which of a bubble's two sizes drives the other (BubbleChildLayout). The values are those that
// scene files store.

#include "engine/core/EnumInfo.h"

namespace game {

enum class AspectMode {
  None = 0,
  WidthControlsHeight = 1,
  HeightControlsWidth = 2,
};
BM_ENUM(AspectMode, None, WidthControlsHeight, HeightControlsWidth)

}  // namespace game
