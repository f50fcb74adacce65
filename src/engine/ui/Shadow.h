#pragma once
// Draws its graphic once more behind itself, moved by effectDistance and in effectColor: a drop
// shadow that keeps text and icons readable on any ground. As the reference engine's Shadow: the
// copy's alpha is effectColor's times the graphic's own with useGraphicAlpha (the default), so
// the shadow fades with the graphic. The copy is drawn first, the graphic over it.
//
// Distances are in the graphic's local units (canvas units on a screen canvas); x right, y up.

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Shadow : public UIBehaviour, public IMeshModifier {
  BM_COMPONENT(Shadow, UIBehaviour)

 public:
  // Default black at half alpha.
  const Color& effectColor() const { return effectColor_; }
  void set_effectColor(const Color& color) { effectColor_ = color; }
  // Default (1, -1): down and to the right.
  const Vector2& effectDistance() const { return effectDistance_; }
  void set_effectDistance(const Vector2& distance) { effectDistance_ = distance; }
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void set_useGraphicAlpha(bool use) { useGraphicAlpha_ = use; }

  void ModifyMesh(VertexHelper& vh) const override;

 protected:
  // Puts copies of the graphic's triangles, one per offset, before the graphic's own.
  void DrawBehind(VertexHelper& vh, const Vector2* offsets, int count) const;

 private:
  Color effectColor_{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 effectDistance_{1.0f, -1.0f};
  bool useGraphicAlpha_ = true;
};

}  // namespace engine
