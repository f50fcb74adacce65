#pragma once
// Keeps a UI element at a share of its parent's size, every frame: its width and height as
// percentages of the parent's, or (useScale) a uniform scale worked out from the parent's
// height over the element's own width. The level controller animates a warning panel's height
// through percHeight. The game's twin of vantor::UIPercentageSize: the same fields and behaviour
// under the game's own type name, so it is that class.

#include "game/vantor/UIPercentageSize.h"

namespace game {

class UIPercentageSize : public vantor::UIPercentageSize {
  BM_COMPONENT(UIPercentageSize, vantor::UIPercentageSize)
};

}  // namespace game
