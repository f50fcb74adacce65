#pragma once
// Watches whether its object is still on the screen. While it is off screen, every frame, it
// can note that in the store and, for an object the level cannot be won without, make the
// reset control pulse (GameCore::StressReset) so that the player sees the way out.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace game {

class OutOfScreen : public engine::Component {
  BM_COMPONENT(OutOfScreen, engine::Component)

 public:
  bool thisIsAnImportantThing = false;
  bool StoreInValueStoreWhenOffScreen = false;
  std::string ValueStoreId;
  // The main camera, taken before the first frame.
  engine::Ref<engine::Camera> cam;

  void Start() override;
  void Update() override;
};

}  // namespace game
