#pragma once
// Fits an orthographic camera to the screen's shape every frame, so that it always shows the
// same width of the world (or the same height, without useWidth): a wider screen shows less
// height rather than cutting off the sides of a level.
//
// A scene laid out for one shape that must show all of it on every shape (a menu, a story
// scene) also sets minOrthographicSize: the camera then shows at least targetSize.x to each side
// and minOrthographicSize above and below, whichever the screen's shape limits, and a screen
// wider than that shows more of the sides. With keepBottomEdge the view's lower edge stays
// where it is at minOrthographicSize, so a scene standing on its ground keeps the ground at the
// bottom of the screen and a taller screen shows more sky.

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
  // The least orthographic size: 0 (the default) fits by the target alone.
  float minOrthographicSize = 0.0f;
  // Moves the camera up by what the view is taller than minOrthographicSize, from where it
  // stood at start; for a camera that nothing else moves.
  bool keepBottomEdge = false;

  void Start() override;
  // The orthographic size becomes screen height / screen width × the target, every frame, and
  // at least minOrthographicSize. A screen without width (a minimised window) leaves the camera
  // as it was.
  void Update() override;

 private:
  float startY_ = 0.0f;
};

}  // namespace game
