#pragma once
// What each UI element adds to the drawing of its graphics, as the reference engine's
// CanvasRenderer: every Graphic has one on its object (Graphic adds it when missing).
//
// The alpha here multiplies into everything the object's graphics draw, apart from and on top of
// their color's alpha: drawn alpha = color.a * GetAlpha(). It belongs to this element alone; a
// parent's alpha does not reach its children (code that fades a whole panel sets the alpha of
// every CanvasRenderer below it). GetColor is a tint multiplied in as well (what a Selectable's
// colour transition sets), kept apart from the alpha so that a tint never undoes a fade nor a
// fade a tint: drawn = graphic colour * GetColor(), its alpha times GetAlpha() too. A culled
// element draws nothing and is not hit by the pointer.
//
// None of these is saved in scene files or copied by Instantiate: a new element starts at alpha
// 1, tint white, not culled. Main thread only.

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class CanvasRenderer final : public Component {
  BM_COMPONENT(CanvasRenderer, Component)

 public:
  // Not clamped: the value set reads back; the drawing clamps the product to 0..1.
  float GetAlpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }

  bool cull() const { return cull_; }
  void set_cull(bool cull) { cull_ = cull; }

  // A tint on top of the graphics' color (drawn colour = color * GetColor(), alpha times
  // GetAlpha() as well), so that a control's state tint (Selectable) leaves the color that game
  // code writes alone. Default white; not saved, as the alpha.
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }

 private:
  float alpha_ = 1.0f;
  Color color_ = Color::white;
  bool cull_ = false;
};

}  // namespace engine
