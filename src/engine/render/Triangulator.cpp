/*
 * Cuts a polygon into triangles by removing one convex corner at a time from a ring of vertex
 * indices. The ring, not the points, is reordered and shortened, so the results index the caller's
 * array.
 */
#include "engine/render/Triangulator.h"

#include <algorithm>
#include <numeric>

namespace engine {
namespace {

// Twice the signed area of the triangle o, a, b: positive when it turns counter-clockwise.
float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Expects a counter-clockwise triangle; a point on an edge counts as inside.
bool Inside(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
  return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

}  // namespace

std::vector<std::uint32_t> Triangulator::Triangulate(const std::vector<Vector2>& points) {
  std::vector<std::uint32_t> out;
  const std::size_t n = points.size();
  if (n < 3) return out;
  float area = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2& a = points[i];
    const Vector2& b = points[(i + 1) % n];
    // Sums to twice the signed area: a counter-clockwise unit square gives 2, a clockwise one -2.
    area += a.x * b.y - b.x * a.y;
  }
  if (area == 0.0f) return out;
  std::vector<std::uint32_t> ring(n);
  std::iota(ring.begin(), ring.end(), 0u);
  if (area < 0.0f) std::reverse(ring.begin(), ring.end());  // clip counter-clockwise

  std::size_t guard = 0;
  std::size_t i = 0;
  // The limit of n * n tries ends the loop when no corner can be clipped any more.
  while (ring.size() > 3 && guard < n * n) {
    ++guard;
    const std::size_t m = ring.size();
    const std::uint32_t ia = ring[(i + m - 1) % m], ib = ring[i % m], ic = ring[(i + 1) % m];
    const Vector2 &a = points[ia], &b = points[ib], &c = points[ic];
    bool ear = Cross(a, b, c) > 0.0f;
    for (std::size_t k = 0; ear && k < m; ++k) {
      const std::uint32_t ik = ring[k];
      if (ik == ia || ik == ib || ik == ic) continue;
      if (Inside(points[ik], a, b, c)) ear = false;
    }
    if (ear) {
      out.insert(out.end(), {ia, ib, ic});
      // Removes the tip b; i then names the vertex after it, wrapped to the shorter ring.
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
      i = i % ring.size();
    } else {
      i = (i + 1) % m;
    }
  }
  if (ring.size() == 3 && Cross(points[ring[0]], points[ring[1]], points[ring[2]]) > 0.0f)
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

}  // namespace engine
