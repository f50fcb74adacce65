/*
 * Builds a distance table over a Catmull-Rom curve and uses it to turn a fraction of the length
 * into a point or a direction. The constructor samples each segment and stores the running length;
 * PointAt and DirectionAt then go through Locate to a segment and parameter, which Evaluate or
 * Derivative turns into a vector. Paths of fewer than three points have no table, so both queries
 * must deal with them before they call Locate.
 */
#include "engine/tween/Spline.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Chords of 1/64 of a segment underestimate a half-circle segment's length by about 0.01 %.
constexpr int kSamplesPerSegment = 64;

}  // namespace

Spline::Spline(std::vector<Vector3> points) : points_(std::move(points)) {
  if (points_.size() < 2) return;
  if (points_.size() == 2) {
    length_ = Vector3::Distance(points_[0], points_[1]);
    return;
  }
  // The table holds 64 entries per segment plus the leading 0, so entry i * 64 + k belongs to
  // segment i at s = k / 64. Three points give 129 entries.
  const int segments = static_cast<int>(points_.size()) - 1;
  distances_.reserve(static_cast<std::size_t>(segments * kSamplesPerSegment + 1));
  distances_.push_back(0.0f);
  // Summed in double: a long path of many short chords would otherwise drift.
  double total = 0.0;
  Vector3 previous = points_[0];
  for (int i = 0; i < segments; ++i) {
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
      // The last sample of a segment is the stored point itself, free of the rounding in Evaluate.
      const Vector3 p = k == kSamplesPerSegment
                            ? points_[static_cast<std::size_t>(i) + 1]
                            : Evaluate(i, static_cast<float>(k) / kSamplesPerSegment);
      total += Vector3::Distance(previous, p);
      distances_.push_back(static_cast<float>(total));
      previous = p;
    }
  }
  length_ = static_cast<float>(total);
}

Vector3 Spline::PointAt(float fraction) const {
  if (points_.empty()) return Vector3::zero;
  if (length_ <= 0.0f) return points_.front();
  // The fraction is negative here, so the direction is walked backwards: -0.1 on a path of length
  // 10 lies one unit before the first point.
  if (fraction <= 0.0f) return points_.front() + DirectionAt(0.0f) * (fraction * length_);
  if (fraction >= 1.0f) return points_.back() + DirectionAt(1.0f) * ((fraction - 1.0f) * length_);
  if (points_.size() == 2) return Vector3::LerpUnclamped(points_[0], points_[1], fraction);
  int segment;
  float s;
  Locate(fraction * length_, segment, s);
  return Evaluate(segment, s);
}

Vector3 Spline::DirectionAt(float fraction) const {
  if (length_ <= 0.0f) return Vector3::zero;
  if (points_.size() == 2) return (points_[1] - points_[0]).normalized();
  int segment;
  float s;
  // Clamping lets PointAt's extensions and overshooting callers share the end directions.
  Locate(std::clamp(fraction, 0.0f, 1.0f) * length_, segment, s);
  const Vector3 direction = Derivative(segment, s).normalized();
  if (direction != Vector3::zero) return direction;
  // The curve stops for an instant where two points coincide; the chord still says where it goes.
  const std::size_t i = static_cast<std::size_t>(segment);
  return (points_[std::min(i + 1, points_.size() - 1)] - points_[i]).normalized();
}

// The segment must lie in [0, points_.size() - 2]. A missing neighbour is mirrored through the end
// point: with p1 = 0 and p2 = 3, p0 becomes -3, and the starting tangent (p2 - p0) / 2 is 3,
// straight towards p2.
void Spline::ControlPoints(int segment, Vector3& p0, Vector3& p1, Vector3& p2, Vector3& p3) const {
  const std::size_t i = static_cast<std::size_t>(segment);
  const std::size_t last = points_.size() - 1;
  p1 = points_[i];
  p2 = points_[i + 1];
  p0 = i > 0 ? points_[i - 1] : p1 * 2.0f - p2;
  p3 = i + 2 <= last ? points_[i + 2] : p2 * 2.0f - p1;
}

// Gives p1 at s = 0 and p2 at s = 1; p0 and p3 only bend the way between.
Vector3 Spline::Evaluate(int segment, float s) const {
  Vector3 p0, p1, p2, p3;
  ControlPoints(segment, p0, p1, p2, p3);
  const float s2 = s * s;
  const float s3 = s2 * s;
  return 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
}

// The derivative of Evaluate by s, so the two must change together. It is (p2 - p0) / 2 at s = 0
// and (p3 - p1) / 2 at s = 1, which neighbouring segments share, so the path has no corner at a
// point.
Vector3 Spline::Derivative(int segment, float s) const {
  Vector3 p0, p1, p2, p3;
  ControlPoints(segment, p0, p1, p2, p3);
  return 0.5f * ((p2 - p0) + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (2.0f * s) +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * (3.0f * s * s));
}

void Spline::Locate(float distance, int& segment, float& s) const {
  // The first sample at or beyond the distance; the one before it is below.
  const auto it = std::lower_bound(distances_.begin() + 1, distances_.end() - 1, distance);
  // The search leaves out the first and last entries, so k is at least 1 and at most the last
  // index, even if rounding puts the distance past the end.
  const int k = static_cast<int>(it - distances_.begin());
  const float before = distances_[static_cast<std::size_t>(k) - 1];
  const float chord = distances_[static_cast<std::size_t>(k)] - before;
  // A chord can have no length where points coincide; the test avoids dividing by zero.
  const float within = chord > 0.0f ? std::clamp((distance - before) / chord, 0.0f, 1.0f) : 0.0f;
  const float u = (static_cast<float>(k - 1) + within) / kSamplesPerSegment;
  const int segments = static_cast<int>(points_.size()) - 1;
  // With k = 97 and within = 0.5, u is 96.5 / 64, about 1.508: segment 1, s about 0.508. At the
  // very end u equals the number of segments, and the cap turns that into the last segment with s
  // = 1.
  segment = std::min(static_cast<int>(u), segments - 1);
  s = u - static_cast<float>(segment);
}

}  // namespace engine
