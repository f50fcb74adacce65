#pragma once
// Insets from the four edges of a rectangle, in the rectangle's units: a layout group's padding.

#include "engine/core/Reflection.h"

namespace engine {

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;

  constexpr int horizontal() const { return left + right; }
  constexpr int vertical() const { return top + bottom; }

  friend constexpr bool operator==(const RectOffset&, const RectOffset&) = default;

  static void Reflect(RecordBuilder<RectOffset>& r) {
    r.Name("RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
  }
};

}  // namespace engine
