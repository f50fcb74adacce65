/*
 * Holds what UI graphics have in common: their material, their pointer test and the building of
 * their mesh. PopulateMesh empties the vertex helper, lets the virtual OnPopulateMesh fill it,
 * then passes it through the mesh modifiers on the object. The material is either shared or the
 * graphic's own copy, and one flag records which, so that edits through material() stay with this
 * graphic.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void VertexHelper::AddTriangle(int a, int b, int c) {
  indices_.push_back(static_cast<std::uint32_t>(a));
  indices_.push_back(static_cast<std::uint32_t>(b));
  indices_.push_back(static_cast<std::uint32_t>(c));
}

// Indices count from the vertices already held: with 4 present, base is 4 and the triangles are 4,
// 5, 6 and 6, 7, 4. Corners must therefore run around the outline.
void VertexHelper::AddUIVertexQuad(const UIVertex (&corners)[4]) {
  const int base = currentVertCount();
  for (const UIVertex& v : corners) vertices_.push_back(v);
  AddTriangle(base, base + 1, base + 2);
  AddTriangle(base + 2, base + 3, base);
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Property("color", &Graphic::color, &Graphic::set_color)
      .Property("raycastTarget", &Graphic::raycastTarget, &Graphic::set_raycastTarget)
      .Property("material", &Graphic::sharedMaterial, &Graphic::set_sharedMaterial);
}

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

Asset<Material> Graphic::defaultGraphicMaterial() {
  return DefaultMaterial("UI-Default");
}

// An empty material is filled in on first read, so setting an empty one brings back the default.
const Asset<Material>& Graphic::sharedMaterial() const {
  if (!sharedMaterial_) sharedMaterial_ = defaultGraphicMaterial();
  return sharedMaterial_;
}

void Graphic::set_sharedMaterial(const Asset<Material>& material) {
  sharedMaterial_ = material;
  // Without this reset, the next material() would hand out the shared asset itself for editing
  // instead of a copy.
  ownMaterial_ = false;
}

Material& Graphic::material() {
  if (!ownMaterial_) {
    sharedMaterial_ = Material::Instance(*sharedMaterial());
    ownMaterial_ = true;
  }
  return *sharedMaterial_;
}

void Graphic::set_material(std::shared_ptr<Material> material) {
  if (!material) {
    set_sharedMaterial({});
    return;
  }
  // Copied first, because the move in the next statement may empty the pointer before its name
  // could be read.
  const std::string name = material->name();
  sharedMaterial_ = Asset<Material>(name, std::move(material));
  ownMaterial_ = true;
}

CanvasRenderer& Graphic::canvasRenderer() const {
  if (auto* cr = GetComponent<CanvasRenderer>()) return *cr;
  return *gameObject()->AddComponent<CanvasRenderer>();
}

void Graphic::Awake() {
  UIBehaviour::Awake();
  canvasRenderer();
}

// Tests only enabled state, culling and masks, not whether the point lies in this graphic's
// rectangle. Masks on the root canvas's own object still count, since the loop stops after
// checking them.
bool Graphic::Raycast(const Vector2& screenPoint, const Camera* eventCamera) const {
  if (!isActiveAndEnabled()) return false;
  if (const auto* cr = GetComponent<CanvasRenderer>(); cr && cr->cull()) return false;
  for (const Transform* t = transform(); t; t = t->parent()) {
    const GameObject& go = *t->gameObject();
    for (const RectMask2D* mask : go.GetComponents<RectMask2D>())
      if (mask->isActiveAndEnabled() && !mask->IsRaycastLocationValid(screenPoint, eventCamera))
        return false;
    // Masks above the root canvas belong to another picture.
    if (const auto* canvas = go.GetComponent<Canvas>();
        canvas && canvas->enabled() && canvas->isRootCanvas())
      break;
  }
  return true;
}

void Graphic::PopulateMesh(VertexHelper& vh) const {
  vh.Clear();
  OnPopulateMesh(vh);
  // Modifiers run in component order, each working on the mesh the previous one left.
  for (const auto& component : gameObject()->components())
    if (const auto* modifier = dynamic_cast<const IMeshModifier*>(component.get());
        modifier && component->isActiveAndEnabled())
      modifier->ModifyMesh(vh);
}

Rect Graphic::drawnRect() const {
  return rectTransform().rect();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) const {
  const Rect r = rectTransform().rect();
  vh.AddUIVertexQuad({{{r.xMin(), r.yMin(), 0.0f}, color_, {0.0f, 0.0f}},
                      {{r.xMin(), r.yMax(), 0.0f}, color_, {0.0f, 1.0f}},
                      {{r.xMax(), r.yMax(), 0.0f}, color_, {1.0f, 1.0f}},
                      {{r.xMax(), r.yMin(), 0.0f}, color_, {1.0f, 0.0f}}});
}

}  // namespace engine
