#pragma once
// A hazard: the ship touching it loses the level (the level controller reloads the scene),
// and the touch is counted in "CollideWithLoseObjectInLevel". Unlike the mine it acts in the
// level editor too.

#include "engine/core/Component.h"
#include "engine/physics/Collider2D.h"

namespace game {

class LoseObject : public engine::Component {
  BM_COMPONENT(LoseObject, engine::Component)

 public:
  // A debug switch set from outside: loses once at the next frame, then clears itself.
  bool dbgLose = false;
  // Once set the object no longer reacts to the ship.
  bool destroyTriggered = false;
  // The layer number of "Ship", taken before the first frame.
  int shipLayer = 0;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  void LoseTrigger();
};

}  // namespace game
