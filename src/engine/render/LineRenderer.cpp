/*
 * Turns a list of points into a strip with interpolated width and colour. WorldPositions puts the
 * points in world space, StripPoints adds width and colour, and AppendGeometry adds texture
 * coordinates and hands the result to LineStrip. The bounds are built from the same strip points,
 * so they follow the geometry that is drawn. Nothing is cached: each call works from the current
 * settings.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"

namespace engine {

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  t.Property("positions", &LineRenderer::positions, &LineRenderer::SetPositions)
      .Property("useWorldSpace", &LineRenderer::useWorldSpace, &LineRenderer::set_useWorldSpace)
      .Property("loop", &LineRenderer::loop, &LineRenderer::set_loop)
      .Property("startWidth", &LineRenderer::startWidth, &LineRenderer::set_startWidth)
      .Property("endWidth", &LineRenderer::endWidth, &LineRenderer::set_endWidth)
      .Property("widthMultiplier", &LineRenderer::widthMultiplier,
                &LineRenderer::set_widthMultiplier)
      .Property("startColor", &LineRenderer::startColor, &LineRenderer::set_startColor)
      .Property("endColor", &LineRenderer::endColor, &LineRenderer::set_endColor)
      .Property("textureMode", &LineRenderer::textureMode, &LineRenderer::set_textureMode);
}

// Negative counts become 0; shrinking drops points from the end.
void LineRenderer::set_positionCount(int count) {
  positions_.resize(static_cast<std::size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<std::size_t>(index)]
                                               : Vector3::zero;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace_) return positions_;
  std::vector<Vector3> world;
  world.reserve(positions_.size());
  const Matrix4x4& m = transform()->localToWorldMatrix();
  // Only the points are transformed; widths stay in world units, so the object's scale does not
  // thicken the line.
  for (const Vector3& p : positions_) world.push_back(m.MultiplyPoint3x4(p));
  return world;
}

Bounds LineRenderer::bounds() const {
  const std::vector<Vector3> world = WorldPositions();
  // With no points there is nothing to enclose, so the box has no size and sits at the object.
  if (world.empty()) return Bounds(transform()->position(), Vector3::zero);
  Bounds b(world.front(), Vector3::zero);
  for (const Vector3& p : world) b.Encapsulate(p);
  // Width changes linearly between the ends, so the larger end bounds every point. Absolute values
  // keep a negative width from shrinking the box.
  const float half =
      std::max(std::abs(startWidth_), std::abs(endWidth_)) * std::abs(widthMultiplier_) * 0.5f;
  // Widths are laid out in the xy plane, so only x and y grow.
  b.extents = Vector3(b.extents.x + half, b.extents.y + half, b.extents.z);
  LineStrip::Encapsulate(b, StripPoints(), loop_);
  return b;
}

std::vector<StripPoint> LineRenderer::StripPoints() const {
  const std::vector<Vector3> world = WorldPositions();
  std::vector<StripPoint> points(world.size());
  // Counts at least two points, so a single point divides by 1 and not by 0.
  const float last = static_cast<float>(std::max<std::size_t>(world.size(), 2) - 1);
  for (std::size_t i = 0; i < world.size(); ++i) {
    // Runs by point index, not by distance. With 5 points and widths 1 to 3, the second point has
    // t = 0.25 and width 1.5, however far apart the points are.
    const float t = static_cast<float>(i) / last;
    points[i].position = world[i];
    points[i].width = (startWidth_ + (endWidth_ - startWidth_) * t) * widthMultiplier_;
    points[i].color = Color::Lerp(startColor_, endColor_, t);
  }
  return points;
}

void LineRenderer::AppendGeometry(DrawList& list, const Material& material) const {
  std::vector<StripPoint> points = StripPoints();
  // Leaves before Use, so a line too short to draw does not touch the list.
  if (points.size() < 2) return;
  // Has to come before Append, which copies each point's u into the vertices.
  const float closing = LineStrip::SetTextureCoordinates(points, textureMode_, loop_);
  list.Use(material, nullptr);
  LineStrip::Append(list, points, loop_, closing);
}

}  // namespace engine
