#pragma once
// Pours `amount` objects (usually fat dudes) into the level over about `spawnDuration`
// seconds, around itself and below itself. Each frame spawns the share of what remains that
// the time left allows, so early frames spawn in bulk and the last one spawns the rest; fat
// dudes join the crowd registry as they come.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace game {

class Spawner : public engine::Component {
  BM_COMPONENT(Spawner, engine::Component)

 public:
  int amount = 10;
  float spawnDuration = 0.5f;
  // Set per scene; without it nothing spawns.
  engine::Template templateToSpawn;
  // Each object lands up to this far from the spawner along x and along y.
  float randomDistance = 0.5f;
  // Replaces the spawned objects' names when not empty (also the crowd number of a fat dude).
  std::string overrideName;
  bool spawnedAll = false;
  int alreadySpawned = 0;
  float timeAlreadySpawning = 0.0f;
  bool isSpawning = false;

  // Starts spawning from nothing.
  void Start() override;
  // One spawning step with the frame's duration.
  void Update() override;
  // The spawning step for a frame of `frameSeconds`. Apart from Update because the frame loop
  // clamps its frames to a third of a second, while the share spawned depends on the frame's
  // length, which tools and tests examine beyond that clamp.
  void SpawnForFrame(float frameSeconds);

  void StartSpawning();
  void StopSpawning();
  // Back to nothing spawned, not spawning.
  void Reset();

 private:
  void SpawnOne();
};

}  // namespace game
