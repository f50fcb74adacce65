#pragma once
// One overlay of MgrSpecialOverlay: an object shown in one scene for a time window after the
// scene has loaded, which the player may click away once the cooldown has passed.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

struct SceneSpecialOverlay {
  std::string name;
  std::string sceneName;
  engine::Ref<engine::GameObject> go;
  // Seconds after the scene load.
  float showStart = 0.0f;
  // Exactly -1: the overlay stays until clicked away or the next scene load.
  float showEnd = -1.0f;
  bool canBeClickedAway = true;
  // Real-time seconds after the latest start of any overlay.
  float canBeClickedAwayCooldown = 5.0f;
  // Set once the overlay's routine has been started; without it a click cannot stop it.
  engine::RoutineHandle routine;

  static void Reflect(engine::RecordBuilder<SceneSpecialOverlay>& r);
};

}  // namespace game
