/*
 * Derives the orthographic size, which is half the view's height, from the screen's shape in each
 * Update, and can shift the camera up from the height that Start recorded.
 */
#include "game/presentation/CamWidthAdjuster.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"

namespace game {

void CamWidthAdjuster::Reflect(engine::TypeBuilder<CamWidthAdjuster>& t) {
  t.Field("targetSize", &CamWidthAdjuster::targetSize)
      .Field("magicNumber", &CamWidthAdjuster::magicNumber)
      .Field("useWidth", &CamWidthAdjuster::useWidth)
      .Field("cam", &CamWidthAdjuster::cam)
      .Field("tmpV3_1", &CamWidthAdjuster::tmpV3_1)
      .Field("tmpV3_2", &CamWidthAdjuster::tmpV3_2)
      .Field("minOrthographicSize", &CamWidthAdjuster::minOrthographicSize)
      .Field("keepBottomEdge", &CamWidthAdjuster::keepBottomEdge);
}

void CamWidthAdjuster::Start() {
  cam = GetComponent<engine::Camera>();
  startY_ = transform()->position().y;
}

void CamWidthAdjuster::Update() {
  engine::Camera* camera = cam.get();
  const int width = engine::Screen::width();
  if (!camera || width <= 0) return;
  // Both numbers are cast before dividing, as 1080 / 1920 in integers would be 0. As floats it is
  // 0.5625, which with a target of 22 gives a size of 12.375.
  const float heightOverWidth =
      static_cast<float>(engine::Screen::height()) / static_cast<float>(width);
  const float size =
      std::max(minOrthographicSize, heightOverWidth * (useWidth ? targetSize.x : targetSize.y));
  camera->set_orthographicSize(size);
  if (keepBottomEdge && minOrthographicSize > 0.0f) {
    engine::Vector3 position = camera->transform()->position();
    // Counted from startY_ and not from the current height, so the shift does not add up over
    // frames. Start 0, least size 10 and size 12.375 give y 2.375, and the lower edge stays at
    // -10.
    position.y = startY_ + size - minOrthographicSize;
    if (position != camera->transform()->position()) camera->transform()->set_position(position);
  }
}

}  // namespace game
