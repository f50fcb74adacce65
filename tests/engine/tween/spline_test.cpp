/*
 * Checks the geometry of Spline by itself: PointAt and DirectionAt take a fraction of the path's
 * length, and length() gives the whole. The expected values come from simple shapes worked out by
 * hand or from chords summed between close points. Paths with no length are covered too, since a
 * fraction of them gives no distance to walk.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "TweenTest.h"
#include "engine/tween/Spline.h"

namespace engine {
namespace {

using test::Near;

// The smallest distance from `point` to the path, over 4001 samples.
float DistanceToPath(const Spline& spline, const Vector3& point) {
  // Sampling can only overstate the distance, so a small result proves that the path comes that
  // near.
  float best = Vector3::Distance(spline.PointAt(0.0f), point);
  for (int i = 1; i <= 4000; ++i)
    best = std::min(best, Vector3::Distance(spline.PointAt(i / 4000.0f), point));
  return best;
}

float PolylineLength(const std::vector<Vector3>& points) {
  float length = 0.0f;
  // Starting at 1 gives 0 for an empty list or a single point.
  for (std::size_t i = 1; i < points.size(); ++i)
    length += Vector3::Distance(points[i - 1], points[i]);
  return length;
}

TEST(TweenSplineTest, TwoPointsMakeAStraightLine) {
  // A 6-8-10 triangle: length 10 and direction (0.6, 0.8, 0), so the fraction 1.1 lies one unit
  // past the end, at (6.6, 8.8, 0).
  const Spline line({{0, 0, 0}, {6, 8, 0}});
  EXPECT_FLOAT_EQ(line.length(), 10.0f);
  EXPECT_TRUE(Near(line.PointAt(0.25f), {1.5f, 2, 0}));
  EXPECT_TRUE(Near(line.DirectionAt(0.7f), {0.6f, 0.8f, 0}));
  EXPECT_TRUE(Near(line.PointAt(1.1f), {6.6f, 8.8f, 0})) << "an overshoot goes on straight";
  EXPECT_TRUE(Near(line.PointAt(-0.5f), {-3, -4, 0}));
}

TEST(TweenSplineTest, EvenlySpacedPointsInALineGiveThatLine) {
  const Spline spline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  EXPECT_NEAR(spline.length(), 3.0f, 1e-4f);
  EXPECT_TRUE(Near(spline.PointAt(0.5f), {1.5f, 0, 0}));
  EXPECT_TRUE(Near(spline.PointAt(1.0f / 3.0f), {1, 0, 0}));
}

TEST(TweenSplineTest, ACurvedPathPassesThroughItsPoints) {
  const std::vector<Vector3> points{{0, 0, 0}, {2, 3, 0}, {4, 0, 1}, {6, 3, 0}, {8, 1, 0}};
  const Spline spline(points);
  EXPECT_EQ(spline.PointAt(0.0f), points.front());
  EXPECT_EQ(spline.PointAt(1.0f), points.back());
  // The fractions at which the inner points are met are not known here, hence the search and its
  // tolerance.
  for (const Vector3& p : points) EXPECT_LT(DistanceToPath(spline, p), 0.01f) << p.ToString();
  EXPECT_GT(spline.length(), PolylineLength(points)) << "a smooth path bends further than chords";
  EXPECT_LT(spline.length(), 1.2f * PolylineLength(points));
}

TEST(TweenSplineTest, EqualFractionsAreEqualDistancesAlongThePath) {
  // Uneven spacing: walked by parameter, the short first segment would take as long as the others.
  const Spline spline({{0, 0, 0}, {1, 0, 0}, {1, 5, 0}, {8, 5, 0}});
  constexpr int kSteps = 40;
  constexpr int kFine = 25;  // chords per step, so that bends are measured along the curve
  const float step = spline.length() / kSteps;
  float walked = 0.0f;
  for (int k = 0; k < kSteps; ++k) {
    float arc = 0.0f;
    for (int j = 0; j < kFine; ++j) {
      // Fractions run on across steps: step 1 starts at (1 + 0) / 40 = 0.025, where step 0 ended,
      // so the 1000 chords cover the path without a gap.
      const float from = (k + static_cast<float>(j) / kFine) / kSteps;
      const float to = (k + static_cast<float>(j + 1) / kFine) / kSteps;
      arc += Vector3::Distance(spline.PointAt(from), spline.PointAt(to));
    }
    EXPECT_NEAR(arc, step, 0.01f * step) << "step " << k;
    walked += arc;
  }
  EXPECT_NEAR(walked, spline.length(), 0.005f * spline.length());
}

TEST(TweenSplineTest, APathWithoutLengthStaysOnItsPoint) {
  EXPECT_EQ(Spline().PointAt(0.5f), Vector3::zero);
  const Spline one({{2, 3, 4}});
  EXPECT_EQ(one.length(), 0.0f);
  EXPECT_EQ(one.PointAt(0.7f), Vector3(2, 3, 4));
  EXPECT_EQ(one.DirectionAt(0.7f), Vector3::zero);
  // Three points, yet each segment has length 0, so there is no length to divide a distance by.
  const Spline same({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}});
  EXPECT_EQ(same.length(), 0.0f);
  EXPECT_EQ(same.PointAt(0.3f), Vector3(1, 1, 0));
}

}  // namespace
}  // namespace engine
