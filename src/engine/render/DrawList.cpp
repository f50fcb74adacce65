/*
 * Gathers geometry into shared vertex and index arrays, cut into steps that each cover a run of
 * indices. Use or BeginLiquid must come before the geometry it applies to, because the adding
 * methods extend the last step; indices added with no step belong to no draw.
 */
#include "engine/render/DrawList.h"

namespace engine {

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  steps_.clear();
}

void DrawList::Use(const Material& material, const Texture* texture) {
  if (!steps_.empty()) {
    const DrawStep& last = steps_.back();
    // Only the last step is compared, so materials A, B, A make three steps and the drawing order
    // is kept.
    if (last.kind == DrawStep::Kind::Triangles && last.material == &material &&
        last.texture == texture)
      return;
  }
  DrawStep step;
  step.material = &material;
  step.texture = texture;
  step.firstIndex = static_cast<std::uint32_t>(indices_.size());
  steps_.push_back(step);
}

void DrawList::BeginLiquid(const Material& composite, const Material& blobs) {
  DrawStep step;
  step.kind = DrawStep::Kind::Liquid;
  step.material = &composite;
  step.blobMaterial = &blobs;
  step.firstIndex = static_cast<std::uint32_t>(indices_.size());
  steps_.push_back(step);
}

std::uint32_t DrawList::AddVertex(const Vertex& v) {
  vertices_.push_back(v);
  return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void DrawList::AddIndex(std::uint32_t index) {
  // Taken as it is, so pass the value AddVertex returned, not an offset within a shape.
  indices_.push_back(index);
  if (!steps_.empty()) ++steps_.back().indexCount;
}

void DrawList::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  vertices_.push_back(d);
  // With four vertices already stored, base is 4 and the indices become 4, 5, 6 and 4, 6, 7.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  if (!steps_.empty()) steps_.back().indexCount += 6;
}

void DrawList::AddTriangles(const std::vector<Vertex>& vertices,
                            const std::vector<std::uint32_t>& indices) {
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  for (std::uint32_t i : indices) indices_.push_back(base + i);
  if (!steps_.empty()) steps_.back().indexCount += static_cast<std::uint32_t>(indices.size());
}

}  // namespace engine
