#pragma once
// The base of what a canvas draws (Image, Text, game graphics), as the reference engine's Graphic.
//
// A Graphic lives on an object with a RectTransform and a CanvasRenderer; Awake adds whichever
// is missing (rectTransform() and canvasRenderer() do too when called earlier). It draws while
// it is enabled on an active object below an enabled Canvas that is not being destroyed; the
// nearest Canvas above it draws it, in hierarchy order (depth first: parents before children,
// earlier siblings before later ones, so later ones show on top).
//
// What it draws is the triangles OnPopulateMesh makes in its object's local space (the space of
// its rect()), tinted by color; the canvas multiplies the CanvasRenderer's alpha into every
// vertex (drawn alpha = color.a * CanvasRenderer::GetAlpha()), clips them to the RectMask2D
// components above it and draws them with its material and mainTexture(). The meshes are made
// each time a canvas is drawn, so a change shows in the next drawn frame; headless runs make
// none.
//
// Materials work as a Renderer's: sharedMaterial() is the asset it draws with ("UI-Default"
// until one is set), material() gives the graphic a copy of its own on first use ("<name>
// (Instance)") so that changes to it reach this graphic alone.
//
// raycastTarget decides whether the pointer can hit the graphic (the event system's business);
// Raycast adds the masks above it. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;
class Canvas;
class CanvasRenderer;
class Texture;

// One corner of a graphic's triangles: in the graphic's local space, its colour before the
// CanvasRenderer's alpha, and its texture coordinates in mainTexture().
struct UIVertex {
  Vector3 position;
  Color color;
  Vector2 uv;
};

// The triangles a graphic makes for one drawing, as the reference engine's VertexHelper.
class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(const Vector3& position, const Color& color, const Vector2& uv) {
    vertices_.push_back({position, color, uv});
  }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  // Indices of vertices added so far.
  void AddTriangle(int a, int b, int c);
  // Corners in order around the quad: triangles 0-1-2 and 2-3-0.
  void AddUIVertexQuad(const UIVertex (&corners)[4]);

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

// A component beside a graphic that changes its triangles after the graphic made them, in
// component order (the reference engine's mesh effects: Shadow, Outline). Called while the
// component is enabled on an active object, whenever the graphic's mesh is made.
class IMeshModifier {
 public:
  virtual void ModifyMesh(VertexHelper& vh) const = 0;

 protected:
  ~IMeshModifier() = default;
};

class Graphic : public UIBehaviour {
  BM_COMPONENT(Graphic, UIBehaviour)

 public:
  Graphic();
  ~Graphic() override;

  // Default white.
  const Color& color() const { return color_; }
  void set_color(const Color& color) { color_ = color; }
  // Default true.
  bool raycastTarget() const { return raycastTarget_; }
  void set_raycastTarget(bool target) { raycastTarget_ = target; }

  const Asset<Material>& sharedMaterial() const;
  // An empty asset goes back to the default material.
  void set_sharedMaterial(const Asset<Material>& material);
  // The graphic's own copy of its shared material, made on first call.
  Material& material();
  // Makes `material` the graphic's own (null: back to the default material).
  void set_material(std::shared_ptr<Material> material);
  bool hasOwnMaterial() const { return ownMaterial_; }
  // What the graphic is drawn with.
  const Material& materialForRendering() const { return *sharedMaterial(); }
  // "UI-Default". Needs a Runtime.
  static Asset<Material> defaultGraphicMaterial();

  // The texture the graphic's uv coordinates refer to (a sprite's, a font's atlas); null draws
  // with the material's "_MainTex", or plain white when it has none.
  virtual const Texture* mainTexture() const { return nullptr; }

  // The CanvasRenderer of the object, added when missing. Valid while the object lives.
  CanvasRenderer& canvasRenderer() const;

  // Whether the screen point, already known to fall on this graphic's rectangle, may hit it:
  // false when the graphic does not draw, or when an enabled RectMask2D between it and its root
  // canvas clips the point away. `eventCamera` as RectTransformUtility takes it (null for an
  // overlay canvas; Canvas::eventCamera()).
  virtual bool Raycast(const Vector2& screenPoint, const Camera* eventCamera) const;

  // The triangles of one drawing in the object's local space (clears `vh` first), as the mesh
  // modifiers beside the graphic leave them. The canvas calls it while drawing; tests and
  // custom controls may too.
  void PopulateMesh(VertexHelper& vh) const;
  // The box in the object's local space that the drawing covers: the rect, or more (text that
  // overflows). The canvas's bounds() is made of these.
  virtual Rect drawnRect() const;

  // The graphics `canvas` draws, back to front: enabled, on active objects not being destroyed,
  // not culled, and not below a nested canvas (which draws its own). The order the pointer
  // meets them in is the reverse.
  static std::vector<Graphic*> GraphicsOf(const Canvas& canvas);

  void Awake() override;

 protected:
  // Fills `vh` (empty on entry). The default is the rect in color.
  virtual void OnPopulateMesh(VertexHelper& vh) const;

 private:
  Color color_ = Color::white;
  bool raycastTarget_ = true;
  mutable Asset<Material> sharedMaterial_;
  bool ownMaterial_ = false;
};

}  // namespace engine
