#pragma once
// Eases its object towards another one: each physics step it covers `lerp` of the remaining
// distance. While the target is missing it looks, every frame, for an object named targetName,
// so that it can follow an object made later (a spawned ship, a dude).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class Follow : public engine::Component {
  BM_COMPONENT(Follow, engine::Component)

 public:
  engine::Ref<engine::GameObject> target;
  // Found by name while target is missing; empty: no search.
  std::string targetName;
  float lerp = 0.05f;
  // Keep the follower's own z rather than taking the target's.
  bool keepZ = true;

  void Update() override;
  void FixedUpdate() override;
};

}  // namespace game
