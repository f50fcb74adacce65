#pragma once
// Shared helpers of the tween tests: a headless world stepped in frames of 1/16 s, a length that
// binary fractions hold exactly, so that "after 5 s" is exactly 80 frames and no test depends on
// rounding.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "support/EngineTest.h"

namespace engine::test {

class TweenTest : public EngineTest {
 protected:
  static constexpr double kFrame = 1.0 / 16.0;

  static Transform* Make(const char* name, const Vector3& position = Vector3::zero) {
    Transform* t = GameObject::Create(name)->transform();
    t->set_position(position);
    return t;
  }
  void Run(double seconds) { StepSeconds(seconds, kFrame); }
};

inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  if (Approximately(a, b, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.ToString() << " != " << b.ToString();
}

}  // namespace engine::test
