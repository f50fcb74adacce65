#pragma once
// The start hint of the first level: it lives only in "lvl1". Kept across the change to a later
// scene (by a keep-alive helper on its object), it is hidden at the first click there.

#include "engine/core/Component.h"
#include "engine/core/Statics.h"

namespace game {

class GamejamStartMenu : public engine::Component {
  BM_COMPONENT(GamejamStartMenu, engine::Component)

 public:
  static constexpr const char* kHintScene = "lvl1";

  engine::Ref<engine::GameObject> startHint;

  static inline engine::Static<engine::Ref<GamejamStartMenu>> it;

  // Outside kHintScene the hint and its object go at once.
  void Start() override;
  void Update() override;
};

}  // namespace game
