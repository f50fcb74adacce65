/*
 * Builds a flat shape's outline in local space, cuts it into triangles and hands them to the draw
 * list in world space. Outline supplies the points and LocalBox their extent, which bounds,
 * texture coordinates and the blob quad share. Nothing is cached: each call works from the current
 * fields and transform, so setters have nothing to invalidate.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"
#include "engine/render/Triangulator.h"

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Property("shape", &MeshRenderer::shape, &MeshRenderer::set_shape)
      .Property("radius", &MeshRenderer::radius, &MeshRenderer::set_radius)
      .Property("segments", &MeshRenderer::segments, &MeshRenderer::set_segments)
      .Property("size", &MeshRenderer::size, &MeshRenderer::set_size)
      .Property("points", &MeshRenderer::points, &MeshRenderer::set_points);
}

void MeshRenderer::set_radius(float radius) {
  radius_ = std::max(0.0f, radius);
}

// Three edges are the fewest that enclose an area.
void MeshRenderer::set_segments(int segments) {
  segments_ = std::clamp(segments, 3, 256);
}

std::vector<Vector2> MeshRenderer::Outline() const {
  std::vector<Vector2> outline;
  switch (shape_) {
    case MeshShape::Circle:
      // Counter-clockwise from (radius, 0), without repeating the first point: 4 segments at
      // radius 1 give (1, 0), (0, 1), (-1, 0), (0, -1).
      for (int i = 0; i < segments_; ++i) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments_);
        outline.emplace_back(std::cos(a) * radius_, std::sin(a) * radius_);
      }
      break;
    case MeshShape::Box: {
      const Vector2 h = size_ * 0.5f;
      outline = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
      break;
    }
    case MeshShape::Polygon:
      outline = points_;
      break;
  }
  return outline;
}

// A circle's box uses the full radius whatever the segment count, so changing segments does not
// shift the texture. An outline without points gives a zero box at the origin.
void MeshRenderer::LocalBox(Vector2& min, Vector2& max) const {
  if (shape_ == MeshShape::Circle) {
    min = {-radius_, -radius_};
    max = {radius_, radius_};
    return;
  }
  const std::vector<Vector2> outline = Outline();
  if (outline.empty()) {
    min = max = Vector2::zero;
    return;
  }
  min = max = outline.front();
  for (const Vector2& p : outline) {
    min = Vector2::Min(min, p);
    max = Vector2::Max(max, p);
  }
}

// All four corners are needed once the object is turned: for a unit square at 45 degrees, lo and
// hi alone would land on one vertical line and give a width of 0.
Bounds MeshRenderer::bounds() const {
  Vector2 lo, hi;
  LocalBox(lo, hi);
  const Matrix4x4& m = transform()->localToWorldMatrix();
  Bounds b(m.MultiplyPoint3x4({lo.x, lo.y, 0.0f}), Vector3::zero);
  b.Encapsulate(m.MultiplyPoint3x4({hi.x, lo.y, 0.0f}));
  b.Encapsulate(m.MultiplyPoint3x4({hi.x, hi.y, 0.0f}));
  b.Encapsulate(m.MultiplyPoint3x4({lo.x, hi.y, 0.0f}));
  return b;
}

void MeshRenderer::AppendGeometry(DrawList& list, const Material& material) const {
  const std::vector<Vector2> outline = Outline();
  const std::vector<std::uint32_t> indices = Triangulator::Triangulate(outline);
  // Leaves before Use, so a shape without triangles adds nothing to the list.
  if (indices.empty()) return;
  Vector2 lo, hi;
  LocalBox(lo, hi);
  // The floor prevents a division by zero when the outline has no width or height. For a radius of
  // 0.5, x = 0 maps to (0 + 0.5) / 1 = 0.5.
  const Vector2 span{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
  const Matrix4x4& m = transform()->localToWorldMatrix();
  std::vector<Vertex> vertices;
  vertices.reserve(outline.size());
  for (const Vector2& p : outline)
    vertices.emplace_back(m.MultiplyPoint3x4({p.x, p.y, 0.0f}), Color32(255, 255, 255, 255),
                          Vector2((p.x - lo.x) / span.x, (p.y - lo.y) / span.y));
  list.Use(material, nullptr);
  list.AddTriangles(vertices, indices);
}

// Corners run from (lo.x, lo.y) around the box. A box without area returns false and leaves
// `corners` unwritten.
bool MeshRenderer::BlobQuad(Vector3 (&corners)[4]) const {
  Vector2 lo, hi;
  LocalBox(lo, hi);
  if (hi.x <= lo.x || hi.y <= lo.y) return false;
  const Matrix4x4& m = transform()->localToWorldMatrix();
  corners[0] = m.MultiplyPoint3x4({lo.x, lo.y, 0.0f});
  corners[1] = m.MultiplyPoint3x4({hi.x, lo.y, 0.0f});
  corners[2] = m.MultiplyPoint3x4({hi.x, hi.y, 0.0f});
  corners[3] = m.MultiplyPoint3x4({lo.x, hi.y, 0.0f});
  return true;
}

}  // namespace engine
