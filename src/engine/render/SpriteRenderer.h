#pragma once
// Draws a sprite at its object: the sprite's pivot at the object's position, turned and scaled
// with the object, tinted by color (times the material's "_Color"). flipX and flipY mirror the
// picture about the pivot. Without a sprite it draws nothing. Its default material is
// "Sprites-Default". On a liquid layer, the sprite's quad is the blob and color's alpha its
// weight.

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer final : public Renderer {
  BM_COMPONENT(SpriteRenderer, Renderer)

 public:
  const Asset<Sprite>& sprite() const { return sprite_; }
  void set_sprite(const Asset<Sprite>& sprite) { sprite_ = sprite; }
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  bool flipX() const { return flipX_; }
  void set_flipX(bool flip) { flipX_ = flip; }
  bool flipY() const { return flipY_; }
  void set_flipY(bool flip) { flipY_ = flip; }

  Bounds bounds() const override;

 protected:
  void AppendGeometry(DrawList& list, const Material& material) const override;
  bool BlobQuad(Vector3 (&corners)[4]) const override;
  float BlobWeight() const override { return color_.a; }

 private:
  // World corners counter-clockwise from the bottom-left of the picture, and their texture
  // coordinates; false without a sprite.
  bool Corners(Vector3 (&corners)[4], Vector2 (&uv)[4]) const;

  Asset<Sprite> sprite_;
  Color color_ = Color::white;
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace engine
