/*
 * Builds, edits and evaluates a curve's sorted key list. The constructors and factories all end in
 * SetKeys, which establishes the order and the unique finite times; AddKey, MoveKey and RemoveKey
 * then preserve them. EvaluateAnywhere depends on that order for its binary search, and on
 * distinct times so that no segment has zero length.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Mathf.h"

namespace engine {

namespace {

bool EarlierThan(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}

float WrapTime(float time, float start, float end, WrapMode mode) {
  switch (mode) {
    case WrapMode::Loop:
      // With keys from 2 to 6, time 7 becomes 2 + Repeat(5, 4) = 3.
      return start + Mathf::Repeat(time - start, end - start);
    case WrapMode::PingPong:
      return start + Mathf::PingPong(time - start, end - start);
    default:
      return Mathf::Clamp(time, start, end);
  }
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // Must precede the sort: a NaN time would break the strict ordering that stable_sort requires.
  std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
  // Stability keeps keys with equal times in listed order, which the duplicate removal below
  // relies on.
  std::stable_sort(keys.begin(), keys.end(), EarlierThan);
  // unique keeps the first of each run, so the earliest-listed key wins a shared time.
  keys.erase(std::unique(keys.begin(), keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
             keys.end());
  keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  // Avoids dividing by zero in the slope; valueEnd is then ignored.
  if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve{Keyframe(timeStart, valueStart, slope, slope),
                        Keyframe(timeEnd, valueEnd, slope, slope)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
  return AnimationCurve{Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)};
}

float AnimationCurve::EvaluateAnywhere(float time) const {
  if (keys_.empty()) return 0.0f;
  // A lone key spans no time, so there is no range to wrap into.
  if (keys_.size() == 1) return keys_.front().value;
  const float start = keys_.front().time;
  const float end = keys_.back().time;
  if (time < start) {
    time = WrapTime(time, start, end, preWrapMode);
  } else if (time > end) {
    time = WrapTime(time, start, end, postWrapMode);
  }
  // The first key later than time ends the segment, so a key at exactly time starts one.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  if (next == keys_.begin()) return keys_.front().value;
  // Reached at exactly the last key's time, and for a NaN time, which fails every comparison
  // above.
  if (next == keys_.end()) return keys_.back().value;
  return detail::EvaluateSegment(*(next - 1), *next, time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  if (!std::isfinite(key.time)) return -1;
  // Finds the first key not earlier than the new one: either a key with the same time or the
  // insertion point.
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierThan);
  if (at != keys_.end() && at->time == key.time) return -1;
  const auto inserted = keys_.insert(at, key);  // may reallocate: take begin() only after it
  return static_cast<int>(inserted - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length() || !std::isfinite(key.time)) return -1;
  const auto slot = keys_.begin() + index;
  const auto clash = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierThan);
  // Matching its own slot is no clash, so a key can change value or tangents at an unchanged time.
  if (clash != keys_.end() && clash->time == key.time && clash != slot) {
    // The key keeps its place, so the order is unchanged.
    const float oldTime = slot->time;
    *slot = key;
    // With keys at 0, 1 and 2, moving index 1 to time 2 takes the new value and tangents but stays
    // at 1.
    slot->time = oldTime;
    return index;
  }
  // Erasing first shifts later indices: with keys at 0, 1 and 2, moving index 0 to 1.5 returns 1.
  // AddKey cannot fail here, since its two refusals were ruled out above.
  keys_.erase(slot);
  return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys_.erase(keys_.begin() + index);
}

}  // namespace engine
