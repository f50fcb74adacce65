/*
 * Steers a physics body towards targetPos with one force per physics step, built up in a fixed
 * order: direction, distance, jitter, downward scaling, mass. The finished force decides whether
 * exhaust may be emitted, while exhaust and picture turn by the direction before jitter. targetPos
 * may change between steps; without a body the whole step is skipped.
 */
#include "game/presentation/RoboDrone.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

void RoboDrone::Reflect(engine::TypeBuilder<RoboDrone>& t) {
  t.Field("targetPos", &RoboDrone::targetPos)
      .Field("forceMultiplier", &RoboDrone::forceMultiplier)
      .Field("useDistance", &RoboDrone::useDistance)
      .Field("forceDistanceMultiplier", &RoboDrone::forceDistanceMultiplier)
      .Field("useUnexactness", &RoboDrone::useUnexactness)
      .Field("unexactness", &RoboDrone::unexactness)
      .Field("useDownwardsForceModifier", &RoboDrone::useDownwardsForceModifier)
      .Field("downwardsForceModifier", &RoboDrone::downwardsForceModifier)
      .Field("emitThreshold", &RoboDrone::emitThreshold)
      .Field("chanceOfEmittion", &RoboDrone::chanceOfEmittion)
      .Field("forceMod", &RoboDrone::forceMod)
      .Field("useForceRelToMass", &RoboDrone::useForceRelToMass)
      .Field("visRotMul", &RoboDrone::visRotMul)
      .Field("lerpVisRot", &RoboDrone::lerpVisRot)
      .Field("ps", &RoboDrone::ps)
      .Field("visual", &RoboDrone::visual)
      .Field("leftEye", &RoboDrone::leftEye)
      .Field("rightEye", &RoboDrone::rightEye)
      .Field("body", &RoboDrone::body);
}

void RoboDrone::Start() {
  if (!body) body = gameObject()->GetComponent<engine::Rigidbody2D>();
}

void RoboDrone::FixedUpdate() {
  if (!body) return;
  const Vector2 here = body->position();
  const Vector2 d(targetPos.x - here.x, targetPos.y - here.y);
  const float distance = d.magnitude();
  const Vector2 direction = d.normalized();

  Vector2 force = direction * forceMultiplier;
  // Grows with the distance: multiplier 10, distance 3 and factor 0.5 give 15. The jitter is added
  // after this, so it keeps its size close to the target.
  if (useDistance) force = force * (distance * forceDistanceMultiplier);
  if (useUnexactness) {
    force.x += engine::Random::Range(-unexactness.x, unexactness.x);
    force.y += engine::Random::Range(-unexactness.y, unexactness.y);
  }
  // Comes after the jitter, so a force that the jitter has turned downwards is scaled too.
  if (useDownwardsForceModifier && force.y < 0.0f) force.y *= downwardsForceModifier;
  if (useForceRelToMass) force = force * body->mass();
  body->AddForce(force, forceMod);
  lastForce = force;

  // Measured from straight up: 0 for a target above, -90 for one to the right, 90 for one to the
  // left.
  const float angle = std::atan2(direction.y, direction.x) * engine::Mathf::Rad2Deg - 90.0f;

  if (force.magnitude() - emitThreshold > 0.0f && engine::Random::value() < chanceOfEmittion &&
      ps) {
    engine::Transform* exhaust = ps->transform();
    const Vector3 e = exhaust->eulerAngles();
    // Half a turn from the flight direction: flying straight up gives 180.
    exhaust->set_eulerAngles({e.x, e.y, angle + 180.0f});
    ps->Emit(1);
  }

  if (visual) {
    engine::Transform* picture = visual->transform();
    const engine::Quaternion before = picture->localRotation();
    const Vector3 e = picture->localEulerAngles();
    // Flying right, -90 times -0.4 tilts the picture by 36 degrees. x and y keep their angles, and
    // with lerpVisRot at 0.1 the next line goes a tenth of the way per step.
    const engine::Quaternion tilted = engine::Quaternion::Euler(e.x, e.y, angle * visRotMul);
    picture->set_localRotation(engine::Quaternion::Lerp(before, tilted, lerpVisRot));
  }
}

}  // namespace game
