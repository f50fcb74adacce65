/*
 * Keeps a list of timed world positions, oldest first, and turns it into a tapering,
 * colour-blended strip. Simulate changes the list by dropping old points and adding new ones.
 * StripPoints derives the drawable line from it on demand, and both bounds and AppendGeometry use
 * that result, so culling and drawing work from the same line.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"

namespace engine {

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
  // These names are the keys a content file uses for the component's fields, so renaming one
  // breaks existing files.
  t.Property("time", &TrailRenderer::time, &TrailRenderer::set_time)
      .Property("startWidth", &TrailRenderer::startWidth, &TrailRenderer::set_startWidth)
      .Property("endWidth", &TrailRenderer::endWidth, &TrailRenderer::set_endWidth)
      .Property("widthMultiplier", &TrailRenderer::widthMultiplier,
                &TrailRenderer::set_widthMultiplier)
      .Property("startColor", &TrailRenderer::startColor, &TrailRenderer::set_startColor)
      .Property("endColor", &TrailRenderer::endColor, &TrailRenderer::set_endColor)
      .Property("minVertexDistance", &TrailRenderer::minVertexDistance,
                &TrailRenderer::set_minVertexDistance)
      .Property("emitting", &TrailRenderer::emitting, &TrailRenderer::set_emitting)
      .Property("textureMode", &TrailRenderer::textureMode, &TrailRenderer::set_textureMode);
}

TrailRenderer::TrailRenderer() {
  SetSimulated();
}

Vector3 TrailRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points_[static_cast<std::size_t>(index)].position
                                               : Vector3::zero;
}

// Ageing comes before the emitting test, so a trail that has stopped emitting still shrinks away.
void TrailRenderer::Simulate() {
  const double now = Time::timeAsDouble();
  std::erase_if(points_, [&](const Point& p) { return now - p.time > time_; });
  if (!emitting_) return;
  const Vector3 here = transform()->position();
  // The back of the list is the newest point. A minimum distance of 0 or less records a point on
  // each call, even when the object stands still.
  if (points_.empty() ||
      (here - points_.back().position).magnitude() >= std::max(0.0f, minVertexDistance_))
    points_.push_back({here, now});
}

Bounds TrailRenderer::bounds() const {
  // Starts from a real point, since an empty box at the origin would stretch the bounds to there.
  Bounds b(points_.empty() ? transform()->position() : points_.front().position, Vector3::zero);
  for (const Point& p : points_) b.Encapsulate(p.position);
  if (emitting_) b.Encapsulate(transform()->position());
  // Widths and multiplier may be negative, hence the absolute values. Widths 1 and 3 with
  // multiplier 2 give a half width of 3.
  const float half =
      std::max(std::abs(startWidth_), std::abs(endWidth_)) * std::abs(widthMultiplier_) * 0.5f;
  b.extents = Vector3(b.extents.x + half, b.extents.y + half, b.extents.z);
  LineStrip::Encapsulate(b, StripPoints(), false);
  return b;
}

std::vector<StripPoint> TrailRenderer::StripPoints() const {
  // Newest first, so that the start of the line is at the object.
  std::vector<StripPoint> points;
  const double now = Time::timeAsDouble();
  const Vector3 here = transform()->position();
  auto add = [&](const Vector3& position, double at) {
    // Age runs from 0 (new) to 1 (expired): with a time of 5, a point 2.5 seconds old gets 0.5,
    // halfway between the start and end values. A time of 0 or less would divide badly, so it
    // counts as fully aged.
    const float age = time_ > 0.0f ? std::clamp(static_cast<float>((now - at) / time_), 0.0f, 1.0f)
                                   : 1.0f;
    StripPoint p;
    p.position = position;
    p.width = (startWidth_ + (endWidth_ - startWidth_) * age) * widthMultiplier_;
    p.color = Color::Lerp(startColor_, endColor_, age);
    points.push_back(p);
  };
  // Adds the object's present position as the head, unless it lies within about a millionth of a
  // unit of the newest point, which would make a segment of no length.
  if (emitting_ && (points_.empty() || (here - points_.back().position).sqrMagnitude() > 1e-12f))
    add(here, now);
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) add(it->position, it->time);
  return points;
}

void TrailRenderer::AppendGeometry(DrawList& list, const Material& material) const {
  std::vector<StripPoint> points = StripPoints();
  // One point makes no segment, so nothing is added to the list.
  if (points.size() < 2) return;
  LineStrip::SetTextureCoordinates(points, textureMode_, false);
  list.Use(material, nullptr);
  LineStrip::Append(list, points, false);
}

}  // namespace engine
