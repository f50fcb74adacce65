#pragma once
// Keeps one ball in play: while the current ball exists it counts the frames it has been
// there; once it is gone, a new one is made from BurgerTemplate at the spawner's place (z:
// zValue) in the next frame.
//
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace game {

class BurgerSpawner : public engine::Component {
  BM_COMPONENT(BurgerSpawner, engine::Component)

 public:
  // The ball.
  engine::Template BurgerTemplate;
  // z of a new ball.
  float zValue = 0.0f;
  // Kept for the scene files; nothing reads it.
  float interval = 600.0f;
  // Frames since the current ball appeared.
  int counter = 0;
  // The current ball.
  engine::Ref<engine::GameObject> burger;

  void Update() override;
};

}  // namespace game
