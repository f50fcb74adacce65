#pragma once
// A burger spawner for one pointer: while the primary mouse button is held it drops a burger
// under the pointer at most once every maxSpawnRate seconds. Unlike the level controller's
// spawning it counts nothing.
//
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Vector3.h"

namespace game {

class Player : public engine::Component {
  BM_COMPONENT(Player, engine::Component)

 public:
  // The z of every burger it drops.
  static constexpr float kBurgerZ = 79.07f;

  // A burger.
  engine::Template attractorTemplate;
  // Seconds between two burgers at the least.
  float maxSpawnRate = 1.0f;
  // Seconds since level load of the last burger.
  float timeOfLastSpawn = 0.0f;

  // The first burger need not wait.
  void Start() override;
  // Drops a burger under the held pointer once the wait is over; needs the level controller's
  // main camera.
  void Update() override;

  // A burger at `pos`, as a child of this object; null without attractorTemplate.
  engine::GameObject* CreateAttractorByPos(const engine::Vector3& pos);
};

}  // namespace game
