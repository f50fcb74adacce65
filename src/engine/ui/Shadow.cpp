/*
 * Rebuilds a graphic's mesh with tinted, shifted copies ahead of the original: ModifyMesh hands
 * its one distance to DrawBehind, which takes a list of offsets.
 */
#include "engine/ui/Shadow.h"

#include <vector>

namespace engine {

void Shadow::Reflect(TypeBuilder<Shadow>& t) {
  t.Property("effectColor", &Shadow::effectColor, &Shadow::set_effectColor)
      .Property("effectDistance", &Shadow::effectDistance, &Shadow::set_effectDistance)
      .Property("useGraphicAlpha", &Shadow::useGraphicAlpha, &Shadow::set_useGraphicAlpha);
}

void Shadow::ModifyMesh(VertexHelper& vh) const {
  DrawBehind(vh, &effectDistance_, 1);
}

void Shadow::DrawBehind(VertexHelper& vh, const Vector2* offsets, int count) const {
  if (vh.currentVertCount() == 0 || count <= 0) return;
  // Copied by value, because Clear empties the helper before these are added back to it.
  const std::vector<UIVertex> vertices = vh.vertices();
  const std::vector<std::uint32_t> indices = vh.indices();
  const int n = static_cast<int>(vertices.size());
  vh.Clear();
  // The extra last pass adds the original unchanged and reads no offset.
  for (int copy = 0; copy <= count; ++copy) {
    const bool original = copy == count;
    for (const UIVertex& v : vertices) {
      if (original) {
        vh.AddVert(v);
        continue;
      }
      Color color = effectColor_;
      if (useGraphicAlpha_) color.a *= v.color.a;
      const Vector2& d = offsets[copy];
      vh.AddVert({v.position + Vector3(d.x, d.y, 0.0f), color, v.uv});
    }
    // Each pass appends n vertices, so its indices shift by copy * n: with 4 vertices, index 2 in
    // the second pass becomes 6.
    const int base = copy * n;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
      vh.AddTriangle(base + static_cast<int>(indices[i]), base + static_cast<int>(indices[i + 1]),
                     base + static_cast<int>(indices[i + 2]));
  }
}

}  // namespace engine
