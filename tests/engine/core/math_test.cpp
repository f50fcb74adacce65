/*
 * Checks the math types against worked values and against properties such as round trips, value
 * ranges and a matrix times its inverse. Many tests are a table of cases and a loop whose message
 * names the failing input. Approximate comparisons go through Near, which relies on the
 * Approximately overload for the type and prints both sides with the PrintTo functions; EXPECT_EQ
 * marks results that must match without any tolerance. No test changes state that another one
 * reads, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

// gtest finds these by argument-dependent lookup, so failures print values rather than bytes.
[[maybe_unused]] static void PrintTo(const Vector2& v, std::ostream* os) {
  *os << v.ToString();
}
[[maybe_unused]] static void PrintTo(const Vector3& v, std::ostream* os) {
  *os << v.ToString();
}
[[maybe_unused]] static void PrintTo(const Vector4& v, std::ostream* os) {
  *os << v.ToString();
}
[[maybe_unused]] static void PrintTo(const Quaternion& q, std::ostream* os) {
  *os << q.ToString();
}
[[maybe_unused]] static void PrintTo(const Color& c, std::ostream* os) {
  *os << c.ToString();
}
// fmt prints an unsigned char as a number, whereas streaming the channels directly would print
// them as characters.
[[maybe_unused]] static void PrintTo(const Color32& c, std::ostream* os) {
  *os << fmt::format("Color32({}, {}, {}, {})", c.r, c.g, c.b, c.a);
}
[[maybe_unused]] static void PrintTo(const Matrix4x4& m, std::ostream* os) {
  // Prints row by row although the storage is column-major, so that a failure reads like a matrix
  // on paper.
  for (int row = 0; row < 4; ++row) {
    *os << fmt::format("\n[{:10.5f} {:10.5f} {:10.5f} {:10.5f}]", m(row, 0), m(row, 1), m(row, 2),
                       m(row, 3));
  }
}

namespace {

// Goes through gtest's own printer, so engine types use the PrintTo overloads above and other
// types fall back to what gtest does for them.
template <typename T>
std::string Show(const T& value) {
  return ::testing::PrintToString(value);
}

// EXPECT_TRUE(Near(actual, expected)) reports both values when the check fails.
template <typename T>
::testing::AssertionResult Near(const T& actual, const T& expected, float eps = 1e-4f) {
  // The overload depends on T. The one for quaternions also accepts the negated value, so Near
  // compares rotations there rather than the four components.
  if (Approximately(actual, expected, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << Show(actual) << " is not within " << eps << " of " << Show(expected);
}

// A spread of rotations covering every octant, negative angles and both gimbal poles.
std::vector<Vector3> SampleEulerAngles() {
  // 11 x values, 11 y values and 5 z values make 605 triples. The entries of -1e-6 are there for
  // the wrap into 0 to 360: adding 360 to them in float rounds to exactly 360, which is outside
  // the half-open range the angles must keep.
  std::vector<Vector3> angles;
  const float values[] = {-170.0f, -90.0f, -45.0f, -1e-6f, 0.0f,   30.0f,
                          89.5f,   90.0f,  135.0f, 270.0f, 359.99f};
  for (float x : values) {
    for (float y : values) {
      for (float z : {-120.0f, -1e-6f, 0.0f, 50.0f, 200.0f}) angles.push_back({x, y, z});
    }
  }
  return angles;
}

TEST(MathfTest, ConstantsHaveTheReferenceMeanings) {
  EXPECT_GT(Mathf::Epsilon, 0.0f);
  // Half of the smallest subnormal lies midway between it and 0, and the tie goes to the even
  // neighbour, 0. A larger constant, such as the gap between 1 and the next float, would still
  // have a half above zero.
  EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f) << "Epsilon must be the smallest positive float";
  EXPECT_NEAR(Mathf::Epsilon, 1.4e-45f, 1e-45f);
  EXPECT_FLOAT_EQ(180.0f * Mathf::Deg2Rad, Mathf::PI);
  EXPECT_FLOAT_EQ(Mathf::PI * Mathf::Rad2Deg, 180.0f);
  EXPECT_TRUE(std::isinf(Mathf::Infinity) && Mathf::Infinity > 0.0f);
  EXPECT_TRUE(std::isinf(Mathf::NegativeInfinity) && Mathf::NegativeInfinity < 0.0f);
}

TEST(MathfTest, RoundSendsHalvesToTheEvenNeighbour) {
  struct Case {
    float in;
    float out;
  };
  // Adding 0.5 to 0.49999997 rounds to 1.0 in float. 8388609 is 2^23 + 1, where neighbouring
  // floats are 1 apart, so adding 0.5 to it lands on 8388610.
  const Case cases[] = {
      {0.5f, 0.0f},
      {1.5f, 2.0f},
      {2.5f, 2.0f},
      {3.5f, 4.0f},
      {-0.5f, 0.0f},
      {-1.5f, -2.0f},
      {-2.5f, -2.0f},
      {-3.5f, -4.0f},
      {2.4f, 2.0f},
      {2.6f, 3.0f},
      {-2.6f, -3.0f},
      {0.0f, 0.0f},
      // The classic floor(f + 0.5) fails on these two: the addition itself rounds.
      {0.49999997f, 0.0f},
      {8388609.0f, 8388609.0f},
      {-8388609.0f, -8388609.0f},
  };
  for (const Case& c : cases) {
    // Round(-0.5) may return negative zero. It compares equal to the 0 in the table, so the sign
    // of a zero result is left open.
    EXPECT_EQ(Mathf::Round(c.in), c.out) << "Round(" << c.in << ")";
    EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << "RoundToInt(" << c.in << ")";
  }
}

TEST(MathfTest, ToIntConversionsRoundTheRightWayAndSaturate) {
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::FloorToInt(2.0f), 2);
  EXPECT_EQ(Mathf::CeilToInt(2.0001f), 3);
  // 1e10 does not fit an int, and a plain cast of such a float is undefined behaviour. The
  // conversions therefore stop at INT_MAX or INT_MIN, and NaN, which has no nearest integer,
  // becomes 0.
  EXPECT_EQ(Mathf::RoundToInt(1e10f), INT_MAX);
  EXPECT_EQ(Mathf::FloorToInt(-1e10f), INT_MIN);
  EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), INT_MAX);
  EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(MathfTest, RepeatAndPingPongHandleNegativeTime) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // Repeat subtracts a floored multiple of the length: for t = -1 and length 3 that is -1 + 3 = 2.
  // PingPong has a period of twice the length: -1 becomes 5 within 6, and 3 - |5 - 3| = 1. At t =
  // 3 Repeat is back at 0 while PingPong stands at its peak of 3.
  const Case cases[] = {
      {0.5f, 3.0f, 0.5f, 0.5f},        {-1.0f, 3.0f, 2.0f, 1.0f}, {4.0f, 3.0f, 1.0f, 2.0f},
      {6.0f, 3.0f, 0.0f, 0.0f},        {7.0f, 3.0f, 1.0f, 1.0f},  {-4.0f, 3.0f, 2.0f, 2.0f},
      {3.0f, 3.0f, 0.0f, 3.0f},        {-3.0f, 3.0f, 0.0f, 3.0f}, {370.0f, 360.0f, 10.0f, 350.0f},
      {-10.0f, 360.0f, 350.0f, 10.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << "Repeat(" << c.t << ")";
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << "PingPong(" << c.t << ")";
  }
}

TEST(MathfTest, DeltaAngleIsTheShortestSignedTurn) {
  struct Case {
    float current, target, delta;
  };
  // The result lies above -180 and goes up to 180 inclusive, so a half turn is +180 whether the
  // target is written as 180 or -180. From 1000 to -1000 is -2000, and adding six full turns of
  // 360 gives 160.
  const Case cases[] = {
      {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f},  {0.0f, 180.0f, 180.0f},
      {0.0f, -180.0f, 180.0f}, {0.0f, 190.0f, -170.0f}, {-720.0f, 30.0f, 30.0f},
      {180.0f, -180.0f, 0.0f}, {-90.0f, 90.0f, 180.0f}, {1000.0f, -1000.0f, 160.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-3f)
        << "DeltaAngle(" << c.current << ", " << c.target << ")";
  }
}

TEST(MathfTest, AngleFunctionsGoTheShortWayRound) {
  // The short turn is added to the start and the sum is not wrapped: 350 + 20 * 0.5 = 360, not 0.
  // Callers that need 0 to 360 have to wrap it themselves.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
  // t = 2 is clamped to 1, so the result stops at the target.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f);
  // When the target is within reach it is returned as given, 10, and not as the equivalent 370
  // that 350 + 20 would produce.
  EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f) << "reaches target exactly";
}

TEST(MathfTest, InterpolationClampsWhereItShould) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
  EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
  // The range may run downwards: (2.5 - 10) / (0 - 10) = 0.75. Values outside it are clamped to 0
  // or 1, as the next check shows for 20 in 0 to 10.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 0.0f, 2.5f), 0.75f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 20.0f), 1.0f);
  EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f) << "empty range must not divide by 0";

  EXPECT_FLOAT_EQ(Mathf::SmoothStep(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(2.0f, 4.0f, 7.0f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(2.0f, 4.0f, -7.0f), 2.0f);
  // With the usual 3t^2 - 2t^3, t = 0.01 gives about 0.0003, while a straight line would give 0.01
  // and fail.
  EXPECT_LT(Mathf::SmoothStep(0.0f, 1.0f, 0.01f), 0.001f) << "eases in: flat at the start";
}

TEST(MathfTest, MoveTowardsNeverOvershoots) {
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  // The step is a distance and takes its sign from the direction to the target, so 5 moves down to
  // 3 on the way to -5.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(5.0f, -5.0f, 2.0f), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 30.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -3.0f), -3.0f) << "negative delta retreats";
}

TEST(MathfTest, SignAndAbsTreatZeroAsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
  // Compared by sign bit because -0.0 == 0.0 would pass anyway. An implementation that negates
  // just values below 0 would keep the minus sign, since -0.0 is not below 0.
  EXPECT_FALSE(std::signbit(Mathf::Abs(-0.0f)));
  EXPECT_EQ(Mathf::Abs(-3), 3);
}

TEST(MathfTest, ApproximatelyIsRelativeWithAnAbsoluteFloor) {
  // The pairs fit a tolerance of about one millionth of the larger value: at 1e6 a difference of
  // 0.5 passes and 2 fails. Next to zero that share vanishes and a floor of a few Epsilon is left,
  // so 1e-44 passes but 1e-43 does not.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-44f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-43f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-7f)) << "near zero the test is nearly exact";
}

TEST(MathfTest, PowersOfTwo) {
  struct Case {
    int value;
    bool isPower;
    int next;
  };
  // Zero and negative values are not powers of two, and the next power for them is 1. A power is
  // its own next power. 2^30 is the largest one an int can hold, so the table ends there.
  const Case cases[] = {
      {-5, false, 1},
      {0, false, 1},
      {1, true, 1},
      {2, true, 2},
      {3, false, 4},
      {5, false, 8},
      {1000, false, 1024},
      {1024, true, 1024},
      {1025, false, 2048},
      {1 << 30, true, 1 << 30},
      {(1 << 30) - 1, false, 1 << 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower) << c.value;
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
  }
}

TEST(PerlinNoiseTest, StaysInRangeAndActuallyVaries) {
  // lo starts at the top of the range and hi at the bottom, so the samples pull them apart. Noise
  // stuck at 0.5 would leave both at 0.5 and fail the two checks after the loop.
  float lo = 1.0f, hi = 0.0f;
  for (int i = -200; i <= 200; ++i) {
    for (int j = -200; j <= 200; j += 7) {
      const float n = Mathf::PerlinNoise(i * 0.173f, j * 0.291f);
      ASSERT_GE(n, 0.0f);
      ASSERT_LE(n, 1.0f);
      lo = std::min(lo, n);
      hi = std::max(hi, n);
    }
  }
  EXPECT_LT(lo, 0.25f);
  EXPECT_GT(hi, 0.75f);
}

TEST(PerlinNoiseTest, IsDeterministic) {
  std::vector<float> first;
  for (int i = 0; i < 100; ++i) first.push_back(Mathf::PerlinNoise(i * 0.37f, i * -1.13f));
  // The second pass asks for the same points after 100 other calls, so any state kept between
  // calls would show as a difference.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Mathf::PerlinNoise(i * 0.37f, i * -1.13f), first[i]);
}

TEST(PerlinNoiseTest, IsHalfAtLatticePoints) {
  // At a whole-number point the offset from the nearest corner is zero, so that corner's gradient
  // adds nothing and the result is the middle of the range. 1e20 is a whole number too, as every
  // float that large is, but it does not fit an int.
  const float points[][2] = {{0, 0}, {3, 7}, {-5, 12}, {1000, -1000}, {255, 256}, {1e20f, 3}};
  for (const auto& p : points) {
    EXPECT_EQ(Mathf::PerlinNoise(p[0], p[1]), 0.5f) << p[0] << ", " << p[1];
  }
}

TEST(PerlinNoiseTest, IsContinuousAcrossCellBorders) {
  // Sample across integer lines, where a missing fade or a wrong corner gradient shows up as a
  // jump.
  for (float x = -3.0f; x < 3.0f; x += 0.25f) {
    for (float y : {-1.0f, -0.5f, 0.0f, 0.37f, 2.0f}) {
      // The reference point lies just below and to the left of (x, y), the other two just across.
      // No step is longer than 0.002 per axis, so a continuous field stays within 0.01.
      const float here = Mathf::PerlinNoise(x - 1e-3f, y - 1e-3f);
      EXPECT_NEAR(Mathf::PerlinNoise(x + 1e-3f, y), here, 0.01f) << x << ", " << y;
      EXPECT_NEAR(Mathf::PerlinNoise(x, y + 1e-3f), here, 0.01f) << x << ", " << y;
    }
  }
}

TEST(PerlinNoiseTest, RepeatsEvery256Units) {
  for (float t = -2.0f; t < 2.0f; t += 0.131f) {
    const float x = 10.3f + t, y = -4.6f + 2.0f * t;
    // One axis is shifted up and the other down, so both directions of the wrap are covered. The
    // tolerance is needed because adding 256 costs the coordinate some of its low bits.
    EXPECT_NEAR(Mathf::PerlinNoise(x + 256.0f, y), Mathf::PerlinNoise(x, y), 1e-4f);
    EXPECT_NEAR(Mathf::PerlinNoise(x, y - 256.0f), Mathf::PerlinNoise(x, y), 1e-4f);
  }
}

// Infinity and NaN lie in no lattice cell, and converting them to a cell index would be undefined
// behaviour, so a fixed middle value is expected.
TEST(PerlinNoiseTest, NonFiniteInputIsHalf) {
  EXPECT_EQ(Mathf::PerlinNoise(Mathf::Infinity, 0.3f), 0.5f);
  EXPECT_EQ(Mathf::PerlinNoise(0.3f, std::nanf("")), 0.5f);
}

// The constants must be usable at compile time.
static_assert(Vector3::forward.z == 1.0f && Vector2::left.x == -1.0f && Vector4::one.w == 1.0f);

TEST(VectorTest, NamedConstants) {
  EXPECT_EQ(Vector3::up, Vector3(0, 1, 0));
  EXPECT_EQ(Vector3::down, Vector3(0, -1, 0));
  EXPECT_EQ(Vector3::right, Vector3(1, 0, 0));
  EXPECT_EQ(Vector3::left, Vector3(-1, 0, 0));
  EXPECT_EQ(Vector3::forward, Vector3(0, 0, 1));
  EXPECT_EQ(Vector3::back, Vector3(0, 0, -1));
  EXPECT_EQ(Vector3::one, Vector3(1, 1, 1));
  EXPECT_EQ(Vector2::down, Vector2(0, -1));
  EXPECT_TRUE(std::isinf(Vector3::negativeInfinity.z) && Vector3::negativeInfinity.z < 0);
  EXPECT_EQ(Vector2(), Vector2::zero);
  EXPECT_EQ(Vector4(), Vector4::zero);
}

TEST(VectorTest, NormalizedIsZeroForTinyVectors) {
  // The cut-off length lies between 1e-6 and 2e-5. Anything shorter becomes the zero vector, so a
  // caller must be ready for a result that does not have length 1.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
  EXPECT_EQ(Vector2(0, -1e-6f).normalized(), Vector2::zero);
  EXPECT_EQ(Vector4(1e-6f, 0, 0, 0).normalized(), Vector4::zero);
  EXPECT_TRUE(Near(Vector3(2e-5f, 0, 0).normalized(), Vector3::right, 1e-6f));
  EXPECT_TRUE(Near(Vector3(0, 3, 4).normalized(), Vector3(0, 0.6f, 0.8f), 1e-6f));
  EXPECT_TRUE(Near(Vector2(-3, 4).normalized(), Vector2(-0.6f, 0.8f), 1e-6f));
  EXPECT_TRUE(Near(Vector4(0, 0, 0, -2).normalized(), Vector4(0, 0, 0, -1), 1e-6f));

  Vector3 v(0, 0, 5);
  v.Normalize();
  EXPECT_EQ(v, Vector3::forward);
}

TEST(VectorTest, EqualityIsExactAndApproximatelyIsNot) {
  const Vector3 a(1, 2, 3);
  // Floats near 3 are about 2.4e-7 apart, so adding 1e-6 really changes z; a much smaller amount
  // would round away and make a and b equal.
  const Vector3 b(1, 2, 3 + 1e-6f);
  EXPECT_NE(a, b);
  EXPECT_TRUE(Approximately(a, b));
  EXPECT_FALSE(Approximately(a, Vector3(1, 2, 3.001f)));
  EXPECT_FALSE(Approximately(Vector2(0, 0), Vector2(0, 1e-4f)));
  EXPECT_TRUE(Approximately(Vector4(0, 0, 0, 0), Vector4(0, 0, 0, 1e-4f), 1e-3f));
}

TEST(VectorTest, ConversionsDropOrZeroTheExtraComponents) {
  // Written as plain initializations, so these four conversions have to stay implicit or the test
  // no longer compiles. The Vector4 narrowings below are written as casts.
  const Vector3 fromV2 = Vector2(1, 2);
  EXPECT_EQ(fromV2, Vector3(1, 2, 0));
  const Vector2 fromV3 = Vector3(1, 2, 3);
  EXPECT_EQ(fromV3, Vector2(1, 2));
  // w becomes 0, not 1, so a Vector3 turned into a Vector4 this way is treated as a direction: a
  // matrix will not add its translation to it.
  const Vector4 fromV3w = Vector3(1, 2, 3);
  EXPECT_EQ(fromV3w, Vector4(1, 2, 3, 0));
  const Vector4 fromV2w = Vector2(1, 2);
  EXPECT_EQ(fromV2w, Vector4(1, 2, 0, 0));
  const Vector4 v4(1, 2, 3, 4);
  EXPECT_EQ(static_cast<Vector3>(v4), Vector3(1, 2, 3)) << "w is dropped, not divided by";
  EXPECT_EQ(static_cast<Vector2>(v4), Vector2(1, 2));
}

TEST(VectorTest, IndexingReadsAndWritesComponents) {
  Vector4 v(1, 2, 3, 4);
  // Indexing a non-const vector has to yield a reference for this write to reach z; the const
  // Vector2 at the end needs the read-only form.
  v[2] = 7;
  EXPECT_EQ(v.z, 7);
  EXPECT_EQ(v[3], 4);
  Vector3 u(5, 6, 7);
  u[0] += 1;
  EXPECT_EQ(u, Vector3(6, 6, 7));
  const Vector2 w(8, 9);
  EXPECT_EQ(w[1], 9);
}

TEST(VectorTest, Vector2MultipliesAndDividesComponentWise) {
  EXPECT_EQ(Vector2(2, 3) * Vector2(4, 5), Vector2(8, 15));
  EXPECT_EQ(Vector2(8, 15) / Vector2(4, 5), Vector2(2, 3));
  Vector2 v(1, 2);
  // Both factors are applied per component, so this is neither a dot product nor a uniform scale:
  // (1 * 3, 2 * -1).
  v *= Vector2(3, -1);
  EXPECT_EQ(v, Vector2(3, -2));
  EXPECT_EQ(2.0f * Vector3(1, 2, 3), Vector3(1, 2, 3) * 2.0f);
  EXPECT_EQ(Vector3(2, 4, 6) / 2.0f, Vector3(1, 2, 3));
  EXPECT_EQ(-Vector4(1, -2, 3, -4), Vector4(-1, 2, -3, 4));
  Vector3 s(1, 1, 1);
  s += Vector3(1, 2, 3);
  s -= Vector3(0, 0, 1);
  s *= 2.0f;
  EXPECT_EQ(s, Vector3(4, 6, 6));
}

TEST(VectorTest, AnglesAreInDegreesAndPreciseForTinyAngles) {
  // 0.01 degrees is about 1.7e-4 radians, whose cosine is roughly 1 - 1.5e-8. That is less than
  // half a float step below 1, so the sine component alone still carries the angle.
  const float tiny = 0.01f * Mathf::Deg2Rad;
  // acos(dot) returns 0 here: the dot product rounds to exactly 1 in float.
  EXPECT_NEAR(Vector3::Angle(Vector3::right, Vector3(std::cos(tiny), std::sin(tiny), 0)), 0.01f,
              1e-4f);
  EXPECT_NEAR(Vector2::Angle(Vector2::right, Vector2(std::cos(tiny), std::sin(tiny))), 0.01f,
              1e-4f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::up, Vector3(5, 0, 0)), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f);
  // A zero vector has no direction; the angle is defined as 0 instead of the NaN that dividing by
  // its length would give.
  EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
  EXPECT_FLOAT_EQ(Vector2::Angle(Vector2(1, 1), Vector2(-1, 1)), 90.0f);
}

TEST(VectorTest, SignedAngleIsPositiveCounterClockwise) {
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2(-1, -1)), -135.0f);
  // Opposite directions give +180 both ways round, so this is the one case here where swapping the
  // arguments does not flip the sign.
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::left), 180.0f);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::left, Vector2::right), 180.0f);
  EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
  EXPECT_EQ(Vector2::Perpendicular(Vector2(2, 3)), Vector2(-3, 2));
}

TEST(VectorTest, CrossProductFollowsTheLeftHandedAxes) {
  // The formula is the usual one: (1, 0, 0) x (0, 1, 0) = (0, 0, 1). It is the choice of +z as
  // forward that makes the axes left-handed, and swapping the operands negates the result.
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
  // Parallel vectors span no plane, so their product is exactly zero. Code that normalizes a cross
  // product has to allow for that.
  EXPECT_EQ(Vector3::Cross(Vector3(1, 2, 3), Vector3(2, 4, 6)), Vector3::zero);
  EXPECT_FLOAT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0f);
}

TEST(VectorTest, ProjectionAcceptsNonUnitNormals) {
  const Vector3 v(3, 4, 5);
  // Dividing by the squared length of the normal makes its length irrelevant: the dot product of
  // (3, 4, 5) and (0, 2, 0) is 8, and 8 / 4 * 2 = 4.
  EXPECT_TRUE(Near(Vector3::Project(v, Vector3(0, 2, 0)), Vector3(0, 4, 0)));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, Vector3(0, -7, 0)), Vector3(3, 0, 5)));
  // A zero normal leaves nothing to divide by. Project gives zero and ProjectOnPlane gives v
  // unchanged, so the two parts still add up to v.
  EXPECT_EQ(Vector3::Project(v, Vector3::zero), Vector3::zero);
  EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::zero), v);
  EXPECT_TRUE(
      Near(Vector4::Project(Vector4(1, 2, 3, 4), Vector4(0, 0, 0, 3)), Vector4(0, 0, 0, 4)));
  EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
  EXPECT_TRUE(Near(Vector2::Reflect(Vector2(1, -1), Vector2::up), Vector2(1, 1)));
}

TEST(VectorTest, MoveTowardsStopsAtTheTarget) {
  const Vector3 from(0, 0, 0), to(3, 4, 0);
  EXPECT_TRUE(Near(Vector3::MoveTowards(from, to, 1.0f), Vector3(0.6f, 0.8f, 0)));
  EXPECT_EQ(Vector3::MoveTowards(from, to, 10.0f), to);
  // The distance is exactly 5, so this step just reaches the target, and the target itself must
  // come back rather than a rounded sum.
  EXPECT_EQ(Vector3::MoveTowards(from, to, 5.0f), to);
  // A negative step moves away from the target: -5 times the unit direction (0.6, 0.8, 0) is (-3,
  // -4, 0).
  EXPECT_TRUE(Near(Vector3::MoveTowards(from, to, -5.0f), Vector3(-3, -4, 0)));
  EXPECT_EQ(Vector3::MoveTowards(to, to, 1.0f), to);
  EXPECT_TRUE(Near(Vector2::MoveTowards(Vector2(1, 1), Vector2(1, 11), 2.5f), Vector2(1, 3.5f)));
  // The distance from zero to (1, 1, 1, 1) is 2, less than the step of 3.
  EXPECT_EQ(Vector4::MoveTowards(Vector4::zero, Vector4::one, 3.0f), Vector4::one);
}

TEST(VectorTest, LerpClampsAndLerpUnclampedExtrapolates) {
  const Vector3 a(0, 10, 0), b(10, 0, 0);
  EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, 5, 0));
  EXPECT_EQ(Vector3::Lerp(a, b, 1.5f), b);
  EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
  // a + 1.5 * (b - a) = (0 + 15, 10 - 15, 0). Lerp with the same t stops at b.
  EXPECT_EQ(Vector3::LerpUnclamped(a, b, 1.5f), Vector3(15, -5, 0));
  EXPECT_EQ(Vector2::Lerp(Vector2::zero, Vector2::one, 3.0f), Vector2::one);
  EXPECT_EQ(Vector4::LerpUnclamped(Vector4::zero, Vector4::one, -1.0f), -Vector4::one);
}

TEST(VectorTest, ClampMagnitudeOnlyShortens) {
  // (0, 30, 40) has length 50 and is scaled by 5 / 50. A vector already within the limit comes
  // back untouched, which is why the next check is exact.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 30, 40), 5.0f), Vector3(0, 3, 4)));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 3, 4), 10.0f), Vector3(0, 3, 4));
  EXPECT_TRUE(Near(Vector2::ClampMagnitude(Vector2(-6, 8), 1.0f), Vector2(-0.6f, 0.8f)));
}

TEST(VectorTest, ComponentWiseHelpers) {
  EXPECT_EQ(Vector3::Min(Vector3(1, 5, -2), Vector3(3, 2, -1)), Vector3(1, 2, -2));
  EXPECT_EQ(Vector3::Max(Vector3(1, 5, -2), Vector3(3, 2, -1)), Vector3(3, 5, -1));
  EXPECT_EQ(Vector2::Min(Vector2(1, 5), Vector2(3, 2)), Vector2(1, 2));
  EXPECT_EQ(Vector4::Max(Vector4(1, 5, 0, 0), Vector4(3, 2, 0, -1)), Vector4(3, 5, 0, 0));
  EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(-1, 0, 2)), Vector3(-1, 0, 6));
  // The points differ by (0, 3, 4), whose length is 5.
  EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
  EXPECT_FLOAT_EQ(Vector2(3, 4).magnitude(), 5.0f);
  EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).sqrMagnitude(), 4.0f);
}

TEST(VectorTest, FormatsWithTwoDecimals) {
  EXPECT_EQ(fmt::format("{}", Vector3(1, 2, 3)), "(1.00, 2.00, 3.00)");
  // Digits are rounded, not cut off: 0.126 prints as 0.13 and 1234.5678 as 1234.57.
  EXPECT_EQ(Vector3(-0.5f, 0.126f, 1234.5678f).ToString(), "(-0.50, 0.13, 1234.57)");
  EXPECT_EQ(Vector2(1, -2).ToString(), "(1.00, -2.00)");
  EXPECT_EQ(fmt::format("at {}", Vector4(1, 2, 3, 4)), "at (1.00, 2.00, 3.00, 4.00)");
}

TEST(QuaternionTest, DefaultIsIdentity) {
  // The default has w = 1. Four zeros would not be a rotation, so a quaternion that was never
  // assigned still leaves vectors as they are.
  EXPECT_EQ(Quaternion(), Quaternion::identity);
  EXPECT_EQ(Quaternion::identity * Vector3(1, 2, 3), Vector3(1, 2, 3));
}

TEST(QuaternionTest, EulerRotatesTheBasisLikeTheReferenceEngine) {
  struct Case {
    Vector3 euler;
    Vector3 in;
    Vector3 out;
  };
  // For Euler(90, 90, 0) on forward, the x turn gives down and the y turn leaves down alone.
  // Applied the other way round, y would give right, which x then leaves alone.
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward, Vector3::right},
      {{0, 90, 0}, Vector3::right, Vector3::back},
      {{90, 0, 0}, Vector3::forward, Vector3::down},
      {{90, 0, 0}, Vector3::up, Vector3::forward},
      {{0, 0, 90}, Vector3::right, Vector3::up},
      {{0, 0, -90}, Vector3::up, Vector3::right},
      // These two tell the order apart: z first, then x, then y.
      {{90, 90, 0}, Vector3::forward, Vector3::down},
      {{0, 90, 90}, Vector3::right, Vector3::up},
      {{90, 0, 90}, Vector3::right, Vector3::forward},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.out, 1e-5f))
        << "Euler" << Show(c.euler) << " * " << Show(c.in);
  }
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
  // The x values lie within 90 degrees of 0 or 360, the range eulerAngles reports, so the very
  // same triple must come back. For an x outside that range another triple describes the same
  // rotation.
  const Vector3 cases[] = {{30, 40, 50},   {0, 0, 0},      {10, 200, 300}, {80, 10, 20},
                           {300, 45, 190}, {0, 0, 359.9f}, {89, 1, 2},     {271, 359, 1}};
  for (const Vector3& e : cases) {
    EXPECT_TRUE(Near(Quaternion::Euler(e).eulerAngles(), e, 2e-3f)) << Show(e);
  }
}

TEST(QuaternionTest, EulerAnglesFoldXIntoItsRange) {
  // x = 120 is the same rotation as x = 60 seen from the other side.
  EXPECT_TRUE(Near(Quaternion::Euler(120, 0, 0).eulerAngles(), Vector3(60, 180, 180), 1e-3f));
  // Negative angles come back with 360 added: -30, -40 and -50 become 330, 320 and 310.
  EXPECT_TRUE(Near(Quaternion::Euler(-30, -40, -50).eulerAngles(), Vector3(330, 320, 310), 1e-3f));
}

TEST(QuaternionTest, EulerAnglesAreInRangeAndRebuildTheRotation) {
  for (const Vector3& angles : SampleEulerAngles()) {
    const Quaternion q = Quaternion::Euler(angles);
    const Vector3 e = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      ASSERT_GE(e[i], 0.0f) << Show(angles) << " -> " << Show(e);
      ASSERT_LT(e[i], 360.0f) << Show(angles) << " -> " << Show(e);
    }
    // x covers just a quarter turn to either side of 0. Anything further, such as x = 135, is
    // folded back to 45 with y and z turned by 180.
    EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << Show(e);
    // Several triples describe one rotation, so the check compares the rebuilt rotation with q and
    // not the angles with the input.
    EXPECT_TRUE(Near(Quaternion::Euler(e), q, 1e-4f)) << Show(angles) << " -> " << Show(e);
  }
}

TEST(QuaternionTest, EulerAnglesAtGimbalLockPutTheTurnIntoY) {
  for (float x : {90.0f, -90.0f}) {
    // With x at a pole, y and z turn about the same line, so just their combination counts.
    // Euler(90, 30, 20) is the same rotation as Euler(90, 10, 0), while at x = -90 the two add up
    // to y = 50.
    const Quaternion q = Quaternion::Euler(x, 30, 20);
    const Vector3 e = q.eulerAngles();
    EXPECT_EQ(e.z, 0.0f) << Show(e);
    EXPECT_NEAR(e.x, x > 0 ? 90.0f : 270.0f, 1e-2f) << Show(e);
    EXPECT_TRUE(Near(Quaternion::Euler(e), q, 1e-4f)) << Show(e);
  }
  EXPECT_TRUE(Near(Quaternion::Euler(90, 30, 0).eulerAngles(), Vector3(90, 30, 0), 1e-2f));
}

TEST(QuaternionTest, AngleAxisRoundTripsThroughToAngleAxis) {
  struct Case {
    float angle;
    Vector3 axis;
  };
  // 270 degrees about forward has to come back as 270 and not as 90 about the opposite axis. Two
  // of the axes are not of unit length, so AngleAxis must normalize them or q would not have
  // length 1.
  const Case cases[] = {{90, Vector3::up},
                        {45, Vector3(1, 1, 0)},
                        {270, Vector3::forward},
                        {0.001f, Vector3::right},
                        {180, Vector3(0, -3, 4)}};
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::AngleAxis(c.angle, c.axis);
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-6f);
    float angle = 0;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    // Tight enough that 2 * acos(w), which returns 0 for the smallest angle here, fails.
    EXPECT_NEAR(angle, c.angle, 1e-4f);
    EXPECT_TRUE(Near(axis, c.axis.normalized(), 1e-4f)) << c.angle;
  }

  // The identity has no axis of its own; right is returned so that the caller still gets a unit
  // vector. In the other direction a zero axis yields the identity.
  float angle = -1;
  Vector3 axis;
  Quaternion::identity.ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, Vector3::right);
  EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right));
}

TEST(QuaternionTest, ProductAppliesTheRightOperandFirst) {
  const Quaternion yaw = Quaternion::Euler(0, 90, 0);
  const Quaternion pitch = Quaternion::Euler(90, 0, 0);
  // Pitch acts first and turns forward to down, which a yaw about up leaves alone. With the
  // operands swapped, yaw gives right, which a pitch about x leaves alone.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
  EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
  const Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 5, 70);
  const Vector3 p(1, -2, 3);
  EXPECT_TRUE(Near((a * b) * p, a * (b * p)));
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
  const Quaternion q = Quaternion::Euler(25, -60, 110);
  const Vector3 p(3, 1, -2);
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * p), p));
  EXPECT_TRUE(Near(q * Quaternion::Inverse(q), Quaternion::identity, 1e-6f));
  // Doubling all four parts gives a quaternion of length 2. Multiplied by its conjugate alone it
  // would yield w = 4, so Inverse must also divide by the squared length.
  const Quaternion scaled(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
  EXPECT_TRUE(Near(scaled * Quaternion::Inverse(scaled), Quaternion::identity, 1e-6f))
      << "a true inverse, not just the conjugate";
}

TEST(QuaternionTest, AngleIsTheShortestTurnBetweenRotations) {
  const Quaternion q = Quaternion::AngleAxis(90, Vector3::up);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), 90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion::identity), 90.0f, 1e-3f);
  // 270 degrees one way is 90 the other way, and the shorter turn is reported.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(270, Vector3::up)),
              90.0f, 1e-3f);
  // q and -q are the same rotation, so the sign of the dot product must not matter.
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f, 1e-3f);
  // The half angle is 0.005 degrees, whose cosine rounds to 1 in float. An angle taken from the
  // acos of the dot product would be 0 here.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(0.01f, Vector3::up)),
              0.01f, 1e-4f);
}

TEST(QuaternionTest, SlerpTurnsAtConstantSpeedAlongTheShortArc) {
  const Quaternion a = Quaternion::identity;
  // A wide arc makes the speed visible: at t = 0.25 a normalized linear blend would have turned
  // about 34.5 degrees, not the 40 that constant speed requires.
  const Quaternion b = Quaternion::AngleAxis(160, Vector3(1, 2, 3));
  for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) {
    const Quaternion s = Quaternion::Slerp(a, b, t);
    EXPECT_NEAR(Quaternion::Angle(a, s), 160.0f * t, 1e-2f) << t;
    EXPECT_NEAR(Quaternion::Angle(s, b), 160.0f * (1 - t), 1e-2f) << t;
  }
  // The same rotation as b, but with a negative dot product against a. Slerp has to flip one of
  // the signs, or it would take the long way round and not be at 80 degrees halfway.
  const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
  EXPECT_TRUE(Near(Quaternion::Slerp(a, negB, 0.5f), Quaternion::AngleAxis(80, Vector3(1, 2, 3))));
  EXPECT_TRUE(Near(Quaternion::Slerp(a, b, 2.0f), b));
  // Without clamping, t = 2 continues the 60 degree turn to 120.
  EXPECT_TRUE(Near(Quaternion::SlerpUnclamped(a, Quaternion::AngleAxis(60, Vector3::up), 2.0f),
                   Quaternion::AngleAxis(120, Vector3::up)));
  EXPECT_TRUE(Near(Quaternion::Slerp(b, b, 0.3f), b)) << "equal inputs must not divide by 0";
}

TEST(QuaternionTest, LerpNormalizesAndTakesTheShortArc) {
  const Quaternion a = Quaternion::identity;
  const Quaternion b = Quaternion::AngleAxis(90, Vector3::up);
  const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
  // The plain average of these two quaternions has a length of about 0.92, so without normalizing
  // the next check fails. Halfway is the one point between the ends where Lerp and Slerp agree,
  // hence exactly 45 degrees here.
  const Quaternion mid = Quaternion::Lerp(a, b, 0.5f);
  EXPECT_NEAR(std::sqrt(Quaternion::Dot(mid, mid)), 1.0f, 1e-6f);
  EXPECT_TRUE(Near(mid, Quaternion::AngleAxis(45, Vector3::up)));
  EXPECT_TRUE(Near(Quaternion::Lerp(a, negB, 0.5f), mid));
  EXPECT_TRUE(Near(Quaternion::Lerp(a, b, 5.0f), b));
}

TEST(QuaternionTest, RotateTowardsStepsWithoutOvershooting) {
  const Quaternion to = Quaternion::AngleAxis(90, Vector3::forward);
  const Quaternion step = Quaternion::RotateTowards(Quaternion::identity, to, 10.0f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, step), 10.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(step, to), 80.0f, 1e-3f);
  // The remaining angle is 90, so a step of 1000 must end on the target and not swing past it.
  EXPECT_TRUE(Near(Quaternion::RotateTowards(Quaternion::identity, to, 1000.0f), to));
  EXPECT_EQ(Quaternion::RotateTowards(to, to, 5.0f), to);
}

TEST(QuaternionTest, LookRotationAimsForwardAndKeepsUpUp) {
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
  // The second argument sets just the roll: with right as the hint, the view still aims forward
  // while its up side turns to right.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::forward, Vector3::right) * Vector3::up,
                   Vector3::right));
  // A zero direction gives nothing to aim at, so the identity is returned.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);

  // No direction here is parallel to one of the hints, so the cross product in the loop is never
  // zero and the plane it stands for is always defined.
  const Vector3 forwards[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, -1, 0.2f}, {0.3f, 0, -2}};
  const Vector3 ups[] = {Vector3::up, {1, 1, 0}, {0, 0, -1}};
  for (const Vector3& f : forwards) {
    for (const Vector3& up : ups) {
      const Quaternion q = Quaternion::LookRotation(f, up);
      EXPECT_TRUE(Near(q * Vector3::forward, f.normalized())) << Show(f) << Show(up);
      // The rotated up lies in the plane of forward and upwards, on upwards' side.
      const Vector3 rotatedUp = q * Vector3::up;
      EXPECT_NEAR(Vector3::Dot(rotatedUp, Vector3::Cross(f, up).normalized()), 0.0f, 1e-5f);
      EXPECT_GT(Vector3::Dot(rotatedUp, up), 0.0f) << Show(f) << Show(up);
    }
  }
}

TEST(QuaternionTest, LookRotationAlongUpStillAimsForward) {
  // Looking straight up or down is parallel to the default up, so the cross product gives no
  // sideways axis and another one has to be chosen. The roll is therefore left open and just the
  // aim is checked.
  for (const Vector3& f : {Vector3::up, Vector3(0, -5, 0)}) {
    const Quaternion q = Quaternion::LookRotation(f);
    EXPECT_TRUE(Near(q * Vector3::forward, f.normalized())) << Show(f);
  }
}

TEST(QuaternionTest, FromToRotationIsTheShortestTurn) {
  struct Case {
    Vector3 from, to;
  };
  // Forward to back and right to left are half turns, where the cross product is zero and any
  // perpendicular axis will do. That is why the loop checks the rotated vector and the angle
  // instead of one particular quaternion. (1, 1, 1) to (2, 2, 2) needs no turn at all.
  const Case cases[] = {
      {Vector3::forward, Vector3::right},       {Vector3(2, 0, 0), Vector3(0, 0, 5)},
      {Vector3(1, 2, 3), Vector3(-3, 1, 0.5f)}, {Vector3::forward, Vector3::back},
      {Vector3::right, Vector3::left},          {Vector3(1, 1, 1), Vector3(2, 2, 2)},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized())) << Show(c.from) << Show(c.to);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(c.from, c.to), 1e-2f);
  }
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(QuaternionTest, EqualityIsExactButApproximatelyIgnoresSign) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  // Rotating a vector uses the quaternion twice, so the two minus signs cancel. Code that compares
  // rotations with == would still see two different values.
  const Quaternion neg(-q.x, -q.y, -q.z, -q.w);
  EXPECT_NE(q, neg);
  EXPECT_TRUE(Approximately(q, neg));
  EXPECT_FALSE(Approximately(q, Quaternion::Euler(10, 20, 31)));
  EXPECT_TRUE(Near(neg * Vector3(1, 2, 3), q * Vector3(1, 2, 3))) << "same rotation";
}

TEST(QuaternionTest, NormalizeFallsBackToIdentity) {
  // The length of (0, 0, 3, 4) is 5. With length 0, as in the next check, the identity takes the
  // place of a division by zero.
  EXPECT_TRUE(Near(Quaternion(0, 0, 3, 4).normalized(), Quaternion(0, 0, 0.6f, 0.8f), 1e-6f));
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity);
  Quaternion q(2, 0, 0, 0);
  q.Normalize();
  EXPECT_EQ(q, Quaternion(1, 0, 0, 0));
  EXPECT_EQ(fmt::format("{}", Quaternion::identity), "(0.00000, 0.00000, 0.00000, 1.00000)");
}

struct TrsCase {
  Vector3 position;
  Vector3 euler;
  Vector3 scale;
};

// Shared by several matrix tests. Besides plain transforms it holds a very flat scale of 0.01,
// which magnifies rounding errors in the inverse, and two mirrored scales with one negative factor
// each.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},       {{10, -2, 3}, {0, 0, 45}, {2, 2, 1}},
    {{1, 2, 3}, {30, 40, 50}, {0.5f, 3, 7}}, {{-5, 0, 8}, {-80, 170, 10}, {1, 1, 0.01f}},
    {{0, 4, 0}, {10, 20, 30}, {-1, 2, 3}},   {{7, 7, 7}, {0, 90, 0}, {2, 3, -4}},
};

TEST(Matrix4x4Test, DefaultIsIdentityAndZeroIsZero) {
  EXPECT_EQ(Matrix4x4(), Matrix4x4::identity);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Matrix4x4::zero.data()[i], 0.0f);
  EXPECT_EQ(Matrix4x4::identity.MultiplyPoint(Vector3(1, 2, 3)), Vector3(1, 2, 3));
}

TEST(Matrix4x4Test, StorageIsColumnMajor) {
  Matrix4x4 m = Matrix4x4::zero;
  // m(row, column), m12 and data()[column * 4 + row] all name the same element: row 1, column 2 is
  // index 9.
  m(1, 2) = 5;
  EXPECT_EQ(m.m12, 5.0f);
  EXPECT_EQ(m.data()[2 * 4 + 1], 5.0f);
  const Matrix4x4 t = Matrix4x4::Translate(Vector3(7, 8, 9));
  EXPECT_EQ(t.data()[12], 7.0f) << "OpenGL reads the translation from elements 12..14";
  EXPECT_EQ(t.data()[13], 8.0f);
  EXPECT_EQ(t.data()[14], 9.0f);
  EXPECT_EQ(t.data()[15], 1.0f);
  EXPECT_EQ(t.data()[3], 0.0f);

  // The constructor takes columns, so the numbers 1 to 16 lie in memory in the order written. The
  // last entry of the first column is m30 = 4 and the first entry of the last column is m03 = 13.
  const Matrix4x4 c(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12),
                    Vector4(13, 14, 15, 16));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c.data()[i], static_cast<float>(i + 1));
  EXPECT_EQ(c.m30, 4.0f);
  EXPECT_EQ(c.m03, 13.0f);
}

TEST(Matrix4x4Test, RowAndColumnAccessors) {
  Matrix4x4 m;
  m.SetRow(1, Vector4(1, 2, 3, 4));
  EXPECT_EQ(m.GetRow(1), Vector4(1, 2, 3, 4));
  // The matrix started as the identity, so column 2 holds the new 3 in row 1 and the old 1 on the
  // diagonal.
  EXPECT_EQ(m.GetColumn(2), Vector4(0, 3, 1, 0));
  // This overwrites the last entry of row 1, which is why that row reads (1, 2, 3, 8) afterwards.
  m.SetColumn(3, Vector4(9, 8, 7, 1));
  EXPECT_EQ(m.GetColumn(3), Vector4(9, 8, 7, 1));
  EXPECT_EQ(m.GetRow(1), Vector4(1, 2, 3, 8));
  EXPECT_EQ(m.GetPosition(), Vector3(9, 8, 7));
}

TEST(Matrix4x4Test, TrsTimesInverseIsIdentity) {
  for (const TrsCase& c : kTrsCases) {
    const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
    EXPECT_TRUE(Near(m * m.inverse(), Matrix4x4::identity, 1e-4f)) << Show(c.euler);
    EXPECT_TRUE(Near(m.inverse() * m, Matrix4x4::identity, 1e-4f)) << Show(c.euler);
    const Vector3 p(1, -2, 3);
    // The tolerance is wider than for the products: undoing a scale of 0.01 multiplies the
    // rounding error of the transformed point by 100.
    EXPECT_TRUE(Near(m.inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f));
  }
}

TEST(Matrix4x4Test, InverseHandlesProjectiveMatrices) {
  Matrix4x4 m;
  m.SetRow(0, Vector4(2, 0, 1, 3));
  m.SetRow(1, Vector4(1, 4, 0, -1));
  m.SetRow(2, Vector4(0, 1, 3, 2));
  // A last row other than (0, 0, 0, 1) rules out an inverse that handles just rotation, scale and
  // translation; all 16 elements have to take part.
  m.SetRow(3, Vector4(1, 0, 2, 5));
  EXPECT_TRUE(Near(m * m.inverse(), Matrix4x4::identity, 1e-5f));
  EXPECT_TRUE(Near(m.inverse().inverse(), m, 1e-4f));
}

TEST(Matrix4x4Test, SingularInverseIsZero) {
  // A scale of 0 in y flattens space and cannot be undone. The zero matrix stands for "no
  // inverse", so callers can test for it instead of meeting infinities.
  EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero);
  EXPECT_EQ(Matrix4x4::zero.inverse(), Matrix4x4::zero);
  // Two equal rows in an otherwise ordinary matrix: no element gives the problem away, so the
  // determinant has to cancel to exactly 0.
  Matrix4x4 sameRows;
  sameRows.SetRow(0, Vector4(1, 2, 3, 4));
  sameRows.SetRow(1, Vector4(1, 2, 3, 4));
  EXPECT_EQ(sameRows.inverse(), Matrix4x4::zero);
  EXPECT_EQ(sameRows.determinant(), 0.0f);
}

TEST(Matrix4x4Test, DeterminantIsTheVolumeScale) {
  // 2 * 3 * 4 = 24; the rotation and the translation do not change volume. A mirrored axis turns
  // the sign negative, as the next check shows.
  EXPECT_NEAR(Matrix4x4::TRS(Vector3(5, 6, 7), Quaternion::Euler(10, 20, 30), Vector3(2, 3, 4))
                  .determinant(),
              24.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Matrix4x4::Scale(Vector3(-1, 1, 1)).determinant(), -1.0f);
  EXPECT_FLOAT_EQ(Matrix4x4::identity.determinant(), 1.0f);
}

TEST(Matrix4x4Test, TransposeSwapsRowsAndColumns) {
  const Matrix4x4 a =
      Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(10, 20, 30), Vector3(1, 2, 3));
  const Matrix4x4 b = Matrix4x4::Ortho(-2, 3, -1, 4, 0.5f, 20);
  EXPECT_EQ(a.transpose().GetRow(3), a.GetColumn(3));
  EXPECT_EQ(a.transpose().transpose(), a);
  // Transposing a product reverses the order of its factors.
  EXPECT_TRUE(Near((a * b).transpose(), b.transpose() * a.transpose(), 1e-5f));
}

TEST(Matrix4x4Test, PointsTranslateAndVectorsDoNot) {
  const Matrix4x4 m =
      Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::Euler(0, 0, 90), Vector3(2, 2, 2));
  // (1, 0, 0) is scaled to (2, 0, 0), turned about z to (0, 2, 0) and moved to (10, 2, 0).
  // MultiplyVector leaves out the last step, just as w = 0 does in the Vector4 product.
  EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::right), Vector3(10, 2, 0)));
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::right), Vector3(10, 2, 0)));
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::right), Vector3(0, 2, 0)));
  EXPECT_TRUE(Near(static_cast<Vector3>(m * Vector4(1, 0, 0, 1)), Vector3(10, 2, 0)));
  EXPECT_TRUE(Near(static_cast<Vector3>(m * Vector4(1, 0, 0, 0)), Vector3(0, 2, 0)));
}

TEST(Matrix4x4Test, MultiplyPointDividesByW) {
  Matrix4x4 m;  // w' = z, as in a perspective projection
  m.SetRow(3, Vector4(0, 0, 1, 0));
  // For this point w' is 2, so (2, 4, 2) becomes (1, 2, 1). MultiplyPoint3x4 skips the last row
  // and the division, so it suits matrices whose last row is (0, 0, 0, 1).
  EXPECT_TRUE(Near(m.MultiplyPoint(Vector3(2, 4, 2)), Vector3(1, 2, 1)));
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3(2, 4, 2)), Vector3(2, 4, 2)));
  EXPECT_TRUE(Near(m * Vector4(2, 4, 2, 1), Vector4(2, 4, 2, 2)));
}

TEST(Matrix4x4Test, ProductAppliesTheRightOperandFirst) {
  const Matrix4x4 t = Matrix4x4::Translate(Vector3(5, 0, 0));
  const Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Euler(0, 0, 90));
  // t * r turns right to up and then moves it to (5, 1, 0). r * t moves it to (6, 0, 0) first and
  // then turns that to (0, 6, 0).
  EXPECT_TRUE(Near((t * r).MultiplyPoint(Vector3::right), Vector3(5, 1, 0)));
  EXPECT_TRUE(Near((r * t).MultiplyPoint(Vector3::right), Vector3(0, 6, 0)));
  for (const TrsCase& c : kTrsCases) {
    const Quaternion q = Quaternion::Euler(c.euler);
    // Read from right to left: a point is scaled, then turned, then moved. Any other order would
    // let the scale or the rotation act on the position as well.
    EXPECT_TRUE(
        Near(Matrix4x4::TRS(c.position, q, c.scale),
             Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.scale),
             1e-5f));
  }
}

TEST(Matrix4x4Test, RotateMatchesQuaternionRotation) {
  const Quaternion q = Quaternion::Euler(33, -71, 140);
  const Vector3 v(1, 2, 3);
  // The matrix and the quaternion are separate paths to one result, so a sign or handedness error
  // in one of them shows here.
  EXPECT_TRUE(Near(Matrix4x4::Rotate(q).MultiplyVector(v), q * v));
}

TEST(Matrix4x4Test, DecomposesTrsMatrices) {
  for (const TrsCase& c : kTrsCases) {
    const Quaternion q = Quaternion::Euler(c.euler);
    const Matrix4x4 m = Matrix4x4::TRS(c.position, q, c.scale);
    EXPECT_EQ(m.GetPosition(), c.position);
    const Vector3 scale = m.lossyScale();
    const Matrix4x4 rebuilt = Matrix4x4::TRS(m.GetPosition(), m.rotation(), scale);
    EXPECT_TRUE(Near(rebuilt, m, 1e-4f)) << Show(c.euler) << Show(c.scale);
    // A minus sign can move to another axis if the rotation changes with it, so a mirrored matrix
    // has no single answer for scale and rotation. Those cases are judged by the rebuilt matrix
    // alone.
    if (c.scale.x > 0 && c.scale.y > 0 && c.scale.z > 0) {
      EXPECT_TRUE(Near(scale, c.scale, 1e-5f));
      EXPECT_TRUE(Near(m.rotation(), q, 1e-4f)) << Show(c.euler);
    }
  }
}

TEST(Matrix4x4Test, OrthoMapsTheBoxOntoTheUnitCube) {
  const Matrix4x4 m = Matrix4x4::Ortho(0, 800, 0, 600, 0.1f, 100);
  // The view looks along negative z: the near distance 0.1 is z = -0.1 and maps to -1, the far
  // distance 100 maps to +1. The middle, (0.1 + 100) / 2 = 50.05, maps to 0.
  EXPECT_TRUE(Near(m.MultiplyPoint(Vector3(0, 0, -0.1f)), Vector3(-1, -1, -1)));
  EXPECT_TRUE(Near(m.MultiplyPoint(Vector3(800, 600, -100)), Vector3(1, 1, 1)));
  EXPECT_TRUE(Near(m.MultiplyPoint(Vector3(400, 300, -50.05f)), Vector3(0, 0, 0)));
  // The last row stays (0, 0, 0, 1) in these two places, so w remains 1 and the division by w
  // changes nothing.
  EXPECT_EQ(m.m33, 1.0f);
  EXPECT_EQ(m.m32, 0.0f);
}

TEST(ColorTest, ConstructionAndConstants) {
  // A default colour is fully transparent, while leaving out the alpha argument, as in the next
  // check, makes an opaque one.
  EXPECT_EQ(Color(), Color(0, 0, 0, 0));
  EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
  // Not pure yellow: the green and blue parts are 235 / 255 and 4 / 255. The name "yellow" in the
  // string parser stands for a different colour.
  EXPECT_EQ(Color::yellow, Color(1, 0.92156863f, 0.015686275f, 1));
  EXPECT_EQ(Color::grey, Color::gray);
  EXPECT_EQ(Color::gray, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(Color::clear, Color(0, 0, 0, 0));
  EXPECT_EQ(Color::black.a, 1.0f);
}

TEST(ColorTest, ArithmeticIncludesAlpha) {
  EXPECT_EQ(Color(0.5f, 1, 0.25f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.25f, 0.5f, 0.25f, 0.5f));
  EXPECT_EQ(Color::white * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(0.5f * Color::white, Color::white / 2.0f);
  // Sums are not clamped, so the two opaque colours add up to an alpha of 2. Clamping happens
  // later, when a colour becomes bytes.
  EXPECT_EQ(Color::red + Color::green, Color(1, 1, 0, 2));
  EXPECT_EQ(Color::white - Color::red, Color(0, 1, 1, 0));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);
  EXPECT_EQ(Color::LerpUnclamped(Color::clear, Color(0.5f, 0.5f, 0.5f, 0.5f), 2.0f),
            Color(1, 1, 1, 1));
  EXPECT_EQ(Color(0.2f, 0.5f, 0.1f, 0.9f).maxColorComponent(), 0.5f) << "alpha is not a colour";
  EXPECT_FLOAT_EQ(Color::white.grayscale(), 1.0f);
  EXPECT_FLOAT_EQ(Color::red.grayscale(), 0.299f);
}

TEST(ColorTest, Color32RoundsHalvesToEvenAndClamps) {
  struct Case {
    float in;
    std::uint8_t out;
  };
  // Each value is multiplied by 255 and then rounded: 0.2 gives 51. -0.2 and 1.7 are clamped
  // first; a bare conversion to a byte could not represent them.
  const Case cases[] = {
      {0.0f, 0},          {1.0f, 255}, {0.2f, 51},
      {-0.2f, 0},         {1.7f, 255}, {0.999f, 255},  // 254.7: truncation would give 254
      {0.003f, 1},                                     // 0.77
      {0.5f, 128},                                     // 127.5 goes to the even 128
      {2.5f / 255.0f, 2},                              // exactly 2.5 goes to the even 2, not 3
      {3.5f / 255.0f, 4},
  };
  for (const Case& c : cases) {
    const Color32 c32 = Color(c.in, 0, 0, 1);
    EXPECT_EQ(c32.r, c.out) << c.in;
    EXPECT_EQ(c32.a, 255);
  }
}

TEST(ColorTest, EveryByteSurvivesTheRoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    // Blue runs against the other channels, so swapping it with one of them cannot go unnoticed. b
    // and 255 - b are never equal for a whole b.
    const auto inverse = static_cast<std::uint8_t>(255 - b);
    const Color c = Color32(byte, byte, inverse, byte);
    const Color32 back = c;
    ASSERT_EQ(back, Color32(byte, byte, inverse, byte)) << b;
  }
  EXPECT_EQ(static_cast<Color>(Color32(255, 0, 51, 0)), Color(1, 0, 0.2f, 0));
}

TEST(ColorTest, ParsesHexStrings) {
  struct Case {
    const char* html;
    Color32 expected;
  };
  // In the short forms each digit is doubled: #1a2 means 11 AA 22 and #F008 means FF 00 00 88.
  // Without alpha digits the colour is opaque.
  const Case cases[] = {
      {"#FF0000", {255, 0, 0, 255}},
      {"#f00", {255, 0, 0, 255}},
      {"#F008", {255, 0, 0, 0x88}},
      {"#12345678", {0x12, 0x34, 0x56, 0x78}},
      {"#abcdef", {0xAB, 0xCD, 0xEF, 255}},
      {"#ABCDEF", {0xAB, 0xCD, 0xEF, 255}},
      {"#000", {0, 0, 0, 255}},
      {"#FFFFFF00", {255, 255, 255, 0}},
      {"#1a2", {0x11, 0xAA, 0x22, 255}},
  };
  for (const Case& c : cases) {
    Color parsed;
    ASSERT_TRUE(TryParseHtmlString(c.html, parsed)) << c.html;
    EXPECT_EQ(Color32(parsed), c.expected) << c.html;
  }
  Color red;
  ASSERT_TRUE(TryParseHtmlString("#FF0000", red));
  EXPECT_EQ(red, Color::red) << "255 must map to exactly 1";
}

TEST(ColorTest, ParsesColourNamesInAnyCase) {
  struct Case {
    const char* name;
    Color32 expected;
  };
  // The names follow HTML, where "green" is the half-bright 0x80 and the full-strength one is
  // called "lime".
  const Case cases[] = {
      {"red", {255, 0, 0, 255}},       {"RED", {255, 0, 0, 255}},
      {"Yellow", {255, 255, 0, 255}},  {"grey", {128, 128, 128, 255}},
      {"darkblue", {0, 0, 0x8B, 255}}, {"lightblue", {0xAD, 0xD8, 0xE6, 255}},
      {"orange", {255, 0xA5, 0, 255}}, {"green", {0, 0x80, 0, 255}},
      {"lime", {0, 255, 0, 255}},      {"aqua", {0, 255, 255, 255}},
      {"magenta", {255, 0, 255, 255}}, {"brown", {0xA5, 0x2A, 0x2A, 255}},
  };
  for (const Case& c : cases) {
    Color parsed;
    ASSERT_TRUE(TryParseHtmlString(c.name, parsed)) << c.name;
    EXPECT_EQ(Color32(parsed), c.expected) << c.name;
  }
  Color yellow;
  ASSERT_TRUE(TryParseHtmlString("yellow", yellow));
  EXPECT_NE(yellow, Color::yellow) << "the HTML name is pure yellow, unlike the constant";

  // The table above checks values for some names; this loop checks just that each of these 22
  // names is accepted.
  for (const char* name :
       {"red",     "cyan",  "blue",   "darkblue", "lightblue", "purple", "yellow", "lime",
        "fuchsia", "white", "silver", "grey",     "black",     "orange", "brown",  "maroon",
        "green",   "olive", "navy",   "teal",     "aqua",      "magenta"}) {
    Color parsed;
    EXPECT_TRUE(TryParseHtmlString(name, parsed)) << name;
  }
}

TEST(ColorTest, RejectsMalformedStringsAndKeepsTheOutput) {
  // The output must still hold this value after a failure. A parser that wrote red before finding
  // a bad digit in blue would change it.
  const Color sentinel(0.1f, 0.2f, 0.3f, 0.4f);
  // The hex forms have 3, 4, 6 or 8 digits, so 5, 7 and 9 fail. Signs, a 0x prefix and blanks are
  // what strtol would let through. "gray" is refused although "grey" parses.
  for (const char* html :
       {"", "#", "FF0000", "#FF000", "#FF00000", "#FF0000000", "#GG0000", "#FF 000", " #FF0000",
        "#FF0000 ", "#-FF000", "#+FF000", "#0x1234", "redd", "re", "gray", "dark blue", "red\n"}) {
    Color parsed = sentinel;
    EXPECT_FALSE(TryParseHtmlString(html, parsed)) << '"' << html << '"';
    EXPECT_EQ(parsed, sentinel) << '"' << html << '"';
  }
  // The explicit length carries the embedded NUL into the parser; as a C string the text would end
  // after "#FF". The array has no terminator, so it must not be passed without its size.
  const char withNul[] = {'#', 'F', 'F', '\0', '0', '0', '0'};
  Color parsed = sentinel;
  EXPECT_FALSE(TryParseHtmlString(std::string_view(withNul, sizeof withNul), parsed));
  EXPECT_EQ(parsed, sentinel);
}

TEST(ColorTest, WritesHtmlStrings) {
  EXPECT_EQ(ToHtmlStringRGBA(Color::red), "FF0000FF");
  // 0.5 * 255 = 127.5 rounds to 128, which is 80 in hex, and 0.25 * 255 = 63.75 rounds to 64,
  // which is 40.
  EXPECT_EQ(ToHtmlStringRGBA(Color(0.5f, 0.25f, 1, 0)), "8040FF00");
  EXPECT_EQ(ToHtmlStringRGBA(Color(2, -1, 0.0f, 1)), "FF0000FF") << "clamped first";
  EXPECT_EQ(ToHtmlStringRGB(Color(0.5f, 0.25f, 1, 0)), "8040FF");
  const Color c(0.3f, 0.6f, 0.9f, 0.7f);
  Color parsed;
  ASSERT_TRUE(TryParseHtmlString("#" + ToHtmlStringRGBA(c), parsed));
  // Compared as bytes, because eight bits cannot hold 0.3 or 0.7 exactly and the parsed floats
  // differ slightly from c.
  EXPECT_EQ(Color32(parsed), Color32(c));
}

TEST(ColorTest, HsvConversionsAgreeOnThePrimaries) {
  struct Case {
    float h, s, v;
    Color rgb;
  };
  // Hue runs from 0 to 1 with the primaries a third apart. For (0.25, 0.5, 0.8) the smallest
  // channel is 0.8 * (1 - 0.5) = 0.4, and halfway from yellow to green red has fallen from 0.8 to
  // 0.6. Greys have no hue, so 0 is expected for it.
  const Case cases[] = {
      {0, 1, 1, Color::red},         {1.0f / 3, 1, 1, Color::green},
      {2.0f / 3, 1, 1, Color::blue}, {1.0f / 6, 1, 1, {1, 1, 0}},
      {0.5f, 1, 1, Color::cyan},     {5.0f / 6, 1, 1, Color::magenta},
      {0, 0, 0.5f, Color::gray},     {0, 0, 0, Color::black},
      {0, 0, 1, Color::white},       {0.25f, 0.5f, 0.8f, {0.6f, 0.8f, 0.4f}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Color::HSVToRGB(c.h, c.s, c.v), c.rgb, 1e-5f)) << c.h << " " << c.s;
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f) << Show(c.rgb);
    EXPECT_NEAR(s, c.s, 1e-5f) << Show(c.rgb);
    EXPECT_NEAR(v, c.v, 1e-5f) << Show(c.rgb);
  }
  EXPECT_TRUE(Near(Color::HSVToRGB(1, 1, 1), Color::red)) << "hue wraps";
  // The largest float below 1 lies at the very end of the last hue sector, where the colour has to
  // meet red again.
  EXPECT_TRUE(Near(Color::HSVToRGB(0.99999994f, 1, 1), Color::red, 1e-5f));
}

TEST(ColorTest, HsvRoundTrips) {
  for (float r : {0.0f, 0.3f, 1.0f}) {
    for (float g : {0.1f, 0.5f, 0.95f}) {
      for (float b : {0.0f, 0.7f, 1.0f}) {
        float h, s, v;
        Color::RGBToHSV(Color(r, g, b), h, s, v);
        EXPECT_GE(h, 0.0f);
        // When red is the largest channel and blue exceeds green, the raw hue is negative and
        // needs a full turn added: (1, 0.1, 0.7) gives -0.111, which becomes 0.889.
        EXPECT_LT(h, 1.0f);
        EXPECT_TRUE(Near(Color::HSVToRGB(h, s, v), Color(r, g, b), 1e-5f)) << r << g << b;
      }
    }
  }
}

TEST(ColorTest, FormatsWithThreeDecimals) {
  EXPECT_EQ(fmt::format("{}", Color::red), "RGBA(1.000, 0.000, 0.000, 1.000)");
  EXPECT_EQ(Color(0.25f, 0.5f, 0.125f, 0.0f).ToString(), "RGBA(0.250, 0.500, 0.125, 0.000)");
}

TEST(RectTest, DerivedEdges) {
  // The arguments are position and size, so the far corner is (1 + 3, 2 + 4). MinMaxRect takes the
  // two corners instead, and for this rect gets 4 and 6 rather than 3 and 4.
  const Rect r(1, 2, 3, 4);
  EXPECT_EQ(r.xMin(), 1);
  EXPECT_EQ(r.xMax(), 4);
  EXPECT_EQ(r.yMin(), 2);
  EXPECT_EQ(r.yMax(), 6);
  EXPECT_EQ(r.center(), Vector2(2.5f, 4));
  EXPECT_EQ(r.size(), Vector2(3, 4));
  EXPECT_EQ(r.position(), Vector2(1, 2));
  EXPECT_EQ(r.min(), Vector2(1, 2));
  EXPECT_EQ(r.max(), Vector2(4, 6));
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), r);
  EXPECT_EQ(Rect(Vector2(1, 2), Vector2(3, 4)), r);
}

TEST(RectTest, EdgeSettersKeepTheOppositeEdge) {
  Rect r(1, 2, 3, 4);
  // The edge moves and the size makes up for it: xMin goes from 1 to 0, the width from 3 to 4, and
  // xMax stays 4. Each later step starts from the result of the one before.
  r.SetXMin(0);
  EXPECT_EQ(r, Rect(0, 2, 4, 4));
  r.SetYMin(3);
  EXPECT_EQ(r, Rect(0, 3, 4, 3));
  r.SetXMax(10);
  EXPECT_EQ(r, Rect(0, 3, 10, 3));
  r.SetYMax(4);
  EXPECT_EQ(r, Rect(0, 3, 10, 1));
  r.SetMin(Vector2(-1, -1));
  EXPECT_EQ(r.max(), Vector2(10, 4));
  r.SetMax(Vector2(2, 2));
  EXPECT_EQ(r, Rect(-1, -1, 3, 3));
}

TEST(RectTest, MoversKeepTheSize) {
  Rect r(0, 0, 4, 2);
  // The size is (4, 2), so the corner ends up half of that below the new centre: (10 - 2, 10 - 1).
  r.SetCenter(Vector2(10, 10));
  EXPECT_EQ(r, Rect(8, 9, 4, 2));
  r.SetPosition(Vector2(1, 1));
  EXPECT_EQ(r, Rect(1, 1, 4, 2));
  // The rect grows from its position; the centre moves with it.
  r.SetSize(Vector2(5, 6));
  EXPECT_EQ(r, Rect(1, 1, 5, 6));
}

TEST(RectTest, ContainsIsHalfOpen) {
  const Rect r(0, 0, 2, 2);
  struct Case {
    Vector2 point;
    bool inside;
  };
  // The lower edges belong to the rect and the upper ones do not, so a point on the border between
  // two adjacent rects lies in just one of them.
  const Case cases[] = {
      {{0, 0}, true},  {{1, 1}, true},        {{1.999f, 1.999f}, true}, {{2, 1}, false},
      {{1, 2}, false}, {{-0.001f, 1}, false}, {{3, 3}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << Show(c.point);
  EXPECT_FALSE(Rect(2, 2, -2, -2).Contains(Vector2(1, 1))) << "negative size holds nothing";
}

TEST(RectTest, OverlapsIgnoresTouchingEdges) {
  const Rect r(0, 0, 2, 2);
  EXPECT_TRUE(r.Overlaps(Rect(1, 1, 2, 2)));
  // A rect that lies wholly inside the other counts as overlapping, asked from either side,
  // although no edges cross.
  EXPECT_TRUE(r.Overlaps(Rect(0.5f, 0.5f, 0.5f, 0.5f)));
  EXPECT_TRUE(Rect(0.5f, 0.5f, 0.5f, 0.5f).Overlaps(r));
  // This rect starts at x = 2, exactly where r ends, so they share an edge but no area.
  EXPECT_FALSE(r.Overlaps(Rect(2, 0, 1, 2)));
  EXPECT_FALSE(r.Overlaps(Rect(0, -1, 2, 1)));
  EXPECT_FALSE(r.Overlaps(Rect(1, 5, 1, 1))) << "overlapping in x alone is not enough";
}

TEST(RectTest, NormalizedCoordinatesRoundTripAndClamp) {
  const Rect r(10, 20, 100, 50);
  // 10 + 0.5 * 100 = 60 and 20 + 0.2 * 50 = 30. Out-of-range input is clamped first in both
  // directions, so (2, -1) is treated as (1, 0) and lands on (110, 20).
  EXPECT_EQ(Rect::NormalizedToPoint(r, Vector2(0.5f, 0.2f)), Vector2(60, 30));
  EXPECT_EQ(Rect::PointToNormalized(r, Vector2(60, 30)), Vector2(0.5f, 0.2f));
  EXPECT_EQ(Rect::NormalizedToPoint(r, Vector2(2, -1)), Vector2(110, 20));
  EXPECT_EQ(Rect::PointToNormalized(r, Vector2(500, 0)), Vector2(1, 0));
}

TEST(BoundsTest, ConstructorTakesTheSize) {
  const Bounds b(Vector3(1, 1, 1), Vector3(2, 4, 6));
  // The constructor takes the full size but the field holds half of it, so passing extents to the
  // constructor would make a box half as large as meant.
  EXPECT_EQ(b.extents, Vector3(1, 2, 3));
  EXPECT_EQ(b.size(), Vector3(2, 4, 6));
  EXPECT_EQ(b.min(), Vector3(0, -1, -2));
  EXPECT_EQ(b.max(), Vector3(2, 3, 4));
}

TEST(BoundsTest, CornerSetters) {
  Bounds b;
  b.SetMinMax(Vector3(-1, 0, 2), Vector3(3, 2, 4));
  EXPECT_EQ(b.center, Vector3(1, 1, 3));
  EXPECT_EQ(b.extents, Vector3(2, 1, 1));
  // SetMin and SetMax keep the opposite corner, so centre and extents both change.
  b.SetMin(Vector3(-3, -2, 0));
  EXPECT_EQ(b.max(), Vector3(3, 2, 4));
  EXPECT_EQ(b.min(), Vector3(-3, -2, 0));
  b.SetMax(Vector3(5, 5, 5));
  EXPECT_EQ(b.min(), Vector3(-3, -2, 0));
  // Unlike the corner setters, this keeps the centre, here the middle of (-3, -2, 0) and (5, 5,
  // 5).
  b.SetSize(Vector3(2, 2, 2));
  EXPECT_EQ(b.center, Vector3(1, 1.5f, 2.5f));
  EXPECT_EQ(b.extents, Vector3::one);
}

TEST(BoundsTest, ContainsIsInclusive) {
  const Bounds b(Vector3::zero, Vector3(2, 2, 2));
  // Points on the faces, edges and corners count as inside, unlike Rect::Contains, which leaves
  // out its upper edges.
  for (const Vector3& p :
       {Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(-1, 0.5f, 1), Vector3(1, -1, -1)}) {
    EXPECT_TRUE(b.Contains(p)) << Show(p);
  }
  for (const Vector3& p : {Vector3(1.001f, 0, 0), Vector3(0, -1.001f, 0), Vector3(0, 0, 5)}) {
    EXPECT_FALSE(b.Contains(p)) << Show(p);
  }
}

TEST(BoundsTest, EncapsulateGrowsJustEnough) {
  Bounds b(Vector3::zero, Vector3(2, 2, 2));
  b.Encapsulate(Vector3(0.5f, 0, 0));
  EXPECT_EQ(b, Bounds(Vector3::zero, Vector3(2, 2, 2))) << "a point inside changes nothing";
  // Just the x maximum has to move, from 1 to 3; the other five sides stay, so the centre shifts
  // to x = 1.
  b.Encapsulate(Vector3(3, 0, 0));
  EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
  EXPECT_EQ(b.max(), Vector3(3, 1, 1));
  // This box reaches from y = 9 to y = 11 and is narrower than b in x and z, so the y maximum
  // alone grows.
  b.Encapsulate(Bounds(Vector3(0, 10, 0), Vector3(1, 2, 1)));
  EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
  EXPECT_EQ(b.max(), Vector3(3, 11, 1));
}

TEST(BoundsTest, ExpandAddsToTheSize) {
  Bounds b(Vector3::zero, Vector3(2, 2, 2));
  // The amount is added to the size, so each face moves out by half of it, here 1. A negative
  // amount shrinks the axis, as z does next: 4 - 2 = 2.
  b.Expand(2.0f);
  EXPECT_EQ(b.size(), Vector3(4, 4, 4));
  b.Expand(Vector3(2, 0, -2));
  EXPECT_EQ(b.size(), Vector3(6, 4, 2));
  EXPECT_EQ(b.center, Vector3::zero);
}

TEST(BoundsTest, IntersectsCountsTouching) {
  const Bounds b(Vector3::zero, Vector3(2, 2, 2));
  EXPECT_TRUE(b.Intersects(Bounds(Vector3(1.2f, 0, 0), Vector3(1, 1, 1))));
  // The second box begins at x = 1, exactly where b ends. This counts here, while Rect::Overlaps
  // ignores touching edges.
  EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2)))) << "touching faces";
  EXPECT_TRUE(b.Intersects(Bounds(Vector3::zero, Vector3(0.1f, 0.1f, 0.1f))));
  EXPECT_FALSE(b.Intersects(Bounds(Vector3(3.1f, 0, 0), Vector3(2, 2, 2))));
  EXPECT_FALSE(b.Intersects(Bounds(Vector3(0, 0, 5), Vector3(1, 1, 1))));
  EXPECT_FALSE(b.Intersects(Bounds(Vector3(1.5f, 3, 0), Vector3(1, 1, 1))))
      << "overlap in x alone is not enough";
}

TEST(BoundsTest, ClosestPointAndSqrDistance) {
  const Bounds b(Vector3::zero, Vector3(2, 2, 2));
  // A point inside is its own closest point, so its distance is 0 and not the distance to the
  // nearest face.
  EXPECT_EQ(b.ClosestPoint(Vector3(0.5f, -0.5f, 0)), Vector3(0.5f, -0.5f, 0));
  EXPECT_EQ(b.SqrDistance(Vector3(0.5f, -0.5f, 0)), 0.0f);
  EXPECT_EQ(b.ClosestPoint(Vector3(5, 0, 0)), Vector3(1, 0, 0));
  EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(5, 0, 0)), 16.0f);
  EXPECT_EQ(b.ClosestPoint(Vector3(3, 3, 0)), Vector3(1, 1, 0));
  EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(3, 3, 0)), 8.0f);
  // The point exceeds the box by 1, 2 and 3 along the axes, and the squares of these are added.
  EXPECT_FLOAT_EQ(b.SqrDistance(Vector3(-2, -3, -4)), 1 + 4 + 9);
}

// Pins the numbers behind the names, which are not consecutive: reordering the enum or inserting a
// mode without a value would stop the build. Clamp is a second name for Once.
static_assert(static_cast<int>(WrapMode::Default) == 0 && static_cast<int>(WrapMode::Once) == 1 &&
              static_cast<int>(WrapMode::Loop) == 2 && static_cast<int>(WrapMode::PingPong) == 4 &&
              static_cast<int>(WrapMode::ClampForever) == 8 && WrapMode::Clamp == WrapMode::Once);

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurveTest, DegenerateCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
  // With a single key its value holds at all times; the tangents 5 and -5 must not extend the
  // curve beyond it.
  const AnimationCurve single{Keyframe(2, 7, 5, -5)};
  for (float t : {-100.0f, 2.0f, 2.5f, 100.0f}) EXPECT_EQ(single.Evaluate(t), 7.0f) << t;
  // Equal start and end times would put two keys at one time, so a single key is left.
  EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).length(), 1);
  EXPECT_EQ(AnimationCurve::EaseInOut(1, 2, 1, 5).length(), 1);
}

TEST(AnimationCurveTest, LinearIsLinear) {
  const AnimationCurve rising = AnimationCurve::Linear(0, 0, 2, 10);
  const AnimationCurve falling = AnimationCurve::Linear(-3, 4, 1, -4);
  // 0.0625 is a power of two, so the sum gathers no rounding error and the loop reaches exactly
  // 1.0, the end of the curve.
  for (float s = 0.0f; s <= 1.0f; s += 0.0625f) {
    EXPECT_NEAR(rising.Evaluate(2 * s), 10 * s, 1e-5f) << s;
    EXPECT_NEAR(falling.Evaluate(-3 + 4 * s), 4 - 8 * s, 1e-5f) << s;
  }
  const AnimationCurve constant = AnimationCurve::Constant(0, 5, 3);
  for (float t : {-1.0f, 0.0f, 1.7f, 5.0f, 9.0f}) EXPECT_EQ(constant.Evaluate(t), 3.0f) << t;
}

TEST(AnimationCurveTest, TangentsAreScaledByTheSegmentDuration) {
  // Slope 1 over a duration of 10 is a straight line; an unscaled tangent bends it.
  const AnimationCurve curve{Keyframe(0, 0, 0, 1), Keyframe(10, 10, 1, 0)};
  // Here s is 0.25. With the slopes left unscaled the Hermite formula would give about 1.66
  // instead of 2.5.
  EXPECT_NEAR(curve.Evaluate(2.5f), 2.5f, 1e-5f);
  EXPECT_NEAR(curve.Evaluate(7.0f), 7.0f, 1e-5f);
}

// The Keyframe arguments are time, value, in tangent and out tangent. At s = 0.25 the weights for
// p0, m0, p1 and m1 are 0.84375, 0.140625, 0.15625 and -0.046875, which gives 1.6875 + 0.84375 +
// 0.9375 + 0.09375 = 3.5625.
TEST(AnimationCurveTest, UsesTheLeftOutTangentAndTheRightInTangent) {
  // The in tangent of the left key and the out tangent of the right key are decoys.
  const AnimationCurve curve{Keyframe(1, 2, -50, 3), Keyframe(3, 6, -1, 100)};
  // Hermite with p0 = 2, p1 = 6, m0 = 3 * 2, m1 = -1 * 2 at s = 0.25.
  EXPECT_NEAR(curve.Evaluate(1.5f), 3.5625f, 1e-5f);
}

TEST(AnimationCurveTest, EaseInOutHasFlatEnds) {
  const AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-6f);
  // With flat tangents the curve is 3s^2 - 2s^3: 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(curve.Evaluate(0.25f), 0.15625f, 1e-6f);
  EXPECT_LT(curve.Evaluate(0.01f), 0.001f);
  EXPECT_GT(curve.Evaluate(0.99f), 0.999f);
}

TEST(AnimationCurveTest, KeysAreHitExactly) {
  const AnimationCurve curve{Keyframe(0, 1.3f, 0, 7), Keyframe(0.7f, -2.1f, 3, -9),
                             Keyframe(1.9f, 4.4f, 11, 0.5f), Keyframe(4, 0.1f, -2, 2)};
  // Compared without tolerance, so rounding in the cubic must not leak into the value at a key,
  // the last key included.
  for (const Keyframe& k : curve.keys()) EXPECT_EQ(curve.Evaluate(k.time), k.value) << k.time;
}

TEST(AnimationCurveTest, FindsTheRightSegmentAmongManyKeys) {
  // With flat tangents every segment's midpoint is the average of its two keys, so a wrong
  // segment from the search shows up at once.
  std::vector<Keyframe> keys;
  // The values swing irregularly and grow with i, so neighbouring segments have clearly different
  // averages.
  for (int i = 0; i < 100; ++i) keys.emplace_back(static_cast<float>(i), std::sin(i * 1.7f) * i);
  const AnimationCurve curve(keys);
  for (int i = 0; i + 1 < 100; ++i) {
    const float mid = (keys[i].value + keys[i + 1].value) / 2;
    ASSERT_NEAR(curve.Evaluate(i + 0.5f), mid, 1e-3f) << i;
    ASSERT_EQ(curve.Evaluate(static_cast<float>(i)), keys[i].value) << i;
  }
}

TEST(AnimationCurveTest, InfiniteTangentsMakeSteps) {
  // In the cubic an infinite tangent would produce infinity or NaN. The segment instead holds the
  // left key's value up to, but not including, the time of the right key. An infinite in tangent
  // on the right key, as in inStep, has the same effect.
  const AnimationCurve outStep{Keyframe(0, 1, 0, kInf), Keyframe(1, 5, 0, 0), Keyframe(2, 9)};
  EXPECT_EQ(outStep.Evaluate(0.5f), 1.0f);
  EXPECT_EQ(outStep.Evaluate(0.999f), 1.0f);
  EXPECT_EQ(outStep.Evaluate(1.0f), 5.0f);
  EXPECT_NEAR(outStep.Evaluate(1.5f), 7.0f, 1e-5f) << "the next segment stays smooth";

  const AnimationCurve inStep{Keyframe(0, 1), Keyframe(1, 5, -kInf, 0)};
  EXPECT_EQ(inStep.Evaluate(0.75f), 1.0f);
  EXPECT_EQ(inStep.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, ClampingWrapModesHoldTheEndValues) {
  for (WrapMode mode :
       {WrapMode::Default, WrapMode::Once, WrapMode::Clamp, WrapMode::ClampForever}) {
    AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 10);
    curve.preWrapMode = mode;
    curve.postWrapMode = mode;
    EXPECT_EQ(curve.Evaluate(-5.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(3.5f), 10.0f);
  }
  // A curve whose modes were never set has to clamp on both sides as well.
  const AnimationCurve byDefault = AnimationCurve::Linear(1, 0, 3, 10);
  EXPECT_EQ(byDefault.Evaluate(0.0f), 0.0f);
  EXPECT_EQ(byDefault.Evaluate(100.0f), 10.0f);
}

TEST(AnimationCurveTest, LoopAndPingPongWrapIntoTheKeyRange) {
  // Keys start at t = 1, so wrapping relative to t = 0 would be caught.
  AnimationCurve loop = AnimationCurve::Linear(1, 0, 3, 10);
  loop.preWrapMode = WrapMode::Loop;
  loop.postWrapMode = WrapMode::Loop;
  AnimationCurve pingPong = loop;
  pingPong.preWrapMode = WrapMode::PingPong;
  pingPong.postWrapMode = WrapMode::PingPong;
  struct Case {
    float t, loop, pingPong;
  };
  // The keys span 1 to 3. t = 7.5 is 6.5 past the start; Loop takes away three spans of 2 and is
  // left with 0.5, which gives 2.5. PingPong repeats every 4, is left with 2.5, folds that back to
  // 1.5 and gives 7.5.
  const Case cases[] = {
      {4.0f, 5.0f, 5.0f}, {3.5f, 2.5f, 7.5f},   {7.5f, 2.5f, 7.5f},  {5.0f, 0.0f, 0.0f},
      {0.5f, 7.5f, 2.5f}, {-1.0f, 0.0f, 10.0f}, {-0.5f, 2.5f, 7.5f}, {11.5f, 2.5f, 7.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(loop.Evaluate(c.t), c.loop, 1e-4f) << "loop at " << c.t;
    EXPECT_NEAR(pingPong.Evaluate(c.t), c.pingPong, 1e-4f) << "ping-pong at " << c.t;
  }
}

TEST(AnimationCurveTest, PreAndPostWrapModesAreIndependent) {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
  curve.preWrapMode = WrapMode::Loop;
  // -0.25 wraps to 0.75 in front of the keys, while the mode behind them is still the default and
  // holds the last value.
  EXPECT_NEAR(curve.Evaluate(-0.25f), 0.75f, 1e-5f);
  EXPECT_EQ(curve.Evaluate(1.25f), 1.0f);
}

TEST(AnimationCurveTest, AddKeyKeepsOrderAndRejectsTakenTimes) {
  AnimationCurve curve;
  // The return value is the index where the key ended up, which depends on its time and not on the
  // order of the calls. Inserting in front shifts the indices a caller got earlier.
  EXPECT_EQ(curve.AddKey(Keyframe(2, 20)), 0);
  EXPECT_EQ(curve.AddKey(Keyframe(0, 0)), 0);
  EXPECT_EQ(curve.AddKey(Keyframe(1, 10)), 1);
  EXPECT_EQ(curve.AddKey(Keyframe(5, 50)), 3);
  EXPECT_EQ(curve.AddKey(Keyframe(1, 99)), -1);
  // NaN compares false with every time, so it has no place in the sorted order and is refused like
  // a duplicate.
  EXPECT_EQ(curve.AddKey(Keyframe(std::nanf(""), 1)), -1);
  ASSERT_EQ(curve.length(), 4);
  const float times[] = {0, 1, 2, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(curve[i].time, times[i]);
  EXPECT_EQ(curve[1].value, 10.0f) << "the rejected key must not overwrite";
}

TEST(AnimationCurveTest, MoveKeyResortsOrKeepsTheOldTimeOnAClash) {
  AnimationCurve curve{Keyframe(0, 0), Keyframe(1, 10), Keyframe(2, 20)};
  // The key moves from time 0 to time 3, behind the other two, so it gets index 2 and the others
  // move down by one.
  EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 30)), 2);
  EXPECT_EQ(curve[0], Keyframe(1, 10));
  EXPECT_EQ(curve[2], Keyframe(3, 30));

  // The clash stops just the move in time: the key stays at time 1 and index 0 but still takes the
  // new value -1.
  EXPECT_EQ(curve.MoveKey(0, Keyframe(2, -1)), 0) << "time 2 is taken";
  EXPECT_EQ(curve[0], Keyframe(1, -1));
  EXPECT_EQ(curve[1], Keyframe(2, 20));

  EXPECT_EQ(curve.MoveKey(1, Keyframe(2, 21)), 1) << "its own time is no clash";
  EXPECT_EQ(curve[1].value, 21.0f);

  const AnimationCurve before = curve;
  // The curve has three keys, so 3 is one past the end. An invalid index returns -1 and must leave
  // the curve as it was.
  EXPECT_EQ(curve.MoveKey(3, Keyframe(9, 9)), -1);
  EXPECT_EQ(curve.MoveKey(-1, Keyframe(9, 9)), -1);
  EXPECT_EQ(curve, before);
}

TEST(AnimationCurveTest, RemoveKeyIgnoresInvalidIndices) {
  AnimationCurve curve{Keyframe(0, 0), Keyframe(1, 10), Keyframe(2, 20)};
  curve.RemoveKey(1);
  ASSERT_EQ(curve.length(), 2);
  EXPECT_EQ(curve[1].time, 2.0f);
  // Two keys are left at this point, so index 2 no longer exists; it is ignored, as -1 is.
  curve.RemoveKey(2);
  curve.RemoveKey(-1);
  EXPECT_EQ(curve.length(), 2);
}

TEST(AnimationCurveTest, ConstructorSortsAndDropsDuplicateTimes) {
  // Of the five keys given, the second one at time 2 and the one at infinite time are dropped,
  // which leaves three in order of time.
  const AnimationCurve curve{Keyframe(2, 20), Keyframe(0, 0), Keyframe(2, 99), Keyframe(1, 10),
                             Keyframe(kInf, 5)};
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve[0].time, 0.0f);
  EXPECT_EQ(curve[1].time, 1.0f);
  EXPECT_EQ(curve[2], Keyframe(2, 20)) << "the first key listed wins a shared time";
}

}  // namespace
}  // namespace engine
