#pragma once
// Shows a sprite in a UI rectangle, as the reference engine's Image. Without a sprite it is a
// plain rectangle in its color (times the material's "_MainTex" when the material has one).
//
//   Simple  the sprite stretched over the rect; with preserveAspect, the largest box of the
//           sprite's shape that fits the rect, placed in it by the rect's pivot (the rect itself
//           keeps its size).
//   Sliced  nine-slice: the sprite's border (see Sprite) keeps its size at the edges and
//           corners while the middle stretches; fillCenter false leaves the middle out. Borders
//           wider than the rect shrink to fit. A sprite without a border draws as Simple.
//
// Sizes: the sprite's pixels show at pixelsPerUnit() pixels per canvas unit, the sprite's
// pixelsPerUnit over the canvas's referencePixelsPerUnit (100 without a canvas), so a sprite of
// 100 pixels per unit shows a pixel per canvas unit. As a layout element it reports that size as
// its preferred size (sliced: the borders' size, as the reference engine does, since a sliced
// image is meant to stretch; min 0, flexible not set), and SetNativeSize gives the rect the
// sprite's whole size. Main thread only.

#include "engine/core/Asset.h"
#include "engine/core/EnumInfo.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
  BM_COMPONENT(Image, Graphic)

 public:
  // Values as in the reference engine (which also has Tiled = 2 and Filled = 3).
  enum class Type { Simple = 0, Sliced = 1 };

  const Asset<Sprite>& sprite() const { return sprite_; }
  void set_sprite(const Asset<Sprite>& sprite) { sprite_ = sprite; }
  // The reference engine's `type`, renamed: Component::type() and the "type" key of a scene
  // file's component already name the component's type.
  Type imageType() const { return type_; }
  void set_imageType(Type type) { type_ = type; }
  // Default false.
  bool preserveAspect() const { return preserveAspect_; }
  void set_preserveAspect(bool preserve) { preserveAspect_ = preserve; }
  // Default true.
  bool fillCenter() const { return fillCenter_; }
  void set_fillCenter(bool fill) { fillCenter_ = fill; }
  // Divides the pixels per unit of the borders of a sliced sprite: 2 halves them. Default 1;
  // at least 0.01.
  float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void set_pixelsPerUnitMultiplier(float multiplier);

  // Sprite pixels per canvas unit.
  float pixelsPerUnit() const;
  bool hasBorder() const;
  // Sets the rect's sizeDelta to the sprite's size (nothing without a sprite).
  void SetNativeSize();

  const Texture* mainTexture() const override;

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0.0f; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1.0f; }
  float minHeight() const override { return 0.0f; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1.0f; }
  int layoutPriority() const override { return 0; }

 protected:
  void OnPopulateMesh(VertexHelper& vh) const override;

 private:
  void PopulateSimple(VertexHelper& vh) const;
  void PopulateSliced(VertexHelper& vh) const;
  float PreferredSize(int axis) const;

  Asset<Sprite> sprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  float pixelsPerUnitMultiplier_ = 1.0f;
};

BM_ENUM(Image::Type, Simple, Sliced)

}  // namespace engine
