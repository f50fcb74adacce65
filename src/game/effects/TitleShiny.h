#pragma once
// Shimmers a title through the colour cycle of ShinyCycle.h: the UI text on its object, or
// imgOverride when a scene sets one. With KeepAlpha the title keeps the transparency it had
// before each frame's change, so a fade run by someone else (a title shower) is not undone.

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/effects/ShinyCycle.h"

namespace engine {
class Graphic;
class Image;
class Text;
}  // namespace engine

namespace game {

class TitleShiny : public engine::Component {
  BM_COMPONENT(TitleShiny, engine::Component)

 public:
  // The colour cycle, in order.
  std::vector<engine::Color> colorss = shiny::DefaultColors();
  bool KeepAlpha = false;
  // Colour steps per second.
  float timeMul = 1.0f;
  // Share of the way from the title's colour to the cycle's covered per frame.
  float lerp = 0.05f;
  // The text on the same object, taken before the first frame unless a scene set one.
  engine::Ref<engine::Text> text;
  // Coloured instead of text when set.
  engine::Ref<engine::Image> imgOverride;

  void Start() override;
  // Nothing without a text or an image.
  void Update() override;

 private:
  engine::Graphic* Target() const;
};

}  // namespace game
