#pragma once
// A smooth path through a list of points, walked by distance.
//
// With three points or more it is a Catmull-Rom spline through every point, in order; the ends
// get a mirrored control point, so the path leaves the first point heading for the second and
// arrives at the last from the one before. With two points it is the straight line between them;
// with one it is that point and with none the origin, both of length 0.
//
// The length is measured once, on construction, by sampling the curve; positions are then found
// by distance along it, so equal steps of the fraction are equal steps on the path however the
// points are spaced. A value type: copy it freely.

#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

class Spline {
 public:
  Spline() = default;
  explicit Spline(std::vector<Vector3> points);

  const std::vector<Vector3>& points() const { return points_; }
  float length() const { return length_; }

  // The point `fraction` of the length from the first point: the first point at 0, the last at
  // 1. Outside [0, 1] the path goes on straight along its end directions, so that an easing
  // which overshoots (Back, Elastic) carries an object past the ends rather than stopping dead.
  Vector3 PointAt(float fraction) const;
  // The unit direction of travel at `fraction` (towards the last point); zero on a path without
  // length.
  Vector3 DirectionAt(float fraction) const;

 private:
  // Segment i runs from points_[i] to points_[i + 1]; s in [0, 1].
  Vector3 Evaluate(int segment, float s) const;
  Vector3 Derivative(int segment, float s) const;
  void ControlPoints(int segment, Vector3& p0, Vector3& p1, Vector3& p2, Vector3& p3) const;
  // The segment and its parameter at a distance in [0, length_].
  void Locate(float distance, int& segment, float& s) const;

  std::vector<Vector3> points_;
  std::vector<float> distances_;  // arc length at each sample, kSamplesPerSegment per segment
  float length_ = 0.0f;
};

}  // namespace engine
