#pragma once
// Engine-internal: cuts a simple polygon into pieces that Box2D accepts as polygon shapes
// (convex, at most b2_maxPolygonVertices corners, no corners closer than b2_linearSlop).

#include <string>
#include <vector>

#include <box2d/b2_math.h>

namespace engine::detail {

// Convex outlines are kept whole or fanned into convex pieces; other outlines are cut into
// triangles by ear clipping. False, with `error` saying why, when the outline has no area or
// cannot be cut (it crosses itself).
bool SplitIntoConvexPieces(std::vector<b2Vec2> outline, std::vector<std::vector<b2Vec2>>& pieces,
                           std::string& error);

}  // namespace engine::detail
