/*
 * Start looks the camera up once and Update recomputes its size from the current screen, so a
 * resize shows in the next frame without an event.
 */
#include "game/presentation/CamWidthAdjuster.h"

#include "engine/input/Screen.h"
#include "engine/render/Camera.h"

namespace game {

void CamWidthAdjuster::Reflect(engine::TypeBuilder<CamWidthAdjuster>& t) {
  t.Field("targetSize", &CamWidthAdjuster::targetSize)
      .Field("magicNumber", &CamWidthAdjuster::magicNumber)
      .Field("useWidth", &CamWidthAdjuster::useWidth)
      .Field("cam", &CamWidthAdjuster::cam)
      .Field("tmpV3_1", &CamWidthAdjuster::tmpV3_1)
      .Field("tmpV3_2", &CamWidthAdjuster::tmpV3_2);
}

void CamWidthAdjuster::Start() {
  cam = GetComponent<engine::Camera>();
}

void CamWidthAdjuster::Update() {
  engine::Camera* camera = cam.get();
  const int width = engine::Screen::width();
  if (!camera || width <= 0) return;
  // Both casts come before the division, since whole numbers would give 0 on a landscape screen.
  // At 1920 by 1080 with a target of 22, the size is 0.5625 * 22 = 12.375.
  const float heightOverWidth =
      static_cast<float>(engine::Screen::height()) / static_cast<float>(width);
  camera->set_orthographicSize(heightOverWidth * (useWidth ? targetSize.x : targetSize.y));
}

}  // namespace game
