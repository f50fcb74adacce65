/*
 * Defines the component's reflection hook, which registers no fields.
 */
#include "game/vantor/VantorUi.h"

namespace game::vantor {

void VantorUi::Reflect(engine::TypeBuilder<VantorUi>&) {}

}  // namespace game::vantor
