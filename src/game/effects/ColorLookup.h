#pragma once
// The scene's palette: five colours set per scene, published through `it` before the first
// frame for whoever wants them.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"

namespace game {

class ColorLookup : public engine::Component {
  BM_COMPONENT(ColorLookup, engine::Component)

 public:
  static inline engine::Static<engine::Ref<ColorLookup>> it;

  engine::Color menu1 = engine::Color::white;
  engine::Color menu2 = engine::Color::white;
  engine::Color menu3 = engine::Color::white;
  engine::Color ep1Bg = engine::Color::white;
  engine::Color ep2Bg = engine::Color::white;

  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
