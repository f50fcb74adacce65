#pragma once
// Fits an orthographic camera to the screen's shape every frame, so that it always shows the
// same width of the world (or the same height, without useWidth): a wider screen shows less
// height rather than cutting off the sides of a level.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
}

namespace game {

class CamWidthAdjuster : public engine::Component {
  BM_COMPONENT(CamWidthAdjuster, engine::Component)

 public:
  // Half the width (x) or half the height (y) that a square screen would show, in world units.
  engine::Vector2 targetSize{22.0f, 13.0f};
  // Kept for the scene files that set it; nothing reads it.
  float magicNumber = 1.0f;
  bool useWidth = true;
  // The camera on its own object, taken at start.
  engine::Ref<engine::Camera> cam;
  // Kept for the scene files that set them; nothing reads them.
  engine::Vector3 tmpV3_1{};
  engine::Vector3 tmpV3_2{};

  void Start() override;
  // The orthographic size becomes screen height / screen width × the target, every frame.
  // A screen without width (a minimised window) leaves the camera as it was.
  void Update() override;
};

}  // namespace game
