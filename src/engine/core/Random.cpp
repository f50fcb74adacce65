/*
 * Draws random numbers from one shared generator state, which seeding fills and each raw draw
 * advances. Floats, ranges and points are all built on those raw draws, so adding, removing or
 * reordering a draw shifts the results that follow it. The run seed is stored beside the state, so
 * a scene reseed does not depend on how many numbers were drawn before.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Statics.h"

namespace engine {
namespace {

// xoshiro128**: small, fast and good enough for gameplay; the same on every platform.
struct Generator {
  std::uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x7F4A7C15u};
  std::uint64_t runSeed = 0;
};

// Advances x through the reference, so successive calls with the same variable give successive
// outputs.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Static<Generator>& gen() {
  static Static<Generator> g;
  return g;
}

// k must stay within 1 to 31, since a shift by 32 is undefined; the callers pass 7 and 11.
std::uint32_t Rotl(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

std::uint32_t Next() {
  std::uint32_t* s = gen().get().s;
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

// A float in [0, 1] with both ends reachable.
float Unit() {
  // The top 24 bits give 0 to 16777215, which a float holds exactly.
  return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f);
}

}  // namespace

void Random::InitState(std::uint64_t seed) {
  std::uint64_t x = seed;
  Generator& g = gen().get();
  for (int i = 0; i < 2; ++i) {
    const std::uint64_t v = SplitMix(x);
    g.s[2 * i] = static_cast<std::uint32_t>(v);
    g.s[2 * i + 1] = static_cast<std::uint32_t>(v >> 32);
  }
  // An all-zero state would only ever produce zeros, so one bit is forced on.
  if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0) g.s[0] = 1;
}

void Random::SetRunSeed(std::uint64_t seed) {
  gen().get().runSeed = seed;
  InitState(seed);
}

std::uint64_t Random::runSeed() {
  return gen().get().runSeed;
}

void Random::ReseedForScene(std::string_view sceneName) {
  // FNV-1a of the name, so that the seed does not depend on the standard library.
  std::uint64_t h = 0xcbf29ce484222325ull;
  // Unsigned bytes keep characters above 127 from being sign-extended into the hash.
  for (unsigned char c : sceneName) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  InitState(gen().get().runSeed ^ h);
}

std::uint32_t Random::NextUInt() {
  return Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
  // Returns before drawing, so an empty range leaves the sequence where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the span can exceed an int. For Range(0, 6) the span is 6, and a
  // draw of 0xC0000000 gives a high half of 4, the result.
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject keeps every value equally likely.
  std::uint64_t m = static_cast<std::uint64_t>(Next()) * span;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  // The threshold is below span, so the costly modulo is needed only here. For span 6 it is 4, and
  // low halves 0 to 3 are redrawn.
  if (low < span) {
    const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      m = static_cast<std::uint64_t>(Next()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float u = Unit();
  // Written as a blend so that u = 0 and u = 1 give the bounds exactly.
  return minInclusive * (1.0f - u) + maxInclusive * u;
}

float Random::value() {
  return Unit();
}

Vector2 Random::insideUnitCircle() {
  const float angle = Range(0.0f, 6.2831853f);
  // Area grows with the square of the radius, so the root spreads points evenly: a value of 0.25
  // gives radius 0.5, which encloses a quarter of the disc.
  const float r = std::sqrt(value());
  return {r * std::cos(angle), r * std::sin(angle)};
}

Vector3 Random::onUnitSphere() {
  // Bands of equal height on a sphere have equal area, so a uniform z gives uniform points.
  const float z = Range(-1.0f, 1.0f);
  const float angle = Range(0.0f, 6.2831853f);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::insideUnitSphere() {
  // Volume grows with the cube of the radius, hence the cube root: 0.125 gives 0.5.
  return onUnitSphere() * std::cbrt(value());
}

}  // namespace engine
