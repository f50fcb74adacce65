#pragma once
// The easing equations of tweens, in the reference library's order, so that a kind stored as a
// number in a scene file (0 linear ... 32 curve) keeps its meaning.

#include "engine/core/AnimationCurve.h"
#include "engine/core/EnumInfo.h"

namespace engine {

enum class EaseType {
  Linear = 0,
  SineIn,
  SineOut,
  SineInOut,
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  QuartIn,
  QuartOut,
  QuartInOut,
  QuintIn,
  QuintOut,
  QuintInOut,
  ExpoIn,
  ExpoOut,
  ExpoInOut,
  CircIn,
  CircOut,
  CircInOut,
  ElasticIn,
  ElasticOut,
  ElasticInOut,
  Punch,
  BackIn,
  BackOut,
  BackInOut,
  BounceIn,
  BounceOut,
  BounceInOut,
  AnimationCurve,  // the tween's own curve
};

// One member more than BM_ENUM takes, so the table is written out.
const EnumInfo& EnumInfoOf(EaseType*);

// The value at time t of a move from b by c over d seconds (Penner's equations).
//
// t is clamped to [0, d]: callers that read a looping tween's total time pass values beyond d and
// get the end value, not the extrapolated polynomial. Every kind gives exactly b at t = 0 and
// exactly b + c at t = d, except Punch, which kicks towards b + c and settles back on b. Back and
// Elastic overshoot between the ends; Bounce stays between b and b + c. d <= 0 gives the end.
//
// EaseType::AnimationCurve reads `curve` at t / d as the fraction of c (b + c * curve(t / d)), so
// its ends are wherever the curve's are; an empty curve holds b. Other kinds ignore the curve. A
// number outside the enumeration (a scene file's stray 40) eases linearly.
float Ease(EaseType type, float t, float b, float c, float d);
float Ease(EaseType type, float t, float b, float c, float d, const AnimationCurve& curve);

}  // namespace engine
