#pragma once
// Draws a wide line through a list of points, in the world (useWorldSpace, the default) or in
// its object's local space. Width runs from startWidth at the first point to endWidth at the
// last, times widthMultiplier; colour from startColor to endColor (times the material's
// "_Color"). The material's "_MainTex" runs along the line (textureMode), with the texture's
// offset and scale applied, so that moving the offset scrolls it. Its default material is
// "Line". Widths are measured in the xy plane.

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/LineStrip.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
  BM_COMPONENT(LineRenderer, Renderer)

 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  // New points are at the origin.
  void set_positionCount(int count);
  // index in [0, positionCount()); others are ignored (Get gives the origin).
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  // Also sets positionCount.
  void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
  const std::vector<Vector3>& positions() const { return positions_; }

  bool useWorldSpace() const { return useWorldSpace_; }
  void set_useWorldSpace(bool world) { useWorldSpace_ = world; }
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }
  float startWidth() const { return startWidth_; }
  void set_startWidth(float width) { startWidth_ = width; }
  float endWidth() const { return endWidth_; }
  void set_endWidth(float width) { endWidth_ = width; }
  float widthMultiplier() const { return widthMultiplier_; }
  void set_widthMultiplier(float multiplier) { widthMultiplier_ = multiplier; }
  const Color& startColor() const { return startColor_; }
  void set_startColor(const Color& color) { startColor_ = color; }
  const Color& endColor() const { return endColor_; }
  void set_endColor(const Color& color) { endColor_ = color; }
  LineTextureMode textureMode() const { return textureMode_; }
  void set_textureMode(LineTextureMode mode) { textureMode_ = mode; }

  Bounds bounds() const override;

 protected:
  void AppendGeometry(DrawList& list, const Material& material) const override;
  const char* defaultMaterialName() const override { return "Line"; }

 private:
  std::vector<Vector3> WorldPositions() const;
  // The drawn points: world positions with their widths and colours.
  std::vector<StripPoint> StripPoints() const;

  std::vector<Vector3> positions_{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  bool useWorldSpace_ = true;
  bool loop_ = false;
  float startWidth_ = 1.0f;
  float endWidth_ = 1.0f;
  float widthMultiplier_ = 1.0f;
  Color startColor_ = Color::white;
  Color endColor_ = Color::white;
  LineTextureMode textureMode_ = LineTextureMode::Stretch;
};

}  // namespace engine
