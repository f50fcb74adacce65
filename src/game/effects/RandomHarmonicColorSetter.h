#pragma once
// Colours a background with a random colour in harmony with BaseColor: near its hue or near the
// complementary hue, with its saturation and value. It colours whatever its object carries: an
// image widget, a sprite, a mesh's shared materials (all of them), a camera's background.
// Hues are clamped to the colour circle's ends, not wrapped: past 360 degrees is red (1).

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace game {

class RandomHarmonicColorSetter : public engine::Component {
  BM_COMPONENT(RandomHarmonicColorSetter, engine::Component)

 public:
  engine::Color BaseColor = engine::Color::white;
  // Pick a new colour whenever the active scene changes.
  bool ChangeColorOnSceneChange = false;

  // numberOfColors colours: the first half (rounded down) within -20 to +19 degrees of the
  // base hue, the rest within -45 to +44 degrees of its complement.
  static std::vector<engine::Color> GetRandomHarmonicColors(int numberOfColors,
                                                            const engine::Color& baseColor);
  // Picks one of the base-hue colour and the first complementary one and applies it.
  void SetRandomHarmonicColor();

  void Start() override;
  void OnDestroy() override;

 private:
  void OnActiveSceneChanged(engine::Scene from, engine::Scene to);

  bool subscribed_ = false;
};

}  // namespace game
