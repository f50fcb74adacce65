#pragma once
// Draws a flat shape at its object: a circle, a box or a polygon, in the object's local space
// (so the transform moves, turns and scales it). Its colour is its material's "_Color"; the
// vertex colour is white and the texture coordinates run 0..1 over the shape's local box.
// Its default material is "Mesh". On a liquid layer the shape's local box is the blob.

#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Vector2.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class MeshShape { Circle = 0, Box = 1, Polygon = 2 };
BM_ENUM(MeshShape, Circle, Box, Polygon)

class MeshRenderer final : public Renderer {
  BM_COMPONENT(MeshRenderer, Renderer)

 public:
  MeshShape shape() const { return shape_; }
  void set_shape(MeshShape shape) { shape_ = shape; }
  // Circle: radius (at least 0) and the number of edges (3 to 256).
  float radius() const { return radius_; }
  void set_radius(float radius);
  int segments() const { return segments_; }
  void set_segments(int segments);
  // Box: full width and height, centred on the object.
  const Vector2& size() const { return size_; }
  void set_size(const Vector2& size) { size_ = size; }
  // Polygon: the outline, either winding.
  const std::vector<Vector2>& points() const { return points_; }
  void set_points(const std::vector<Vector2>& points) { points_ = points; }

  Bounds bounds() const override;

 protected:
  void AppendGeometry(DrawList& list, const Material& material) const override;
  bool BlobQuad(Vector3 (&corners)[4]) const override;
  const char* defaultMaterialName() const override { return "Mesh"; }

 private:
  std::vector<Vector2> Outline() const;
  void LocalBox(Vector2& min, Vector2& max) const;

  MeshShape shape_ = MeshShape::Circle;
  float radius_ = 0.5f;
  int segments_ = 32;
  Vector2 size_{1.0f, 1.0f};
  std::vector<Vector2> points_;
};

}  // namespace engine
