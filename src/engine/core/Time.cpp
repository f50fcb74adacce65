/*
 * Answers time queries from the runtime's TimeState without changing it. During a fixed step the
 * game time and delta switch to fixed values; realtime and the unscaled delta do not.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/RuntimeState.h"

namespace engine {
namespace {
const TimeState& T() {
  return RuntimeState().time;
}
}  // namespace

double Time::timeAsDouble() {
  const TimeState& t = T();
  return t.inFixedStep ? t.fixedTime : t.time;
}
float Time::time() {
  return static_cast<float>(timeAsDouble());
}
float Time::timeSinceLevelLoad() {
  // Subtracts in double and narrows last to keep precision. A clock at 5.00 with a load stamped
  // 5.01 gives 0, not a negative time.
  return static_cast<float>(std::max(0.0, timeAsDouble() - T().levelLoadTime));
}
float Time::realtimeSinceStartup() {
  return static_cast<float>(T().realtime);
}
float Time::deltaTime() {
  const TimeState& t = T();
  return static_cast<float>(t.inFixedStep ? kFixedDeltaTime : t.deltaTime);
}
float Time::unscaledDeltaTime() {
  return static_cast<float>(T().unscaledDeltaTime);
}
float Time::fixedDeltaTime() {
  return static_cast<float>(kFixedDeltaTime);
}
float Time::fixedTime() {
  return static_cast<float>(T().fixedTime);
}
float Time::maximumDeltaTime() {
  return static_cast<float>(kMaximumDeltaTime);
}
std::int64_t Time::frameCount() {
  return T().frameCount;
}
bool Time::inFixedTimeStep() {
  return T().inFixedStep;
}

}  // namespace engine
