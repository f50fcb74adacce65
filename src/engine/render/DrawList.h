#pragma once
// Engine-internal: what one camera draws in one frame, as the render system hands it to a
// backend. Vertices are in world space; steps are in drawing order, and consecutive geometry
// with the same material and texture shares one step (one draw call).
//
// The pointers in a step stay valid until the backend returns from drawing the list.

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class Material;
class Texture;

struct Vertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  Color32 color;
  float u = 0.0f, v = 0.0f;

  Vertex() = default;
  Vertex(const Vector3& p, Color32 c, const Vector2& uv)
      : x(p.x), y(p.y), z(p.z), color(c), u(uv.x), v(uv.y) {}
};
static_assert(sizeof(Vertex) == 24);

struct DrawStep {
  enum class Kind {
    Triangles,  // drawn with `material`, `texture` as its _MainTex when set
    Liquid      // blobs added into the field with `blobMaterial`, then `material` composites
  };
  Kind kind = Kind::Triangles;
  const Material* material = nullptr;
  const Texture* texture = nullptr;
  const Material* blobMaterial = nullptr;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

class DrawList {
 public:
  void Clear();

  // Geometry added next belongs to a step with these; continues the last step when it matches.
  void Use(const Material& material, const Texture* texture);
  // A liquid step of its own, never merged with the one before.
  void BeginLiquid(const Material& composite, const Material& blobs);

  std::uint32_t AddVertex(const Vertex& v);
  // Two triangles a-b-c, a-c-d.
  void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
  // Indices relative to the first vertex of the call; the vertices follow.
  void AddTriangles(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices);
  void AddIndex(std::uint32_t index);

  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<DrawStep>& steps() const { return steps_; }
  bool empty() const { return indices_.empty(); }

 private:
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<DrawStep> steps_;
};

}  // namespace engine
