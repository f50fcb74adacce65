#pragma once
// Splits a simple polygon (no self-crossings, either winding) into triangles by ear clipping.

#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

class Triangulator {
 public:
  // Indices into `points`, three per triangle; empty for fewer than three points or a polygon
  // without area. A crossing polygon gives triangles for as much of it as can be clipped.
  static std::vector<std::uint32_t> Triangulate(const std::vector<Vector2>& points);
};

}  // namespace engine
