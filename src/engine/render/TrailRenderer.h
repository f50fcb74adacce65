#pragma once
// Leaves a fading line behind its moving object: every frame (after LateUpdate, headless too)
// it records the object's world position when it has moved at least minVertexDistance from
// the last recorded point, and drops points older than `time` seconds of game time. The line
// runs from the object (startWidth, startColor) to the oldest point (endWidth, endColor). Its
// default material is "Line".

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/LineStrip.h"
#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer final : public Renderer {
  BM_COMPONENT(TrailRenderer, Renderer)

 public:
  TrailRenderer();

  // Seconds a point lives.
  float time() const { return time_; }
  void set_time(float seconds) { time_ = seconds; }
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
  float minVertexDistance() const { return minVertexDistance_; }
  void set_minVertexDistance(float distance) { minVertexDistance_ = distance; }
  // False stops recording; the points left still age and go.
  bool emitting() const { return emitting_; }
  void set_emitting(bool emitting) { emitting_ = emitting; }
  LineTextureMode textureMode() const { return textureMode_; }
  void set_textureMode(LineTextureMode mode) { textureMode_ = mode; }

  // Forgets every point.
  void Clear() { points_.clear(); }
  // Recorded points, oldest first.
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const;

  Bounds bounds() const override;

 protected:
  void AppendGeometry(DrawList& list, const Material& material) const override;
  const char* defaultMaterialName() const override { return "Line"; }
  void Simulate() override;

 private:
  struct Point {
    Vector3 position;
    double time;
  };

  // The drawn points, newest first: the object (while emitting) and the recorded points, with
  // the widths and colours of their ages.
  std::vector<StripPoint> StripPoints() const;

  float time_ = 5.0f;
  float startWidth_ = 1.0f;
  float endWidth_ = 1.0f;
  float widthMultiplier_ = 1.0f;
  Color startColor_ = Color::white;
  Color endColor_ = Color::white;
  float minVertexDistance_ = 0.1f;
  bool emitting_ = true;
  LineTextureMode textureMode_ = LineTextureMode::Stretch;
  std::vector<Point> points_;
};

}  // namespace engine
