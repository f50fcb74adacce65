/*
 * Turns one effect distance into four mirrored offsets for DrawBehind.
 */
#include "engine/ui/Outline.h"

namespace engine {

void Outline::Reflect(TypeBuilder<Outline>&) {}

void Outline::ModifyMesh(VertexHelper& vh) const {
  const Vector2 d = effectDistance();
  // Signs don't matter: (1, -1) and (1, 1) give the same four corners.
  const Vector2 corners[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
  DrawBehind(vh, corners, 4);
}

}  // namespace engine
