/*
 * Passes the component's own game object to the engine's DontDestroyOnLoad when it starts.
 */
#include "game/vantor/DontDestroy.h"

#include "engine/core/Objects.h"

namespace game::vantor {

void DontDestroy::Reflect(engine::TypeBuilder<DontDestroy>&) {}

void DontDestroy::Start() {
  engine::DontDestroyOnLoad(gameObject());
}

}  // namespace game::vantor
