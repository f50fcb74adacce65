/*
 * Turns an outline into convex pieces with few enough corners for Box2D polygon shapes. The
 * outline is cleaned of useless corners, checked for area and put in counterclockwise order,
 * because the convexity and ear tests read a positive cross product as a left turn. A convex
 * outline is fanned from its first corner; others go through ear clipping. On failure pieces is
 * left empty and error holds the reason.
 */
#include "engine/physics/ConvexPieces.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_common.h>
#include <box2d/b2_settings.h>

namespace engine::detail {
namespace {

float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
  return b2Cross(a - o, b - o);
}

// Drops corners that Box2D would merge and corners on a straight line (or on a spike going
// back on itself), which add nothing and break the convexity tests.
void Clean(std::vector<b2Vec2>& points) {
  bool changed = true;
  while (changed && points.size() >= 3) {
    changed = false;
    for (std::size_t i = 0; i < points.size() && points.size() >= 3; ++i) {
      const std::size_t n = points.size();
      const b2Vec2& prev = points[(i + n - 1) % n];
      const b2Vec2& cur = points[i];
      const b2Vec2& next = points[(i + 1) % n];
      const float span = b2Distance(prev, cur) * b2Distance(cur, next);
      // The cross product equals span times the sine of the turn at cur, so comparing it with span
      // tests the angle alone, whatever the outline's size.
      if (b2Distance(prev, cur) <= b2_linearSlop ||
          std::abs(Cross(prev, cur, next)) <= 1e-6f * span) {
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        // At i = 0 this wraps round and the loop's ++i brings it back to 0, so the corner that
        // moved into the gap is tested next.
        --i;
      }
    }
  }
}

// Shoelace sum, positive for a counterclockwise outline: the unit square gives 2.
float TwiceArea(const std::vector<b2Vec2>& points) {
  float sum = 0.0f;
  for (std::size_t i = 0, n = points.size(); i < n; ++i)
    sum += b2Cross(points[i], points[(i + 1) % n]);
  return sum;
}

bool IsConvex(const std::vector<b2Vec2>& ccw) {
  for (std::size_t i = 0, n = ccw.size(); i < n; ++i)
    if (Cross(ccw[(i + n - 1) % n], ccw[i], ccw[(i + 1) % n]) <= 0.0f) return false;
  return true;
}

// Expects a, b, c counterclockwise. Borders count as inside, so a corner that merely touches a
// candidate ear blocks it.
bool InTriangle(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) {
  return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Cuts off one ear at a time, so n corners give n - 2 triangles; left holds the indices of the
// corners still uncut. When a full round finds no ear it returns false, with the triangles cut so
// far still in pieces.
bool EarClip(const std::vector<b2Vec2>& ccw, std::vector<std::vector<b2Vec2>>& pieces) {
  std::vector<std::size_t> left(ccw.size());
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
  while (left.size() > 3) {
    const std::size_t m = left.size();
    bool clipped = false;
    for (std::size_t i = 0; i < m && !clipped; ++i) {
      const std::size_t ia = left[(i + m - 1) % m], ib = left[i], ic = left[(i + 1) % m];
      const b2Vec2 &a = ccw[ia], &b = ccw[ib], &c = ccw[ic];
      if (Cross(a, b, c) <= 0.0f) continue;  // a reflex corner is no ear
      bool blocked = false;
      for (std::size_t j : left) {
        if (j == ia || j == ib || j == ic) continue;
        if (InTriangle(ccw[j], a, b, c)) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      pieces.push_back({a, b, c});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    if (!clipped) return false;
  }
  pieces.push_back({ccw[left[0]], ccw[left[1]], ccw[left[2]]});
  return true;
}

}  // namespace

bool SplitIntoConvexPieces(std::vector<b2Vec2> outline, std::vector<std::vector<b2Vec2>>& pieces,
                           std::string& error) {
  pieces.clear();
  Clean(outline);
  if (outline.size() < 3) {
    error = "fewer than three distinct corners";
    return false;
  }
  const float twiceArea = TwiceArea(outline);
  if (std::abs(twiceArea) <= b2_linearSlop * b2_linearSlop) {
    error = "no area";
    return false;
  }
  if (twiceArea < 0.0f) std::reverse(outline.begin(), outline.end());

  if (IsConvex(outline)) {
    // Fans from the first corner: every fan of a convex polygon is convex.
    const std::size_t n = outline.size();
    // A piece also holds corner 0 and repeats the last corner of the piece before, hence the 2.
    // With a maximum of 8, step is 6 and ten corners give 0, 1 to 7 and 0, 7, 8, 9.
    const std::size_t step = b2_maxPolygonVertices - 2;
    for (std::size_t start = 1; start + 1 < n; start += step) {
      std::vector<b2Vec2> piece{outline[0]};
      for (std::size_t i = start; i <= std::min(n - 1, start + step); ++i)
        piece.push_back(outline[i]);
      pieces.push_back(std::move(piece));
    }
    return true;
  }
  if (!EarClip(outline, pieces)) {
    pieces.clear();
    error = "the outline crosses itself";
    return false;
  }
  // Slivers between corners that lie almost on a line carry no area Box2D could use.
  std::erase_if(pieces, [](const std::vector<b2Vec2>& t) {
    return std::abs(Cross(t[0], t[1], t[2])) <= b2_linearSlop * b2_linearSlop;
  });
  if (pieces.empty()) {
    error = "no area";
    return false;
  }
  return true;
}

}  // namespace engine::detail
