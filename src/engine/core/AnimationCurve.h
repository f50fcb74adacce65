#pragma once

#include <cassert>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace engine {

// A point of an AnimationCurve. Tangents are slopes (value per unit of time); a non-finite
// tangent on either side of a segment makes that segment a step.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  constexpr Keyframe() = default;
  // Flat tangents.
  constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
  constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
      : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}

  friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

// What a curve does outside its first and last key. The values match the reference engine,
// which is why Once and Clamp share one. Only Loop and PingPong repeat; every other value holds
// the end key's value.
enum class WrapMode {
  Once = 1,
  Loop = 2,
  PingPong = 4,
  Default = 0,
  ClampForever = 8,
  Clamp = 1,
};

struct Keyframe;
namespace detail {
inline float EvaluateSegment(const Keyframe& k0, const Keyframe& k1, float time);
}

// A function of time made of cubic Hermite segments between keys. Keys are kept sorted by time
// and no two share a time. Evaluate is const, allocation-free and O(log keys), so one curve can
// be read from many threads at once.
class AnimationCurve {
 public:
  WrapMode preWrapMode = WrapMode::ClampForever;
  WrapMode postWrapMode = WrapMode::ClampForever;

  AnimationCurve() = default;
  // Sorted by time; keys with a non-finite time or a time already taken are dropped.
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Two keys holding value; one key if timeStart == timeEnd.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  // A straight line: both keys' tangents are its slope. One key if timeStart == timeEnd.
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat tangents, so the curve eases out of the first key and into the second. One key if
  // timeStart == timeEnd.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  // 0 without keys and the key's value with one. Otherwise time is first wrapped into the key
  // range, then the segment [k0, k1] around it gives the Hermite spline through k0.value and
  // k1.value with slopes k0.outTangent and k1.inTangent. At a key's exact time the result is
  // that key's value.
  float Evaluate(float time) const {
    // A time inside a curve of two keys, the common case (the food's strength over closeness is
    // read for thousands of dudes in every physics step), without the call: the same
    // arithmetic as the general path takes for it.
    if (keys_.size() == 2 && time >= keys_[0].time && time < keys_[1].time)
      return detail::EvaluateSegment(keys_[0], keys_[1], time);
    return EvaluateAnywhere(time);
  }

  // Returns the new key's index, or -1 (nothing added) when its time is not finite or a key
  // already has exactly that time.
  int AddKey(const Keyframe& key);
  // Replaces the key at index and re-sorts; returns its new index. If another key already has
  // key.time, the key keeps its old time instead. Returns -1 for an invalid index or a
  // non-finite time, leaving the curve unchanged.
  int MoveKey(int index, const Keyframe& key);
  // Does nothing for an invalid index.
  void RemoveKey(int index);

  // Evaluate for a loop that reads the curve thousands of times (the food's strength over
  // closeness, for every dude in reach): the keys of a two-key curve are read once, into the
  // reader, where the loop's own writes cannot make the compiler fetch them again. The same
  // values as Evaluate. The curve must outlive the reader and stay unchanged meanwhile.
  class Reader {
   public:
    explicit Reader(const AnimationCurve& curve) : curve_(&curve), two_(curve.keys_.size() == 2) {
      if (two_) {
        k0_ = curve.keys_[0];
        k1_ = curve.keys_[1];
      }
    }
    float Evaluate(float time) const {
      if (two_ && time >= k0_.time && time < k1_.time)
        return detail::EvaluateSegment(k0_, k1_, time);
      return curve_->EvaluateAnywhere(time);
    }

   private:
    const AnimationCurve* curve_;
    bool two_;
    Keyframe k0_;
    Keyframe k1_;
  };

  int length() const { return static_cast<int>(keys_.size()); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  // Same rules as the constructor.
  void SetKeys(std::vector<Keyframe> keys);
  // index must be in [0, length()) (asserted).
  const Keyframe& operator[](int index) const {
    assert(index >= 0 && index < length());
    return keys_[static_cast<std::size_t>(index)];
  }

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  float EvaluateAnywhere(float time) const;

  std::vector<Keyframe> keys_;
};

namespace detail {

// The Hermite spline of the segment [k0, k1] at a time inside it.
inline float EvaluateSegment(const Keyframe& k0, const Keyframe& k1, float time) {
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  const float dt = k1.time - k0.time;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Tangents are slopes per unit of time; the basis below is over s in [0, 1], hence * dt.
  const float m0 = k0.outTangent * dt;
  const float m1 = k1.inTangent * dt;
  // The Hermite basis with h00 = 1 - h01 folded in: a flat segment then returns its value
  // exactly, and s = 0 returns k0.value exactly.
  const float h01 = -2.0f * s3 + 3.0f * s2;
  return k0.value + (k1.value - k0.value) * h01 + (s3 - 2.0f * s2 + s) * m0 + (s3 - s2) * m1;
}

}  // namespace detail
}  // namespace engine
