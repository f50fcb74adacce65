/*
 * Turns a sprite into quads for a UI rect and reports the sizes that follow from the sprite's
 * pixels. OnPopulateMesh picks the nine-slice path only for a sliced image whose sprite has a
 * border; everything else becomes a single quad. pixelsPerUnit() is the shared conversion from
 * sprite pixels to canvas units, used by the preferred sizes, SetNativeSize and the sliced
 * borders. Nothing is cached between calls, so a new sprite or canvas setting counts from the next
 * call.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Property("sprite", &Image::sprite, &Image::set_sprite)
      .Property("imageType", &Image::imageType, &Image::set_imageType)
      .Property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
      .Property("fillCenter", &Image::fillCenter, &Image::set_fillCenter)
      .Property("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier,
                &Image::set_pixelsPerUnitMultiplier);
}

void Image::set_pixelsPerUnitMultiplier(float multiplier) {
  // PopulateSliced divides by this value, so it must stay above zero: 0 or a negative number
  // becomes 0.01.
  pixelsPerUnitMultiplier_ = std::max(0.01f, multiplier);
}

float Image::pixelsPerUnit() const {
  const float sprite = sprite_ ? sprite_->pixelsPerUnit() : 100.0f;
  const Canvas* c = canvas();
  const float reference =
      c && c->referencePixelsPerUnit() > 0.0f ? c->referencePixelsPerUnit() : 100.0f;
  // A sprite with 200 pixels per unit on a canvas with a reference of 100 gives 2, so 64 sprite
  // pixels cover 32 canvas units.
  return sprite / reference;
}

bool Image::hasBorder() const {
  if (!sprite_) return false;
  const Vector4& b = sprite_->border();
  return b.x > 0.0f || b.y > 0.0f || b.z > 0.0f || b.w > 0.0f;
}

float Image::PreferredSize(int axis) const {
  if (!sprite_) return 0.0f;
  if (type_ == Type::Sliced) {
    // The border holds left, bottom, right and top in x, y, z and w, so x + z is the width taken
    // by the two side edges and y + w the height of the other two.
    const Vector4& b = sprite_->border();
    return (axis == 0 ? b.x + b.z : b.y + b.w) / pixelsPerUnit();
  }
  return (axis == 0 ? sprite_->rect().width : sprite_->rect().height) / pixelsPerUnit();
}

float Image::preferredWidth() const {
  return PreferredSize(0);
}

float Image::preferredHeight() const {
  return PreferredSize(1);
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  const float ppu = pixelsPerUnit();
  rectTransform().set_sizeDelta({sprite_->rect().width / ppu, sprite_->rect().height / ppu});
}

const Texture* Image::mainTexture() const {
  return sprite_ ? sprite_->texture().get() : nullptr;
}

void Image::OnPopulateMesh(VertexHelper& vh) const {
  if (type_ == Type::Sliced && hasBorder())
    PopulateSliced(vh);
  else
    PopulateSimple(vh);
}

void Image::PopulateSimple(VertexHelper& vh) const {
  Rect r = rectTransform().rect();
  const Rect uv = sprite_ ? sprite_->textureRect() : Rect(0.0f, 0.0f, 1.0f, 1.0f);
  // The size checks keep the two ratios below from dividing by zero; a rect or sprite that fails
  // them is drawn stretched. Only the local copy of the rect is changed.
  if (preserveAspect_ && sprite_ && r.width > 0.0f && r.height > 0.0f &&
      sprite_->rect().height > 0.0f) {
    const float spriteRatio = sprite_->rect().width / sprite_->rect().height;
    const Vector2 pivot = rectTransform().pivot();
    // The spare room goes to either side in the pivot's proportion, so the picture stays put
    // when the rect is resized about its pivot.
    if (spriteRatio > r.width / r.height) {
      // A sprite of ratio 2 in a 100 by 100 rect gets height 50; with pivot.y 0.5 the box moves up
      // by 25, with pivot.y 0 it stays at the bottom.
      const float h = r.width / spriteRatio;
      r.y += (r.height - h) * pivot.y;
      r.height = h;
    } else {
      const float w = r.height * spriteRatio;
      r.x += (r.width - w) * pivot.x;
      r.width = w;
    }
  }
  const Color& c = color();
  vh.AddUIVertexQuad({{{r.xMin(), r.yMin(), 0.0f}, c, {uv.xMin(), uv.yMin()}},
                      {{r.xMin(), r.yMax(), 0.0f}, c, {uv.xMin(), uv.yMax()}},
                      {{r.xMax(), r.yMax(), 0.0f}, c, {uv.xMax(), uv.yMax()}},
                      {{r.xMax(), r.yMin(), 0.0f}, c, {uv.xMax(), uv.yMin()}}});
}

void Image::PopulateSliced(VertexHelper& vh) const {
  const Rect r = rectTransform().rect();
  const Sprite& s = *sprite_;
  const Vector4& pixels = s.border();
  const float ppu = pixelsPerUnit() * pixelsPerUnitMultiplier_;
  // Ordered left, bottom, right, top, so border[axis] and border[axis + 2] are the opposite edges
  // of one axis.
  float border[4] = {pixels.x / ppu, pixels.y / ppu, pixels.z / ppu, pixels.w / ppu};
  // Edges that meet in a small rect shrink together, keeping their proportion.
  const float size[2] = {r.width, r.height};
  for (int axis = 0; axis < 2; ++axis) {
    const float both = border[axis] + border[axis + 2];
    if (both > 0.0f && size[axis] < both) {
      // Borders of 30 and 10 in a rect 20 wide scale by 0.5 to 15 and 5, which leaves the middle
      // column no width. A negative size counts as 0.
      const float scale = std::max(0.0f, size[axis]) / both;
      border[axis] *= scale;
      border[axis + 2] *= scale;
    }
  }
  const Rect outer = s.textureRect();
  const float tw = static_cast<float>(s.texture()->width());
  const float th = static_cast<float>(s.texture()->height());
  const float xs[4] = {r.xMin(), r.xMin() + border[0], r.xMax() - border[2], r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + border[1], r.yMax() - border[3], r.yMax()};
  // The texture is cut at the border's own pixels, untouched by ppu or the shrinking above, so a
  // shrunken corner still shows its whole piece of the sprite. Entry i here belongs to entry i of
  // xs, as vs does to ys.
  const float us[4] = {outer.xMin(), outer.xMin() + pixels.x / tw, outer.xMax() - pixels.z / tw,
                       outer.xMax()};
  const float vs[4] = {outer.yMin(), outer.yMin() + pixels.y / th, outer.yMax() - pixels.w / th,
                       outer.yMax()};
  const Color& c = color();
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      // Cells without area add no quad, such as the middle ones when the borders fill the rect.
      if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
      vh.AddUIVertexQuad({{{xs[x], ys[y], 0.0f}, c, {us[x], vs[y]}},
                          {{xs[x], ys[y + 1], 0.0f}, c, {us[x], vs[y + 1]}},
                          {{xs[x + 1], ys[y + 1], 0.0f}, c, {us[x + 1], vs[y + 1]}},
                          {{xs[x + 1], ys[y], 0.0f}, c, {us[x + 1], vs[y]}}});
    }
  }
}

}  // namespace engine
