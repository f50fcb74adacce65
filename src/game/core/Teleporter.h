#pragma once
// Moves whatever enters its trigger to the exit (x and y; the object keeps its depth), and by
// default stops it there, so that it does not shoot out of the exit with its old speed. There
// is no filter: fat dudes, the ship and food all pass.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"

namespace game {

class Teleporter : public engine::Component {
  BM_COMPONENT(Teleporter, engine::Component)

 public:
  // The exit; set per scene. Without it nothing moves.
  engine::Ref<engine::Transform> teleportOut;
  bool resetForce = true;

  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
