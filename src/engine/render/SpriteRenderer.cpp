/*
 * Turns a sprite, its flips and its object's transform into one world-space quad. Corners does the
 * work for drawing, for bounds and for the liquid blob, so the three agree on where the picture
 * is. It reads the sprite and transform on each call and caches nothing.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"

namespace engine {

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::set_sprite)
      .Property("color", &SpriteRenderer::color, &SpriteRenderer::set_color)
      .Property("flipX", &SpriteRenderer::flipX, &SpriteRenderer::set_flipX)
      .Property("flipY", &SpriteRenderer::flipY, &SpriteRenderer::set_flipY);
}

bool SpriteRenderer::Corners(Vector3 (&corners)[4], Vector2 (&uv)[4]) const {
  if (!sprite_) return false;
  const Bounds local = sprite_->bounds();
  // Flipping mirrors the positions about the pivot; each corner keeps its texel.
  const float sx = flipX_ ? -1.0f : 1.0f;
  const float sy = flipY_ ? -1.0f : 1.0f;
  // A flip leaves x0 greater than x1: a box from -0.2 to 0.8 gives 0.2 and -0.8. The corners are
  // not sorted again, because that would undo the mirroring.
  const float x0 = local.min().x * sx, x1 = local.max().x * sx;
  const float y0 = local.min().y * sy, y1 = local.max().y * sy;
  const Matrix4x4& m = transform()->localToWorldMatrix();
  corners[0] = m.MultiplyPoint3x4({x0, y0, 0.0f});
  corners[1] = m.MultiplyPoint3x4({x1, y0, 0.0f});
  corners[2] = m.MultiplyPoint3x4({x1, y1, 0.0f});
  corners[3] = m.MultiplyPoint3x4({x0, y1, 0.0f});
  const Rect r = sprite_->textureRect();
  uv[0] = {r.xMin(), r.yMin()};
  uv[1] = {r.xMax(), r.yMin()};
  uv[2] = {r.xMax(), r.yMax()};
  uv[3] = {r.xMin(), r.yMax()};
  return true;
}

Bounds SpriteRenderer::bounds() const {
  Vector3 corners[4];
  Vector2 uv[4];
  Bounds b(transform()->position(), Vector3::zero);
  if (!Corners(corners, uv)) return b;
  // Restarts from a corner, since a pivot outside the picture would otherwise stretch the box to
  // the object's position.
  b = Bounds(corners[0], Vector3::zero);
  for (const Vector3& c : corners) b.Encapsulate(c);
  return b;
}

void SpriteRenderer::AppendGeometry(DrawList& list, const Material& material) const {
  Vector3 corners[4];
  Vector2 uv[4];
  if (!Corners(corners, uv)) return;
  list.Use(material, sprite_->texture().get());
  const Color32 c = color_;
  list.AddQuad(Vertex(corners[0], c, uv[0]), Vertex(corners[1], c, uv[1]),
               Vertex(corners[2], c, uv[2]), Vertex(corners[3], c, uv[3]));
}

bool SpriteRenderer::BlobQuad(Vector3 (&corners)[4]) const {
  Vector2 uv[4];
  return Corners(corners, uv);
}

}  // namespace engine
