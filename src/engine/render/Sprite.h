#pragma once
// A picture to draw: a rectangle of a texture, the point of it that sits at its object's
// position (the pivot) and how many texture pixels make one world unit.
//
// As an asset, "burger" is the image art/burger.png (see Texture2D) with the whole image as
// its rectangle, the pivot in the centre and 100 pixels per unit, unless the sidecar file
// art/burger.yaml says otherwise:
//   pixelsPerUnit: 256
//   pivot: [0.5, 0.2]          # 0..1 of the rectangle, from its bottom-left corner
//   rect: [0, 0, 128, 128]     # pixels, from the image's bottom-left corner
//   filterMode: Point          # Point, Bilinear (default) or Trilinear
//   wrapMode: Clamp            # Repeat, Clamp (default for sprites) or Mirror
//   border: [8, 8, 8, 8]       # pixels kept unstretched at the left, bottom, right and top
//                              # edges when a UI Image draws the sprite sliced
// Mistakes in the sidecar are logged with the file and line, and the rest of it is used.
// A sprite is shared by every holder of its name. Main thread only.

#include <memory>

#include "engine/core/Bounds.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite {
 public:
  static constexpr const char* kAssetKind = "Sprite";

  // `rect` in texture pixels; an empty rect means the whole texture. `pivot` is normalised
  // to the rect (0, 0 its bottom-left corner). A null texture becomes a plain white one.
  // `border` in texture pixels: left, bottom, right, top (x, y, z, w).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                        Vector4 border = {});

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  // Texture pixels.
  const Rect& rect() const { return rect_; }
  // Normalised to the rect.
  const Vector2& pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Texture pixels at the left, bottom, right and top edges (x, y, z, w) that sliced drawing
  // keeps at their size; zero for a sprite that is not meant to be sliced.
  const Vector4& border() const { return border_; }

  // World units, before the object's scale.
  Vector2 size() const;
  // The local box of the drawn quad: the pivot at the origin, z of 0.
  Bounds bounds() const;
  // The rect in texture coordinates (0..1).
  Rect textureRect() const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
  Vector4 border_;
};

}  // namespace engine
