#pragma once
// Builds the triangles of a wide line through points in the xy plane, for LineRenderer and
// TrailRenderer: each point has its own width, colour and texture coordinate along the line;
// corners are mitred (a sharp corner's mitre is cut at four times the half width).

#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Vector3.h"

namespace engine {

class DrawList;

// How a line's texture runs along it. Values as in the reference engine.
enum class LineTextureMode {
  Stretch = 0,  // once over the whole line
  Tile = 1      // once per world unit of length (set the rate with the texture's scale)
};
BM_ENUM(LineTextureMode, Stretch, Tile)

struct StripPoint {
  Vector3 position;
  float width = 1.0f;
  Color color = Color::white;
  float u = 0.0f;
};

class LineStrip {
 public:
  // Appends to the list's current step. `loop` joins the last point back to the first, where
  // the texture coordinate is `closingU`.
  static void Append(DrawList& list, const std::vector<StripPoint>& points, bool loop,
                     float closingU = 1.0f);
  // Grows `box` to hold everything Append would add for the points: a mitred corner reaches
  // past half the width, up to the mitre limit.
  static void Encapsulate(Bounds& box, const std::vector<StripPoint>& points, bool loop);
  // Sets each point's u: distance along the line divided by the whole length (Stretch), or the
  // distance itself (Tile). With `loop`, the closing segment counts. Returns the u at the end
  // of the closing segment.
  static float SetTextureCoordinates(std::vector<StripPoint>& points, LineTextureMode mode,
                                     bool loop);
};

}  // namespace engine
