/*
 * Start resizes the blob once and looks up the two layers that Update and Touch switch between.
 * The object's layer is itself the touched mark: Touch sets it along with an end time, and Update
 * puts the normal layer back once that time has passed. The swing runs beside this on real time,
 * while the mark uses level time.
 */
#include "game/core/ParticleBehaviour.h"

#include <cmath>

#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void ParticleBehaviour::Reflect(engine::TypeBuilder<ParticleBehaviour>& t) {
  t.Field("rotMul", &ParticleBehaviour::rotMul)
      .Field("rotTimeMul", &ParticleBehaviour::rotTimeMul)
      .Field("seed", &ParticleBehaviour::seed)
      .Field("randSize", &ParticleBehaviour::randSize)
      .Field("touchHoldsTill", &ParticleBehaviour::touchHoldsTill)
      .Field("metaballsLayer", &ParticleBehaviour::metaballsLayer)
      .Field("metaballsTouchedLayer", &ParticleBehaviour::metaballsTouchedLayer)
      .Operation("Touch", &ParticleBehaviour::Touch);
}

void ParticleBehaviour::Start() {
  gameObject()->set_layer(engine::LayerMask::NameToLayer("MetaBalls"));
  // One draw for all three axes keeps the blob round.
  const float grow = engine::Random::Range(-randSize, randSize);
  engine::Vector3 scale = transform()->localScale();
  scale.x += grow;
  scale.y += grow;
  scale.z += grow;
  transform()->set_localScale(scale);
  metaballsLayer = engine::LayerMask::NameToLayer("MetaBalls");
  metaballsTouchedLayer = engine::LayerMask::NameToLayer("MetaBallsTouched");
}

void ParticleBehaviour::Update() {
  engine::Vector3 angles = transform()->localEulerAngles();
  // Computed from the clock rather than accumulated, so the angle stays within rotMul either way:
  // with 30, a sine of 0.5 gives 15 degrees.
  angles.z = std::sin(engine::Time::realtimeSinceStartup() * rotTimeMul + seed) * rotMul;
  transform()->set_localEulerAngles(angles);
  if (gameObject()->layer() == metaballsTouchedLayer &&
      engine::Time::timeSinceLevelLoad() > touchHoldsTill)
    gameObject()->set_layer(metaballsLayer);
}

void ParticleBehaviour::Touch(float durationInSecs) {
  // A new touch replaces the end time, even with an earlier one: Touch(5) at second 10 gives 15,
  // then Touch(1) at second 11 gives 12.
  touchHoldsTill = engine::Time::timeSinceLevelLoad() + durationInSecs;
  if (gameObject()->layer() != metaballsTouchedLayer)
    gameObject()->set_layer(metaballsTouchedLayer);
}

}  // namespace game
