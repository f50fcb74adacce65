#pragma once

#include <cassert>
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
  float Evaluate(float time) const;

  // Returns the new key's index, or -1 (nothing added) when its time is not finite or a key
  // already has exactly that time.
  int AddKey(const Keyframe& key);
  // Replaces the key at index and re-sorts; returns its new index. If another key already has
  // key.time, the key keeps its old time instead. Returns -1 for an invalid index or a
  // non-finite time, leaving the curve unchanged.
  int MoveKey(int index, const Keyframe& key);
  // Does nothing for an invalid index.
  void RemoveKey(int index);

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
  std::vector<Keyframe> keys_;
};

}  // namespace engine
