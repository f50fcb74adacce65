/*
 * Advances a private clock each frame and turns it into either an offset vector or a two-phase
 * switch, depending on animType. The transform modes add the vector to the pose that Start saved,
 * not to the current one, so nothing accumulates from frame to frame. The two alternating modes
 * ignore the vector and take their phase from HalfPeriod. Start must therefore run before the
 * first Update, or the additive modes would work from an unset pose.
 */
#include "game/effects/SimpleAnimations.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasRenderer.h"
#include "game/vantor/Utils.h"

namespace game {

using engine::Vector3;

void AlternateList::Reflect(engine::RecordBuilder<AlternateList>& r) {
  r.Name("AlternateList").Field("list", &AlternateList::list);
}

void SimpleAnimations::Reflect(engine::TypeBuilder<SimpleAnimations>& t) {
  t.Field("animType", &SimpleAnimations::animType)
      .Field("animSpeed", &SimpleAnimations::animSpeed)
      .Field("animTimeOffset", &SimpleAnimations::animTimeOffset)
      .Field("animStrength", &SimpleAnimations::animStrength)
      .Field("animModTime", &SimpleAnimations::animModTime)
      .Field("continuesMode", &SimpleAnimations::continuesMode)
      .Field("overrideMode", &SimpleAnimations::overrideMode)
      .Field("origLocalScale", &SimpleAnimations::origLocalScale)
      .Field("origLocalPos", &SimpleAnimations::origLocalPos)
      .Field("origLocalRot", &SimpleAnimations::origLocalRot)
      .Field("animTime", &SimpleAnimations::animTime)
      .Field("canvasRenderer", &SimpleAnimations::canvasRenderer)
      .Field("alternateFirstOn", &SimpleAnimations::alternateFirstOn)
      .Field("alternateFirstOff", &SimpleAnimations::alternateFirstOff)
      .Field("alternateLists", &SimpleAnimations::alternateLists)
      .Field("alternateListIdx", &SimpleAnimations::alternateListIdx)
      .Field("oldAlternateListToggleValue", &SimpleAnimations::oldAlternateListToggleValue)
      .Field("alphaLerp", &SimpleAnimations::alphaLerp)
      .Field("useRoundedValues", &SimpleAnimations::useRoundedValues)
      .Field("roundValuesWith", &SimpleAnimations::roundValuesWith);
}

float SimpleAnimations::RoundValue(float val, float roundWith) {
  // A step of 0, infinity or NaN has no usable multiples, so the value passes through.
  if (roundWith == 0.0f || !std::isfinite(roundWith)) return val;
  const float rest = vantor::Utils::Mod(val, roundWith);
  const float step = std::fabs(roundWith);
  // With a step of 5, 7 leaves a rest of 2 and goes down to 5, while 8 leaves 3 and goes up to 10.
  return rest < step / 2.0f ? val - rest : val - rest + step;
}

float SimpleAnimations::RoundValue(float val) {
  return RoundValue(val, 1.0f);
}

void SimpleAnimations::Start() {
  engine::Transform* t = transform();
  origLocalScale = t->localScale();
  origLocalPos = t->localPosition();
  origLocalRot = t->localEulerAngles();
  canvasRenderer = gameObject()->GetComponent<engine::CanvasRenderer>();
}

int SimpleAnimations::HalfPeriod() const {
  // Avoids dividing by zero; the alternating modes then stay in their first half.
  if (animModTime == 0.0f) return 0;
  // With animModTime 0.3, a clock of 0.45 gives 1.5 and so half 1, and 0.75 gives 2.5, which wraps
  // to 0.5 and so half 0.
  return static_cast<int>(vantor::Utils::Mod(animTime / animModTime, 2.0f));
}

void SimpleAnimations::ShowGroup(int index, bool shown) {
  // Index -1, before any group has been shown, is a normal input and does nothing; so is an index
  // beyond the list.
  if (index < 0 || index >= static_cast<int>(alternateLists.size())) return;
  for (const engine::Ref<engine::GameObject>& go :
       alternateLists[static_cast<std::size_t>(index)].list)
    if (go) go->SetActive(shown);
}

void SimpleAnimations::Update() {
  animTime += engine::Time::deltaTime() * animSpeed;

  // At the default 0.3 and speed 1 a full sine takes 2 * pi / 0.3, about 21 seconds. In the linear
  // mode a strength of 0.05 has grown to 0.15 after 10 seconds.
  Vector3 v = continuesMode ? animStrength * (animTime * animModTime)
                            : animStrength * std::sin(animTime * animModTime);
  if (useRoundedValues) {
    v.x = RoundValue(v.x, roundValuesWith);
    v.y = RoundValue(v.y, roundValuesWith);
    v.z = RoundValue(v.z, roundValuesWith);
  }

  engine::Transform* t = transform();
  switch (animType) {
    case SimpleAnimType::Whobble:
      t->set_localScale(overrideMode ? v : origLocalScale + v);
      break;
    case SimpleAnimType::Float:
      t->set_localPosition(overrideMode ? v : origLocalPos + v);
      break;
    case SimpleAnimType::Rotation:
      t->set_localEulerAngles(overrideMode ? v : origLocalRot + v);
      break;
    case SimpleAnimType::AlternateEnableDisable: {
      const bool first = HalfPeriod() == 0;
      for (const engine::Ref<engine::GameObject>& go : alternateFirstOn)
        if (go) go->SetActive(first);
      for (const engine::Ref<engine::GameObject>& go : alternateFirstOff)
        if (go) go->SetActive(!first);
      break;
    }
    case SimpleAnimType::AlternateList: {
      const bool phase = HalfPeriod() == 0;
      // Acts only when the phase flips. The stored phase starts as true, like the first half, so
      // with the defaults group 0 appears when the first half period ends, not at once.
      if (phase == oldAlternateListToggleValue || alternateLists.empty()) break;
      oldAlternateListToggleValue = phase;
      ShowGroup(alternateListIdx, false);
      alternateListIdx = (alternateListIdx + 1) % static_cast<int>(alternateLists.size());
      // The remainder keeps its sign in C++: a loaded index of -5 with three groups gives -1,
      // which is brought to 0.
      if (alternateListIdx < 0) alternateListIdx = 0;
      ShowGroup(alternateListIdx, true);
      break;
    }
  }
}

}  // namespace game
