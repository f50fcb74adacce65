/*
 * Respawns a ball whenever the reference to the last one reads empty, and counts frames while it
 * does not.
 */
#include "game/party/BurgerSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace game {

void BurgerSpawner::Reflect(engine::TypeBuilder<BurgerSpawner>& t) {
  t.Field("BurgerTemplate", &BurgerSpawner::BurgerTemplate)
      .Field("zValue", &BurgerSpawner::zValue)
      .Field("interval", &BurgerSpawner::interval)
      .Field("counter", &BurgerSpawner::counter)
      .Field("burger", &BurgerSpawner::burger);
}

void BurgerSpawner::Update() {
  if (burger) {
    counter += 1;
    return;
  }
  if (!BurgerTemplate) return;
  // Logged before the reset, so it shows how long the previous ball lasted, counting its spawning
  // frame as 1; the first spawn shows the starting value.
  engine::Log::Info("Spawned " + std::to_string(counter));
  const engine::Vector3 at = transform()->position();
  burger = engine::Instantiate(BurgerTemplate, engine::Vector3{at.x, at.y, zValue},
                               engine::Quaternion::identity);
  counter = 1;
}

}  // namespace game
