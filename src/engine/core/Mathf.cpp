#include "engine/core/Mathf.h"

#include <array>
#include <cstdint>

namespace engine {

float Mathf::Round(float f) {
  // Spelled out rather than std::nearbyint so the result does not depend on the FPU rounding mode.
  const float lower = std::floor(f);
  // Any rounding in this subtraction is monotonic and cannot carry the fraction across 0.5.
  const float fraction = f - lower;
  if (fraction < 0.5f) return lower;
  if (fraction > 0.5f) return lower + 1.0f;
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int Mathf::ToIntSaturated(float f) {
  // Converting an out-of-range float to int is undefined behaviour, so clamp in float first.
  constexpr float kMax = 2147483648.0f;  // 2^31, the first float above INT_MAX
  if (std::isnan(f)) return 0;
  if (f >= kMax) return std::numeric_limits<int>::max();
  if (f < -kMax) return std::numeric_limits<int>::min();
  return static_cast<int>(f);
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

int Mathf::NextPowerOfTwo(int value) {
  if (value <= 1) return 1;
  auto v = static_cast<std::uint32_t>(value - 1);
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int>(v + 1);
}

namespace {

// Ken Perlin's reference permutation; any fixed permutation works, this one is well studied.
constexpr std::array<std::uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

int Perm(int i) {
  return kPermutation[static_cast<std::size_t>(i & 255)];
}

// Quintic fade: zero first and second derivatives at the lattice keep the noise C2 continuous.
float Fade(float t) {
  return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Eight gradients: the four diagonals (length sqrt 2) and the four axes. With these the raw
// noise stays within [-1, 1], which maps onto [0, 1] below.
float Gradient(int hash, float x, float y) {
  switch (hash & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}

// The lattice cell index modulo 256. fmod is exact, and works where the float is too large for
// an int.
int LatticeIndex(float floored) {
  float wrapped = std::fmod(floored, 256.0f);
  if (wrapped < 0.0f) wrapped += 256.0f;
  return static_cast<int>(wrapped) & 255;
}

}  // namespace

float Mathf::PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const float fx = std::floor(x);
  const float fy = std::floor(y);
  const int xi = LatticeIndex(fx);
  const int yi = LatticeIndex(fy);
  const float dx = x - fx;
  const float dy = y - fy;
  const float u = Fade(dx);
  const float v = Fade(dy);

  const int a = Perm(xi) + yi;
  const int b = Perm(xi + 1) + yi;
  const float n00 = Gradient(Perm(a), dx, dy);
  const float n10 = Gradient(Perm(b), dx - 1.0f, dy);
  const float n01 = Gradient(Perm(a + 1), dx, dy - 1.0f);
  const float n11 = Gradient(Perm(b + 1), dx - 1.0f, dy - 1.0f);

  const float noise = LerpUnclamped(LerpUnclamped(n00, n10, u), LerpUnclamped(n01, n11, u), v);
  return Clamp01(0.5f * (noise + 1.0f));
}

}  // namespace engine
