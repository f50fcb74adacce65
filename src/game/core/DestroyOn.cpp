/*
 * Three independent conditions lead to one end: Start tests the device kind and the platform once,
 * while Update tests the timer on every frame. Each of them calls DoIt, which acts only the first
 * time and finishes in TheFinalHit, either directly or after the fade routine.
 */
#include "game/core/DestroyOn.h"

#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "game/core/MyExtensions.h"

namespace game {

void DestroyOn::Reflect(engine::TypeBuilder<DestroyOn>& t) {
  t.Field("basedOnDeviceTyp", &DestroyOn::basedOnDeviceTyp)
      .Field("deviceTyp", &DestroyOn::deviceTyp)
      .Field("basedOnPlattform", &DestroyOn::basedOnPlattform)
      .Field("platform", &DestroyOn::platform)
      .Field("basedOnTimer", &DestroyOn::basedOnTimer)
      .Field("durationTillDeath", &DestroyOn::durationTillDeath)
      .Field("startTime", &DestroyOn::startTime)
      .Field("EnableOnStart", &DestroyOn::EnableOnStart)
      .Field("onlyDeactivate", &DestroyOn::onlyDeactivate)
      .Field("doFadeout", &DestroyOn::doFadeout)
      .Field("isDoingIt", &DestroyOn::isDoingIt)
      .Operation("DoIt", &DestroyOn::DoIt)
      .Operation("TheFinalHit", &DestroyOn::TheFinalHit);
}

void DestroyOn::Start() {
  if (EnableOnStart) gameObject()->SetActive(true);
  startTime = engine::Time::time();
  if (basedOnDeviceTyp && engine::Device::deviceType() == deviceTyp) DoIt();
  if (basedOnPlattform && engine::Device::platform() == platform) DoIt();
}

void DestroyOn::Update() {
  // Counted on the game clock: a component started at 12 s with the default 5 s acts on the first
  // frame at or after 17 s.
  if (basedOnTimer && engine::Time::time() >= startTime + durationTillDeath) DoIt();
}

void DestroyOn::DoIt() {
  if (isDoingIt) return;
  isDoingIt = true;
  // A routine cannot run on an inactive object; the object still has to go, unfaded.
  if (doFadeout && isActiveAndEnabled())
    StartRoutine(FadeoutRoutine());
  else
    TheFinalHit();
}

engine::Routine DestroyOn::FadeoutRoutine() {
  float alpha = 1.0f;
  const float tolerance = 0.02f;
  // The alphas shown run from 1.0 down to about 0.05. The twentieth subtraction leaves roughly
  // zero, and the tolerance ends the loop there even if float rounding leaves a tiny positive
  // rest.
  while (alpha > tolerance) {
    MyExtensions::SetUIAlpha(gameObject(), alpha, 1.0f);
    alpha -= 0.05f;
    co_await engine::NextFrame{};
  }
  TheFinalHit();
}

void DestroyOn::TheFinalHit() {
  if (onlyDeactivate)
    gameObject()->SetActive(false);
  else
    engine::Destroy(gameObject());
}

}  // namespace game
