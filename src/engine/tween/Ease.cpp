/*
 * Turns the time of a move into a value on an easing curve. Ease reduces time and duration to a
 * fraction x in [0, 1], settles both ends itself and hands only the values strictly between them
 * to Unit, whose result scales the change c. The curve kind goes another way and reads its
 * AnimationCurve directly. Unit works in double, and its result is narrowed to float only when it
 * is applied to b and c.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// The pointer parameter is never read; it only lets overload resolution pick the table by enum
// type. The numbers repeat the values of EaseType, so a new kind has to be entered in both places
// with the same number.
const EnumInfo& EnumInfoOf(EaseType*) {
  static const EnumInfo info{
      "EaseType",
      {
          {"Linear", 0},          {"SineIn", 1},     {"SineOut", 2},    {"SineInOut", 3},
          {"QuadIn", 4},          {"QuadOut", 5},    {"QuadInOut", 6},  {"CubicIn", 7},
          {"CubicOut", 8},        {"CubicInOut", 9}, {"QuartIn", 10},   {"QuartOut", 11},
          {"QuartInOut", 12},     {"QuintIn", 13},   {"QuintOut", 14},  {"QuintInOut", 15},
          {"ExpoIn", 16},         {"ExpoOut", 17},   {"ExpoInOut", 18}, {"CircIn", 19},
          {"CircOut", 20},        {"CircInOut", 21}, {"ElasticIn", 22}, {"ElasticOut", 23},
          {"ElasticInOut", 24},   {"Punch", 25},     {"BackIn", 26},    {"BackOut", 27},
          {"BackInOut", 28},      {"BounceIn", 29},  {"BounceOut", 30}, {"BounceInOut", 31},
          {"AnimationCurve", 32},
      }};
  return info;
}

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;  // about 10 % overshoot
// Elastic periods as fractions of the duration; the amplitude is the change itself, which puts
// the phase at a quarter period.
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticInOutPeriod = 0.3 * 1.5;

// Four parabolas share the factor 7.5625, which is 2.75 squared, so the first reaches 1 at x = 1 /
// 2.75. The later ones are centred on 1.5, 2.25 and 2.625 over 2.75 and lifted until their edges
// touch 1 again. For example, x = 0.5 falls in the second and gives 0.015625 + 0.75 = 0.765625.
double BounceOut(double x) {
  double y;
  if (x < 1 / 2.75) {
    y = 7.5625 * x * x;
  } else if (x < 2 / 2.75) {
    x -= 1.5 / 2.75;
    y = 7.5625 * x * x + 0.75;
  } else if (x < 2.5 / 2.75) {
    x -= 2.25 / 2.75;
    y = 7.5625 * x * x + 0.9375;
  } else {
    x -= 2.625 / 2.75;
    y = 7.5625 * x * x + 0.984375;
  }
  // The parabolas touch 1 where they meet; rounding there must not lift a bounce above the end.
  return std::clamp(y, 0.0, 1.0);
}

// The same bounce turned about the point (0.5, 0.5), so the small hops come first: x = 0.5 gives 1
// - 0.765625 = 0.234375.
double BounceIn(double x) {
  return 1 - BounceOut(1 - x);
}

// The fraction of the change at x in (0, 1), the time as a fraction of the duration.
double Unit(EaseType type, double x) {
  // The two halves of an InOut kind have to meet at x = 0.5. CubicInOut, for one, gives 4 * 0.125
  // = 0.5 from the left and 1 - 1 / 2 = 0.5 from the right.
  switch (type) {
    case EaseType::Linear:
    case EaseType::AnimationCurve:
      return x;
    case EaseType::SineIn:
      return 1 - std::cos(x * kPi / 2);
    case EaseType::SineOut:
      return std::sin(x * kPi / 2);
    case EaseType::SineInOut:
      return -(std::cos(kPi * x) - 1) / 2;
    case EaseType::QuadIn:
      return x * x;
    case EaseType::QuadOut:
      return 1 - (1 - x) * (1 - x);
    case EaseType::QuadInOut:
      return x < 0.5 ? 2 * x * x : 1 - std::pow(2 - 2 * x, 2) / 2;
    case EaseType::CubicIn:
      return x * x * x;
    case EaseType::CubicOut:
      return 1 - std::pow(1 - x, 3);
    case EaseType::CubicInOut:
      return x < 0.5 ? 4 * x * x * x : 1 - std::pow(2 - 2 * x, 3) / 2;
    case EaseType::QuartIn:
      return std::pow(x, 4);
    case EaseType::QuartOut:
      return 1 - std::pow(1 - x, 4);
    case EaseType::QuartInOut:
      return x < 0.5 ? 8 * std::pow(x, 4) : 1 - std::pow(2 - 2 * x, 4) / 2;
    case EaseType::QuintIn:
      return std::pow(x, 5);
    case EaseType::QuintOut:
      return 1 - std::pow(1 - x, 5);
    case EaseType::QuintInOut:
      return x < 0.5 ? 16 * std::pow(x, 5) : 1 - std::pow(2 - 2 * x, 5) / 2;
    case EaseType::ExpoIn:
      // Near x = 0 this is about 2^-10, not 0. The small step does not show at the end itself,
      // because Ease returns b there without calling Unit.
      return std::pow(2, 10 * (x - 1));
    case EaseType::ExpoOut:
      return 1 - std::pow(2, -10 * x);
    case EaseType::ExpoInOut:
      return x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, 10 - 20 * x)) / 2;
    case EaseType::CircIn:
      return 1 - std::sqrt(1 - x * x);
    case EaseType::CircOut:
      return std::sqrt(1 - (x - 1) * (x - 1));
    case EaseType::CircInOut:
      return x < 0.5 ? (1 - std::sqrt(1 - 4 * x * x)) / 2
                     : (std::sqrt(1 - std::pow(2 - 2 * x, 2)) + 1) / 2;
    // The quarter-period shift makes the sine -1 at u = 0, so the swing arrives at 1 just as x
    // does.
    case EaseType::ElasticIn: {
      const double u = x - 1;
      return -std::pow(2, 10 * u) * std::sin((u - kElasticPeriod / 4) * 2 * kPi / kElasticPeriod);
    }
    case EaseType::ElasticOut:
      return std::pow(2, -10 * x) * std::sin((x - kElasticPeriod / 4) * 2 * kPi / kElasticPeriod) +
             1;
    // Here u runs from -1 to 1. At u = 0 the wave is -1 and both branches give 0.5, so the halves
    // join.
    case EaseType::ElasticInOut: {
      const double u = 2 * x - 1;
      const double wave = std::sin((u - kElasticInOutPeriod / 4) * 2 * kPi / kElasticInOutPeriod);
      return u < 0 ? -0.5 * std::pow(2, 10 * u) * wave : 0.5 * std::pow(2, -10 * u) * wave + 1;
    }
    // Without a phase shift or a final + 1 the swing starts at 0 and dies away around 0. At x =
    // 0.075, a quarter period, it stands at 2^-0.75, about 0.59.
    case EaseType::Punch:
      return std::pow(2, -10 * x) * std::sin(x * 2 * kPi / kElasticPeriod);
    case EaseType::BackIn:
      // Negative while x is below 1.70158 / 2.70158, about 0.63, which is the pull back before the
      // move.
      return x * x * ((kBack + 1) * x - kBack);
    case EaseType::BackOut: {
      const double u = x - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case EaseType::BackInOut: {
      // Each half is scaled by 1/2, so it takes a larger s, about 2.595, to keep the overshoot
      // near 10 % of the whole change.
      const double s = kBack * 1.525;
      const double u = 2 * x;
      if (u < 1) return u * u * ((s + 1) * u - s) / 2;
      const double v = u - 2;
      return (v * v * ((s + 1) * v + s) + 2) / 2;
    }
    case EaseType::BounceIn:
      return BounceIn(x);
    case EaseType::BounceOut:
      return BounceOut(x);
    case EaseType::BounceInOut:
      return x < 0.5 ? BounceIn(2 * x) / 2 : BounceOut(2 * x - 1) / 2 + 0.5;
  }
  // Reached only by a number that matches no enumerator.
  return x;
}

}  // namespace

float Ease(EaseType type, float t, float b, float c, float d) {
  static const AnimationCurve empty;
  return Ease(type, t, b, c, d, empty);
}

float Ease(EaseType type, float t, float b, float c, float d, const AnimationCurve& curve) {
  // A duration of zero or less counts as finished and is never divided by.
  const double x = d > 0 ? std::clamp(static_cast<double>(t) / d, 0.0, 1.0) : 1.0;
  // Comes before the end checks because a curve need not start at 0 or stop at 1.
  if (type == EaseType::AnimationCurve) return b + c * curve.Evaluate(static_cast<float>(x));
  // The formulas miss the ends by rounding (cos(pi/2) is not 0 in floating point), and a tween
  // must land exactly where it was sent.
  if (x <= 0) return b;
  // Punch swings around b, so its end is b and not b + c.
  if (x >= 1) return type == EaseType::Punch ? b : b + c;
  return b + c * static_cast<float>(Unit(type, x));
}

}  // namespace engine
