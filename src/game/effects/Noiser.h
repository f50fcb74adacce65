#pragma once
// Jitters the texture of the UI element on its object to look like signal noise: on every
// modEvery-th frame its material's texture offset jumps to a random place in [-1, 1]^2, which
// also goes to the shader as "_PreOffset". The element gets a material of its own on first use,
// so that other elements sharing its material stay still.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"

namespace engine {
class Graphic;
}

namespace game {

class Noiser : public engine::Component {
  BM_COMPONENT(Noiser, engine::Component)

 public:
  // The last random offset.
  engine::Vector2 offset;
  // Jitter on every modEvery-th frame; below 1 it jitters every frame.
  float modEvery = 4.0f;
  // Texture property whose offset is jittered.
  std::string textureName = "_MainTex";
  // Frames counted, back to 0 at modEvery * 100.
  int counter = 0;

  void LateUpdate() override;

 private:
  // The UI element, taken on first use.
  engine::Ref<engine::Graphic> graphic_;
  bool looked_ = false;
};

}  // namespace game
