/*
 * Judges by world height alone: the first frame below -5 writes the flag, and disabling the
 * component keeps later frames from repeating it.
 */
#include "game/core/ShipCheckIfOnScreen.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "game/progress/ValueStore.h"

namespace game {

void ShipCheckIfOnScreen::Reflect(engine::TypeBuilder<ShipCheckIfOnScreen>&) {}

void ShipCheckIfOnScreen::Update() {
  if (transform()->position().y < -5.0f) {
    ValueStore::It().StoreValue("ShipOutsideLevel", true);
    set_enabled(false);
  }
}

}  // namespace game
