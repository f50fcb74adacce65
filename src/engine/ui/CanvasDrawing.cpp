// How a canvas draws: the Renderer side of Canvas (its geometry, bounds and which pass draws it)
// and the walk over the graphics below it that drawing, bounds and the event system share.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace engine {
namespace {

// The rectangle the masks above a graphic leave it, in the drawing canvas's local space.
struct Clip {
  // False means that no mask applies, which differs from a mask that leaves an empty rectangle:
  // AppendGeometry draws the first case whole and skips the second.
  bool on = false;
  Rect rect;
};

Clip WithMasks(const GameObject& go, const Canvas& canvas, Clip clip) {
  for (const RectMask2D* mask : go.GetComponents<RectMask2D>()) {
    if (!mask->enabled()) continue;
    const Rect r = mask->RectIn(canvas);
    if (!clip.on) {
      clip = {true, r};
      continue;
    }
    const float x0 = std::max(clip.rect.xMin(), r.xMin());
    const float y0 = std::max(clip.rect.yMin(), r.yMin());
    // Masks that do not overlap collapse to zero width instead of a negative one: 0..10 and 20..30
    // give x0 = 20 and x1 = max(20, 10) = 20.
    const float x1 = std::max(x0, std::min(clip.rect.xMax(), r.xMax()));
    const float y1 = std::max(y0, std::min(clip.rect.yMax(), r.yMax()));
    clip.rect = Rect::MinMaxRect(x0, y0, x1, y1);
  }
  return clip;
}

// A graphic without a CanvasRenderer on its object counts as not culled.
bool Draws(const Graphic& g) {
  if (!g.enabled() || g.destroyRequested()) return false;
  const auto* cr = g.GetComponent<CanvasRenderer>();
  return !cr || !cr->cull();
}

template <class Visit>
void Walk(const GameObject& go, const Canvas& canvas, Clip clip, Visit& visit) {
  // An object's masks clip its own graphics as well as its children. The clip is a copy, so one
  // child's masks do not reach its siblings.
  clip = WithMasks(go, canvas, clip);
  for (const Graphic* g : go.GetComponents<Graphic>())
    if (Draws(*g)) visit(*g, clip);
  for (const auto& child : go.children()) {
    // A canvas below draws its own tree, and hides it while disabled, as the reference engine's.
    if (!child->activeSelf() || child->destroyRequested() || child->GetComponent<Canvas>())
      continue;
    Walk(*child, canvas, clip, visit);
  }
}

// Calls visit(graphic, clip) for every graphic `canvas` draws, back to front.
template <class Visit>
void VisitGraphics(const Canvas& canvas, Visit&& visit) {
  if (!canvas.isActiveAndEnabled() || canvas.destroyRequested()) return;
  const GameObject& root = *canvas.gameObject();
  if (root.destroyRequested()) return;
  Clip clip;
  if (!canvas.isRootCanvas()) {
    // Masks between a nested canvas and its root canvas clip it as well.
    for (const Transform* t = canvas.transform()->parent(); t; t = t->parent()) {
      const GameObject& go = *t->gameObject();
      if (go.destroyRequested()) return;
      // The root canvas's object is folded in before the loop ends, so masks on it count too. A
      // disabled canvas on the way does not end the climb.
      clip = WithMasks(go, canvas, clip);
      if (const Canvas* c = go.GetComponent<Canvas>(); c && c->enabled() && c->isRootCanvas())
        break;
    }
  }
  Walk(root, canvas, clip, visit);
}

// What the CanvasRenderer multiplies into a graphic's vertices.
struct Tint {
  Color color = Color::white;
  float alpha = 1.0f;

  // Alpha takes both factors: 0.8 in the vertex, 0.5 in the tint and a fade of 0.5 give 0.2.
  Color32 operator()(const Color& c) const {
    return Color(c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a * alpha);
  }
};

struct ClipVertex {
  Vector3 position;
  Color color;
  Vector2 uv;
};

// Colour and uv are interpolated along with the position, so gradients and textures stay in place
// at a cut edge.
ClipVertex Between(const ClipVertex& a, const ClipVertex& b, float t) {
  return {a.position + (b.position - a.position) * t, Color::LerpUnclamped(a.color, b.color, t),
          a.uv + (b.uv - a.uv) * t};
}

// Sutherland-Hodgman against one edge of the clip rectangle; `inside` is the signed distance
// (>= 0 inside) of a point from that edge.
template <class Inside>
int ClipAgainst(const ClipVertex* in, int count, ClipVertex* out, Inside inside) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const ClipVertex& a = in[i];
    const ClipVertex& b = in[(i + 1) % count];
    const float da = inside(a.position), db = inside(b.position);
    if (da >= 0.0f) out[n++] = a;
    // Exactly one end is inside, so da - db cannot be 0. With da = 3 and db = -1, t is 3 / 4: the
    // cut lies three quarters of the way from a to b.
    if ((da >= 0.0f) != (db >= 0.0f)) out[n++] = Between(a, b, da / (da - db));
  }
  return n;
}

// Appends what lies inside `r` of the triangle (in canvas space), placed in the world.
void AppendClipped(DrawList& list, const std::array<ClipVertex, 3>& triangle, const Rect& r,
                   const Matrix4x4& canvasToWorld, const Tint& tint) {
  // A triangle gains at most one corner per edge it is cut by.
  ClipVertex a[7], b[7];
  std::copy(triangle.begin(), triangle.end(), a);
  int n = 3;
  // The two buffers swap roles at each edge, and the fourth pass leaves its result in a. Three
  // corners plus one for each of four edges is the 7 they hold. Once n is 0, the remaining passes
  // do nothing.
  n = ClipAgainst(a, n, b, [&](const Vector3& p) { return p.x - r.xMin(); });
  n = ClipAgainst(b, n, a, [&](const Vector3& p) { return r.xMax() - p.x; });
  n = ClipAgainst(a, n, b, [&](const Vector3& p) { return p.y - r.yMin(); });
  n = ClipAgainst(b, n, a, [&](const Vector3& p) { return r.yMax() - p.y; });
  // Fewer than three corners enclose no area; leaving before AddVertex keeps unused vertices out
  // of the list.
  if (n < 3) return;
  const auto base = static_cast<std::uint32_t>(list.vertices().size());
  for (int i = 0; i < n; ++i)
    list.AddVertex(
        Vertex(canvasToWorld.MultiplyPoint3x4(a[i].position), tint(a[i].color), a[i].uv));
  // Cutting a triangle by straight edges leaves a convex polygon, so a fan from its first corner
  // covers it: 5 corners give 0-1-2, 0-2-3 and 0-3-4.
  for (int i = 1; i + 1 < n; ++i) {
    list.AddIndex(base);
    list.AddIndex(base + static_cast<std::uint32_t>(i));
    list.AddIndex(base + static_cast<std::uint32_t>(i + 1));
  }
}

void AppendGraphic(DrawList& list, const VertexHelper& vh, const Matrix4x4& toWorld,
                   const Tint& tint) {
  // Must be read before the vertices are added: with 12 already in the list, the mesh's index 0
  // becomes 12.
  const auto base = static_cast<std::uint32_t>(list.vertices().size());
  for (const UIVertex& v : vh.vertices())
    list.AddVertex(Vertex(toWorld.MultiplyPoint3x4(v.position), tint(v.color), v.uv));
  for (std::uint32_t i : vh.indices()) list.AddIndex(base + i);
}

}  // namespace

// Uses the same walk as drawing, so culled and disabled graphics are left out, but it ignores the
// clip: a graphic that is masked off entirely is still listed.
std::vector<Graphic*> Graphic::GraphicsOf(const Canvas& canvas) {
  std::vector<Graphic*> out;
  VisitGraphics(canvas,
                [&](const Graphic& g, const Clip&) { out.push_back(const_cast<Graphic*>(&g)); });
  return out;
}

bool Canvas::isScreenOverlay() const {
  const Canvas* root = rootCanvas();
  return root->renderMode() == RenderMode::ScreenSpaceOverlay ||
         (root->renderMode() == RenderMode::ScreenSpaceCamera && !root->worldCamera());
}

bool Canvas::DrawnBy(const Camera& camera) const {
  const Canvas* root = rootCanvas();
  switch (root->renderMode()) {
    case RenderMode::ScreenSpaceOverlay:
      return false;
    case RenderMode::ScreenSpaceCamera:
      return root->worldCamera() == &camera;
    case RenderMode::WorldSpace:
      return true;
  }
  return false;
}

Bounds Canvas::bounds() const {
  // With no graphics to visit, the result is this empty box at the canvas's position.
  Bounds b(transform()->position(), Vector3::zero);
  bool any = false;
  VisitGraphics(*this, [&](const Graphic& g, const Clip&) {
    const Rect r = g.drawnRect();
    const Matrix4x4& m = g.transform()->localToWorldMatrix();
    for (const Vector2& corner :
         {r.min(), Vector2(r.xMin(), r.yMax()), r.max(), Vector2(r.xMax(), r.yMin())}) {
      const Vector3 p = m.MultiplyPoint3x4(Vector3(corner.x, corner.y, 0.0f));
      // The first corner replaces the starting box, otherwise the canvas's own position would
      // stretch it. Clips are ignored here, so the box can be larger than what is drawn.
      if (!any) b = Bounds(p, Vector3::zero);
      any = true;
      b.Encapsulate(p);
    }
  });
  return b;
}

void Canvas::AppendGeometry(DrawList& list, const Material& material) const {
  RenderSystem* system = RenderSystem::Find();
  RenderBackend* backend = system ? &system->backend() : nullptr;
  const Matrix4x4& canvasToWorld = transform()->localToWorldMatrix();
  const Matrix4x4 worldToCanvas = transform()->worldToLocalMatrix();
  VertexHelper vh;
  VisitGraphics(*this, [&](const Graphic& g, const Clip& clip) {
    // One helper serves all the graphics, so PopulateMesh has to replace its contents; anything
    // left over would be drawn again with the next graphic.
    g.PopulateMesh(vh);
    if (vh.indices().empty()) return;
    if (clip.on && (clip.rect.width <= 0.0f || clip.rect.height <= 0.0f)) return;
    const Material* drawn = &g.materialForRendering();
    // Without a render system there is no backend to ask, and the graphic keeps its own material.
    if (backend && !backend->IsSupported(*drawn->shader())) drawn = &material;
    Tint tint;
    if (const auto* cr = g.GetComponent<CanvasRenderer>()) tint = {cr->GetColor(), cr->GetAlpha()};
    const Matrix4x4& toWorld = g.transform()->localToWorldMatrix();
    if (!clip.on) {
      list.Use(*drawn, g.mainTexture());
      AppendGraphic(list, vh, toWorld, tint);
      return;
    }
    // Clip rectangles are in the canvas's space, so the vertices are brought there to be compared
    // and cut. The positions are kept in inCanvas, and AppendClipped takes the results on to the
    // world.
    const Matrix4x4 toCanvas = worldToCanvas * toWorld;
    const Rect& r = clip.rect;
    std::vector<Vector3> inCanvas;
    inCanvas.reserve(vh.vertices().size());
    // Starting from opposite infinities lets the first vertex set both ends of the box.
    Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const UIVertex& v : vh.vertices()) {
      const Vector3 p = toCanvas.MultiplyPoint3x4(v.position);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      inCanvas.push_back(p);
    }
    // Wholly outside (a scrolled-away list item): no step at all, so batches stay whole.
    if (hi.x < r.xMin() || lo.x > r.xMax() || hi.y < r.yMin() || lo.y > r.yMax()) return;
    list.Use(*drawn, g.mainTexture());
    // A mesh wholly inside needs no cutting and keeps its shared vertices; only one that crosses
    // an edge goes through the triangle loop below.
    if (lo.x >= r.xMin() && hi.x <= r.xMax() && lo.y >= r.yMin() && hi.y <= r.yMax()) {
      AppendGraphic(list, vh, toWorld, tint);
      return;
    }
    const std::vector<UIVertex>& vs = vh.vertices();
    const std::vector<std::uint32_t>& is = vh.indices();
    // The bound i + 2 leaves out an incomplete triangle at the end of the indices.
    for (std::size_t i = 0; i + 2 < is.size(); i += 3) {
      std::array<ClipVertex, 3> triangle;
      for (std::size_t k = 0; k < 3; ++k) {
        const std::uint32_t index = is[i + k];
        triangle[k] = {inCanvas[index], vs[index].color, vs[index].uv};
      }
      AppendClipped(list, triangle, r, canvasToWorld, tint);
    }
  });
}

}  // namespace engine
