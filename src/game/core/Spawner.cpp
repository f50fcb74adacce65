/*
 * Spreads a fixed number of template copies over time, spawning a share of the remainder each
 * frame. Start clears the counters and switches spawning on; every Update then passes the frame's
 * length to the spawning step, which ages the clock, works out how many objects are due and
 * creates them one by one. The counters and flags are reflected fields shared by the step and the
 * start, stop and reset operations, so those operations take effect on the next step.
 */
#include "game/core/Spawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/LiquidManager.h"

namespace game {

void Spawner::Reflect(engine::TypeBuilder<Spawner>& t) {
  // Each one is a body of its own, and a frame may spawn all that remain.
  t.Field("amount", &Spawner::amount)
      .Range(0, 10000)
      .Field("spawnDuration", &Spawner::spawnDuration)
      .Field("templateToSpawn", &Spawner::templateToSpawn)
      .Field("randomDistance", &Spawner::randomDistance)
      .Field("overrideName", &Spawner::overrideName)
      .Field("spawnedAll", &Spawner::spawnedAll)
      .Field("alreadySpawned", &Spawner::alreadySpawned)
      .Field("timeAlreadySpawning", &Spawner::timeAlreadySpawning)
      .Field("isSpawning", &Spawner::isSpawning)
      .Operation("StartSpawning", &Spawner::StartSpawning)
      .Operation("StopSpawning", &Spawner::StopSpawning)
      .Operation("Reset", &Spawner::Reset);
}

void Spawner::Start() {
  Reset();
  // Has to follow Reset, which leaves spawning switched off.
  isSpawning = true;
}

void Spawner::Update() {
  SpawnForFrame(engine::Time::deltaTime());
}

void Spawner::SpawnForFrame(float frameSeconds) {
  // Returning before the clock advances means that time spent stopped does not count towards the
  // duration.
  if (!templateToSpawn || !isSpawning || spawnedAll) return;
  timeAlreadySpawning += frameSeconds;

  const int remaining = amount - alreadySpawned;
  const float divisor = spawnDuration + 1.0f - timeAlreadySpawning;
  // Past spawnDuration + 1 the divisor is no longer positive and nothing more spawns; a zero
  // divisor must not reach the integer conversion.
  if (divisor > 0.0f) {
    // With amount 10, spawnDuration 0.5 and frames of 0.02 s, the first step gives 10 / 1.48 =
    // 6.76, so 6 objects, and the second 4 / 1.46 = 2.74, so 2. The last single object waits until
    // the divisor falls to 1, when the time reaches spawnDuration.
    const float share = static_cast<float>(remaining) / divisor;
    // Capped before the conversion: a tiny divisor gives a share no int holds.
    const int n = share >= static_cast<float>(remaining) ? remaining : static_cast<int>(share);
    // Counting attempts with i ends the loop even when SpawnOne creates nothing and alreadySpawned
    // stays put.
    for (int i = 0; i < n && alreadySpawned < amount; ++i) SpawnOne();
  }

  if (alreadySpawned >= amount) {
    spawnedAll = true;
    isSpawning = false;
  }
}

void Spawner::SpawnOne() {
  const engine::Vector3 own = transform()->position();
  const float r1 = engine::Random::Range(-randomDistance, randomDistance);
  const float r2 = engine::Random::Range(-randomDistance, randomDistance);
  // Depth comes from the template, while x, y and rotation come from the spawner, which also
  // becomes the parent.
  const float z = templateToSpawn.root()->transform()->position().z;
  engine::GameObject* go = engine::Instantiate(templateToSpawn, {own.x + r1, own.y + r2, z},
                                               transform()->rotation(), transform());
  if (go == nullptr) return;
  if (go->tag().find("FatDude") != std::string::npos) {
    if (LiquidManager* crowd = LiquidManager::it.get().get())
      crowd->AddFatDude(go);
    else
      engine::Log::Warning("Spawner: no crowd registry, the spawned fat dude is not registered",
                           this);
  }
  // Reached only for an object that exists, so a failed one stays in the remainder and is tried
  // again on a later step.
  alreadySpawned += 1;
  if (!overrideName.empty()) go->set_name(overrideName);
}

void Spawner::StartSpawning() {
  // Resumes with the counters as they stand; once spawnedAll is set, only a Reset lets more
  // objects come.
  isSpawning = true;
}

void Spawner::StopSpawning() {
  isSpawning = false;
}

void Spawner::Reset() {
  spawnedAll = false;
  alreadySpawned = 0;
  timeAlreadySpawning = 0.0f;
  isSpawning = false;
}

}  // namespace game
