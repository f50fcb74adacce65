/*
 * Builds sprites and answers for their geometry in world units and in texture coordinates. Create
 * puts the inputs in order once: it leaves a texture in place, swaps an empty rect for the whole
 * texture and keeps the density above zero. size(), bounds() and textureRect() therefore divide
 * and dereference without checks, so a sprite has to come from Create.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                       Vector2 pivot, float pixelsPerUnit, Vector4 border) {
  auto sprite = std::make_shared<Sprite>();
  sprite->texture_ = texture ? std::move(texture) : Texture2D::MakeWhite();
  const float w = static_cast<float>(sprite->texture_->width());
  const float h = static_cast<float>(sprite->texture_->height());
  if (rect.width <= 0.0f || rect.height <= 0.0f) rect = Rect(0.0f, 0.0f, w, h);
  sprite->rect_ = rect;
  sprite->pivot_ = pivot;
  // A zero or negative density would make the sprite infinite; the reference engine refuses it
  // as well.
  sprite->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  sprite->border_ = Vector4(std::max(0.0f, border.x), std::max(0.0f, border.y),
                            std::max(0.0f, border.z), std::max(0.0f, border.w));
  return sprite;
}

Vector2 Sprite::size() const {
  return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_};
}

Bounds Sprite::bounds() const {
  const Vector2 s = size();
  // With a 128 by 128 rect, 256 pixels per unit and pivot (0.5, 0.2), the size is 0.5 by 0.5 and
  // the box runs from (-0.25, -0.1) to (0.25, 0.4).
  const Vector2 lo{-pivot_.x * s.x, -pivot_.y * s.y};
  Bounds b;
  b.SetMinMax(Vector3(lo.x, lo.y, 0.0f), Vector3(lo.x + s.x, lo.y + s.y, 0.0f));
  return b;
}

Rect Sprite::textureRect() const {
  const float w = static_cast<float>(texture_->width());
  const float h = static_cast<float>(texture_->height());
  return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine
