/*
 * Ship contact, the debug switch and the reflected operation all end in LoseTrigger, which logs
 * the loss, counts it and hands it to the level controller. Only the contact path checks
 * destroyTriggered, so the other two can lose again after it is set.
 */
#include "game/core/LoseObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/core/GameCore.h"
#include "game/progress/ValueStore.h"

namespace game {

void LoseObject::Reflect(engine::TypeBuilder<LoseObject>& t) {
  t.Field("dbgLose", &LoseObject::dbgLose)
      .Field("destroyTriggered", &LoseObject::destroyTriggered)
      .Field("shipLayer", &LoseObject::shipLayer)
      .Operation("LoseTrigger", &LoseObject::LoseTrigger);
}

void LoseObject::Start() {
  shipLayer = engine::LayerMask::NameToLayer("Ship");
}

void LoseObject::Update() {
  if (dbgLose) {
    LoseTrigger();
    dbgLose = false;
  }
}

void LoseObject::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!destroyTriggered && other.gameObject()->layer() == shipLayer) LoseTrigger();
}

void LoseObject::LoseTrigger() {
  engine::Log::Info("Lose!");
  GameCore* core = GameCore::it.get().get();
  // A Battle Royal hazard keeps scoring after every respawn of the ship.
  if (!core || !core->BattleRoyal()) destroyTriggered = true;
  // Counted before the controller is told, so a touch adds one even when no controller exists and
  // only the warning follows.
  ValueStore::It().IncrementValue("CollideWithLoseObjectInLevel", 1);
  if (core)
    core->TriggerLoseCondition();
  else
    engine::Log::Warning("LoseObject: no level controller to lose the level", this);
}

}  // namespace game
