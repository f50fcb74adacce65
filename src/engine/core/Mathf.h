#pragma once

#include <cmath>
#include <limits>

namespace engine {

// Scalar helpers with the reference engine's names and edge-case rules. Angles are in degrees
// unless a function says radians.
struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
  static constexpr float Rad2Deg = 1.0f / Deg2Rad;
  // The smallest positive (denormal) float, 1.4e-45; not the machine epsilon.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

  // Trigonometry takes and returns radians.
  static float Sin(float f) { return std::sin(f); }
  static float Cos(float f) { return std::cos(f); }
  static float Tan(float f) { return std::tan(f); }
  static float Asin(float f) { return std::asin(f); }
  static float Acos(float f) { return std::acos(f); }
  static float Atan(float f) { return std::atan(f); }
  static float Atan2(float y, float x) { return std::atan2(y, x); }

  static float Sqrt(float f) { return std::sqrt(f); }
  static constexpr float Abs(float f) { return f < 0.0f ? -f : (f == 0.0f ? 0.0f : f); }
  static constexpr int Abs(int v) { return v < 0 ? -v : v; }
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  static constexpr int Min(int a, int b) { return a < b ? a : b; }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  static constexpr int Max(int a, int b) { return a > b ? a : b; }
  static float Pow(float f, float p) { return std::pow(f, p); }
  static float Exp(float power) { return std::exp(power); }
  // Natural logarithm.
  static float Log(float f) { return std::log(f); }
  static float Log(float f, float base) { return std::log(f) / std::log(base); }
  static float Log10(float f) { return std::log10(f); }

  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  // Halves round to the nearest even integer: Round(2.5) == 2, Round(3.5) == 4, Round(-2.5) == -2.
  static float Round(float f);
  // The *ToInt functions saturate out-of-range values to INT_MIN/INT_MAX; NaN gives 0.
  static int FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }
  static int CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }
  // Rounds halves to even, like Round.
  static int RoundToInt(float f) { return ToIntSaturated(Round(f)); }

  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
  static constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  // t is clamped to [0, 1].
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Clamped to [0, 1]; 0 when a == b.
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }
  // Takes the short way round, so LerpAngle(350, 10, 0.5) == 360; the result is not wrapped.
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  // Never overshoots target; a negative maxDelta moves away from it.
  static constexpr float MoveTowards(float current, float target, float maxDelta) {
    return Abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
  }
  // As MoveTowards, taking the short way round; returns target exactly once within reach.
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // Shortest signed difference target - current, in (-180, 180].
  static float DeltaAngle(float current, float target);
  // Hermite ease between from and to; t is clamped to [0, 1].
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  // Wraps t into [0, length] for positive length, also for negative t: Repeat(-1, 3) == 2.
  static float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  // Bounces t between 0 and length; symmetric about 0, so PingPong(-1, 3) == 1.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
  }
  // |b - a| < max(1e-6 * max(|a|, |b|), 8 * Epsilon): relative for large values, near-exact at 0.
  static constexpr bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
  }

  // Zero and negative values are not powers of two.
  static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
  // Smallest power of two >= value; 1 for value <= 1; value must not exceed 2^30.
  static int NextPowerOfTwo(int value);

  // Gradient noise in [0, 1], exactly 0.5 at integer lattice points; repeats with period 256 on
  // both axes. Non-finite input gives 0.5.
  static float PerlinNoise(float x, float y);

 private:
  static int ToIntSaturated(float f);
};

}  // namespace engine
