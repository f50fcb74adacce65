/*
 * Checks the easing function by calling Ease with plain floats, so no world, frames or objects
 * take part. The arguments are the kind, the time, the start value, the change (not the end
 * value), the duration and an optional curve. With start 0, change 1 and duration 1 the result is
 * the eased fraction itself; scaled calls cover the other arguments. Kind and NameOf let loops
 * walk the enum by number and name the kind that failed.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {
namespace {

// Covers the numbers 0 to 32. AnimationCurve is the last of them, so loops that stop at kKinds - 1
// leave out the one kind that has no shape without a curve.
constexpr int kKinds = 33;

EaseType Kind(int i) {
  return static_cast<EaseType>(i);
}
std::string NameOf(EaseType type) {
  return std::string(EnumName(type));
}

// Samples Ease(type, t, 0, 1, 1) at 1001 evenly spaced times.
template <class F>
void Sample(EaseType type, F visit) {
  for (int i = 0; i <= 1000; ++i) visit(Ease(type, i / 1000.0f, 0.0f, 1.0f, 1.0f));
}

TEST(TweenEaseTest, KindsKeepTheirNumbersAndNames) {
  EXPECT_EQ(static_cast<int>(EaseType::SineIn), 1);
  EXPECT_EQ(static_cast<int>(EaseType::QuadIn), 4);
  EXPECT_EQ(static_cast<int>(EaseType::ElasticIn), 22);
  EXPECT_EQ(static_cast<int>(EaseType::Punch), 25);
  EXPECT_EQ(static_cast<int>(EaseType::BounceInOut), 31);
  EXPECT_EQ(static_cast<int>(EaseType::AnimationCurve), 32);

  const EnumInfo& info = EnumInfoFor<EaseType>();
  ASSERT_EQ(info.members.size(), static_cast<std::size_t>(kKinds));
  std::set<std::string> names;
  // A set drops repeats, so two numbers sharing a name would leave fewer than 33 entries.
  for (int i = 0; i < kKinds; ++i) names.insert(NameOf(Kind(i)));
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kKinds)) << "every number has its own name";
  EXPECT_EQ(info.ValueOf("BackOut"), 27);
  EXPECT_EQ(NameOf(EaseType::CircInOut), "CircInOut");
}

TEST(TweenEaseTest, EveryKindStartsAtTheStartAndEndsAtTheEndExactly) {
  for (int i = 0; i < kKinds - 1; ++i) {
    const EaseType type = Kind(i);
    // Punch is a kick that dies out, so it ends on the start value. The comparisons below are
    // exact: the ends may not carry a rounding error.
    const float end = type == EaseType::Punch ? 0.0f : 1.0f;
    EXPECT_EQ(Ease(type, 0.0f, 0.0f, 1.0f, 1.0f), 0.0f) << NameOf(type);
    EXPECT_EQ(Ease(type, 1.0f, 0.0f, 1.0f, 1.0f), end) << NameOf(type);
    EXPECT_EQ(Ease(type, 2.0f, 3.0f, 4.0f, 2.0f), 3.0f + 4.0f * end) << NameOf(type);
  }
}

TEST(TweenEaseTest, KindsGiveTheirKnownValues) {
  struct Point {
    EaseType type;
    float t;
    float expected;
  };
  // Sine kinds at half time use the sine or cosine of 45 degrees, about 0.7071; the circle kinds
  // use sqrt(1 - 0.25), about 0.8660.
  const float halfRoot2 = std::sqrt(2.0f) / 2.0f;
  const float root3Half = std::sqrt(3.0f) / 2.0f;
  // An InOut kind runs its In shape at double speed and half height over the first half, so its
  // value at 0.25 is half the In value at 0.5: CubicIn gives 0.125 and CubicInOut 0.0625. In and
  // Out mirror each other: BounceOut 0.765625 and BounceIn 0.234375 add up to 1.
  const Point points[] = {
      {EaseType::Linear, 0.25f, 0.25f},
      {EaseType::SineIn, 0.5f, 1.0f - halfRoot2},
      {EaseType::SineOut, 0.5f, halfRoot2},
      {EaseType::SineInOut, 0.25f, (1.0f - halfRoot2) / 2.0f},
      {EaseType::QuadIn, 0.5f, 0.25f},
      {EaseType::QuadOut, 0.5f, 0.75f},
      {EaseType::QuadInOut, 0.25f, 0.125f},
      {EaseType::QuadInOut, 0.75f, 0.875f},
      {EaseType::CubicIn, 0.5f, 0.125f},
      {EaseType::CubicOut, 0.5f, 0.875f},
      {EaseType::CubicInOut, 0.25f, 0.0625f},
      {EaseType::QuartIn, 0.5f, 0.0625f},
      {EaseType::QuartOut, 0.5f, 0.9375f},
      {EaseType::QuartInOut, 0.25f, 0.03125f},
      {EaseType::QuintIn, 0.5f, 0.03125f},
      {EaseType::QuintOut, 0.5f, 0.96875f},
      {EaseType::QuintInOut, 0.25f, 0.015625f},
      {EaseType::ExpoIn, 0.5f, 0.03125f},
      {EaseType::ExpoOut, 0.5f, 0.96875f},
      {EaseType::ExpoInOut, 0.25f, 0.015625f},
      {EaseType::CircIn, 0.5f, 1.0f - root3Half},
      {EaseType::CircOut, 0.5f, root3Half},
      {EaseType::CircInOut, 0.25f, (1.0f - root3Half) / 2.0f},
      // The crest of the first swing: a quarter period after the phase shift.
      {EaseType::ElasticOut, 0.15f, 1.0f + std::pow(2.0f, -1.5f)},
      {EaseType::ElasticIn, 0.85f, -std::pow(2.0f, -1.5f)},
      {EaseType::Punch, 0.075f, std::pow(2.0f, -0.75f)},
      {EaseType::BackIn, 0.5f, -0.0876975f},
      {EaseType::BackOut, 0.5f, 1.0876975f},
      {EaseType::BounceOut, 0.5f, 0.765625f},
      {EaseType::BounceIn, 0.5f, 0.234375f},
      {EaseType::BounceOut, 1.0f / 2.75f, 1.0f},
  };
  for (const Point& p : points)
    EXPECT_NEAR(Ease(p.type, p.t, 0.0f, 1.0f, 1.0f), p.expected, 1e-5f)
        << NameOf(p.type) << " at " << p.t;
}

TEST(TweenEaseTest, InOutKindsAreHalfWayAtHalfTime) {
  for (int i = 0; i < kKinds - 1; ++i) {
    const EaseType type = Kind(i);
    if (!NameOf(type).ends_with("InOut")) continue;
    EXPECT_NEAR(Ease(type, 0.5f, 0.0f, 1.0f, 1.0f), 0.5f, 1e-6f) << NameOf(type);
  }
}

TEST(TweenEaseTest, BackOvershootsAndBounceStaysBetweenTheEnds) {
  // These begin at the ends of the range, so only a value outside 0 to 1 moves them.
  float low = 0.0f;
  float high = 1.0f;
  Sample(EaseType::BackIn, [&](float v) { low = std::min(low, v); });
  EXPECT_LT(low, -0.09f) << "back-in pulls back by about 10 % first";
  Sample(EaseType::BackOut, [&](float v) { high = std::max(high, v); });
  EXPECT_GT(high, 1.09f) << "back-out runs about 10 % past the end";

  for (EaseType type : {EaseType::BounceIn, EaseType::BounceOut, EaseType::BounceInOut}) {
    Sample(type, [&](float v) {
      EXPECT_GE(v, 0.0f) << NameOf(type);
      EXPECT_LE(v, 1.0f) << NameOf(type);
    });
  }
}

TEST(TweenEaseTest, ElasticSwingsPastTheEndAndPunchSettlesBackOnTheStart) {
  float high = 0.0f;
  Sample(EaseType::ElasticOut, [&](float v) { high = std::max(high, v); });
  // The crest at 0.15 is 1 + 2^-1.5, about 1.354, and is among the samples, so 1.3 leaves some
  // room.
  EXPECT_GT(high, 1.3f);
  EXPECT_NEAR(Ease(EaseType::ElasticOut, 0.95f, 0.0f, 1.0f, 1.0f), 1.0f, 0.01f) << "settled";

  float peak = 0.0f;
  float trough = 0.0f;
  Sample(EaseType::Punch, [&](float v) {
    peak = std::max(peak, v);
    trough = std::min(trough, v);
  });
  EXPECT_GT(peak, 0.55f) << "the kick goes towards the change";
  EXPECT_LT(trough, 0.0f) << "and swings back past the start";
  EXPECT_NEAR(Ease(EaseType::Punch, 0.95f, 5.0f, 1.0f, 1.0f), 5.0f, 0.01f) << "settled on b";
}

TEST(TweenEaseTest, StartChangeAndDurationScaleTheResult) {
  // Time 1 of 2 is the fraction 0.5, squared 0.25, so 10 + 20 * 0.25 = 15.
  EXPECT_FLOAT_EQ(Ease(EaseType::QuadIn, 1.0f, 10.0f, 20.0f, 2.0f), 15.0f);
  EXPECT_FLOAT_EQ(Ease(EaseType::Linear, 3.0f, 2.0f, -4.0f, 4.0f), -1.0f);
  EXPECT_EQ(Ease(EaseType::QuadOut, 5.0f, 10.0f, 20.0f, 2.0f), 30.0f) << "past the end: the end";
  EXPECT_EQ(Ease(EaseType::BackIn, -1.0f, 10.0f, 20.0f, 2.0f), 10.0f) << "before: the start";
  // Time 0 is also the start, yet the end wins when the duration is 0, where time divided by
  // duration has no value.
  EXPECT_EQ(Ease(EaseType::SineOut, 0.0f, 10.0f, 20.0f, 0.0f), 30.0f) << "no duration: the end";
}

TEST(TweenEaseTest, ACustomCurveGivesTheFractionOfTheChange) {
  const AnimationCurve curve{{0.0f, 0.0f}, {0.5f, 1.5f}, {1.0f, 1.0f}};
  // Time is divided by the duration before the curve is read: 1 of 2 reads the key at 0.5, which
  // holds 1.5, giving 10 + 2 * 1.5 = 13.
  EXPECT_FLOAT_EQ(Ease(EaseType::AnimationCurve, 1.0f, 10.0f, 2.0f, 2.0f, curve), 13.0f);
  EXPECT_FLOAT_EQ(Ease(EaseType::AnimationCurve, 2.0f, 10.0f, 2.0f, 2.0f, curve), 12.0f);
  EXPECT_FLOAT_EQ(Ease(EaseType::AnimationCurve, 0.5f, 0.0f, 1.0f, 1.0f, curve),
                  curve.Evaluate(0.5f));
  EXPECT_EQ(Ease(EaseType::AnimationCurve, 1.0f, 10.0f, 2.0f, 2.0f), 10.0f)
      << "an empty curve holds the start";
  EXPECT_EQ(Ease(EaseType::QuadIn, 0.5f, 0.0f, 1.0f, 1.0f, curve), 0.25f)
      << "other kinds ignore the curve";
}

}  // namespace
}  // namespace engine
