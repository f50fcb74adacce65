/*
 * Turns points into a ribbon with two vertices per kept point and two triangles per segment.
 * SetTextureCoordinates runs first, writing each u and returning the value to pass to Append as
 * closingU. Append and Encapsulate both go through Build, so a box is measured from the very
 * corners that get drawn.
 */
#include "engine/render/LineStrip.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"

namespace engine {
namespace {

// Unit direction in the xy plane, or zero when the points differ only in z or hardly at all;
// callers test for that zero.
Vector2 Direction(const Vector3& from, const Vector3& to) {
  const Vector2 d{to.x - from.x, to.y - from.y};
  const float len = d.magnitude();
  return len > 1e-7f ? d / len : Vector2::zero;
}

constexpr float kMiterLimit = 4.0f;

// The two edge vertices of every point and the triangles between them; empty when the points
// give no line.
void Build(const std::vector<StripPoint>& input, bool loop, float closingU,
           std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
  std::vector<StripPoint> points;
  points.reserve(input.size() + 1);
  // Points at the same place give no direction; the line goes on from the first of them.
  for (const StripPoint& p : input)
    if (points.empty() || (p.position - points.back().position).sqrMagnitude() > 1e-12f)
      points.push_back(p);
  if (points.size() < 2) return;
  // Closing needs three points left after merging. The first point is repeated at the end because
  // the seam needs two u values, its own and closingU, which one vertex pair cannot hold.
  const bool closed = loop && points.size() > 2;
  if (closed) {
    StripPoint end = points.front();
    end.u = closingU;
    points.push_back(end);
  }
  const std::size_t n = points.size();
  vertices.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    // In a closed line the last element is the copy of the first, so the point before the start is
    // n - 2. Start and copy thus get the same directions, and their edges meet.
    Vector2 before, after;
    if (i > 0)
      before = Direction(points[i - 1].position, points[i].position);
    else if (closed)
      before = Direction(points[n - 2].position, points[0].position);
    if (i + 1 < n)
      after = Direction(points[i].position, points[i + 1].position);
    else if (closed)
      after = Direction(points[0].position, points[1].position);
    // An open end, or a segment running along z, has no direction on that side and borrows the
    // other one. If both are zero, the two vertices coincide.
    if (before == Vector2::zero) before = after;
    if (after == Vector2::zero) after = before;
    Vector2 tangent = before + after;
    const float len = tangent.magnitude();
    // A line that doubles straight back has directions that cancel out; the outgoing one is used
    // then.
    tangent = len > 1e-6f ? tangent / len : after;
    const Vector2 normal{-tangent.y, tangent.x};
    const Vector2 segmentNormal{-after.y, after.x};
    // Widening by 1 / cos keeps the segments at full width through a corner. For width 1 and a
    // right angle, cos is 0.707 and half becomes 0.707 instead of 0.5. The floor of 0.25 stops it
    // at 2.
    const float cos = std::max(Vector2::Dot(normal, segmentNormal), 1.0f / kMiterLimit);
    const float half = points[i].width * 0.5f / cos;
    const Vector3 offset{normal.x * half, normal.y * half, 0.0f};
    const Color32 c = points[i].color;
    vertices.emplace_back(points[i].position + offset, c, Vector2(points[i].u, 1.0f));
    vertices.emplace_back(points[i].position - offset, c, Vector2(points[i].u, 0.0f));
    if (i > 0) {
      // Even vertices lie on the plus side, odd ones on the minus side. For i = 1 the triangles
      // are 0 1 3 and 0 3 2.
      const auto a = static_cast<std::uint32_t>(2 * (i - 1));
      indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
  }
}

}  // namespace

float LineStrip::SetTextureCoordinates(std::vector<StripPoint>& points, LineTextureMode mode,
                                      bool loop) {
  if (points.empty()) return 0.0f;
  float distance = 0.0f;
  points[0].u = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) {
    distance += (points[i].position - points[i - 1].position).magnitude();
    points[i].u = distance;
  }
  // For a loop through (0,0), (3,0), (3,4), the distances are 0, 3, 7 and the closing segment adds
  // 5, so total is 12. Stretch gives 0, 0.25, 0.583 and returns 1; Tile keeps the distances and
  // returns 12.
  float total = distance;
  if (loop && points.size() > 2)
    total += (points.front().position - points.back().position).magnitude();
  // When all points coincide, total is 0 and every u stays 0.
  if (mode == LineTextureMode::Stretch && total > 0.0f)
    for (StripPoint& p : points) p.u /= total;
  return mode == LineTextureMode::Stretch ? 1.0f : total;
}

void LineStrip::Append(DrawList& list, const std::vector<StripPoint>& input, bool loop,
                       float closingU) {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  Build(input, loop, closingU, vertices, indices);
  if (!indices.empty()) list.AddTriangles(vertices, indices);
}

void LineStrip::Encapsulate(Bounds& box, const std::vector<StripPoint>& points, bool loop) {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  Build(points, loop, 1.0f, vertices, indices);
  for (const Vertex& v : vertices) box.Encapsulate(Vector3(v.x, v.y, v.z));
}

}  // namespace engine
