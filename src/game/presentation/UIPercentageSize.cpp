#include "game/presentation/UIPercentageSize.h"

namespace game {

// Every field comes from the twin.
void UIPercentageSize::Reflect(engine::TypeBuilder<UIPercentageSize>&) {}

}  // namespace game
