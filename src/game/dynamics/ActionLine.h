#pragma once
// Draws a textured line from a start object to a target (optionally through further points),
// scrolls its texture and sends arrows along it from a little before the start to a little
// beyond the target. Re-targeting (ChangeTarget) also switches the "VisualMarker" objects below
// the old and the new target; a line without a target hides itself and its arrows.
//
// The line's look comes from its LineRenderer (lr), whose own material copy is scrolled. While
// lr is disabled nothing moves: no scrolling, no new arrows, no arrow movement.

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

namespace game {

// An arrow under way.
struct ArrowOnLine {
  engine::Ref<engine::GameObject> go;
  // Kept for scene files; the arrow's distance is measured from its place.
  float distGone = 0.0f;

  static void Reflect(engine::RecordBuilder<ArrowOnLine>& r);
};

class ActionLine : public engine::Component {
  BM_COMPONENT(ActionLine, engine::Component)

 public:
  // The line's points: [0] the start, [1] the target, further entries extra points.
  std::vector<engine::Ref<engine::GameObject>> gos;
  // Moved to the last point every frame; shown and hidden with the line.
  engine::Ref<engine::GameObject> endMarker;
  // Texture offset added per physics step.
  engine::Vector2 offsetSpeed{0.1f, 0.0f};
  // Texture repeats per world unit of line length.
  float texScaleMul = 1.0f;
  // Share of the way to its target the texture scale covers per frame.
  float texScaleMulLerp = 0.05f;
  float width = 0.1f;
  // Arrows start this far along the line's direction from the start object (negative: before).
  float offsetFromStartpoint = -5.0f;
  // The line and the arrows end this far beyond the target.
  float offsetFromEndpoint = 0.1f;
  engine::Ref<engine::LineRenderer> lr;
  // Real time of the last arrow.
  float lastCreatedArrow = std::numeric_limits<float>::lowest();
  engine::Template templateArrow;
  // Seconds between arrows.
  float createArrowEvery = 1.0f;
  // World units an arrow advances per physics step.
  float arrowSpeed = 0.1f;
  std::vector<ArrowOnLine> arrows;

  // An arrow at the start of the line, facing its end; nothing without templateArrow or with
  // fewer than two points.
  void CreateArrow();
  // Points the line at newTarget (none: hides the line and its arrows), switching the
  // "VisualMarker" objects below the old target off and below the new one on.
  void ChangeTarget(engine::GameObject* newTarget);
  // The same by object name, for controls and events; an empty name means no target.
  void ChangeTargetByName(const std::string& newTargetName);
  void EnableLineAndArrows();
  void DisableLineAndArrows();

  // Takes the object's own line renderer when none is set.
  void Awake() override;
  // The line's shape, its texture scale and the arrows' creation.
  void Update() override;
  // Texture scrolling and the arrows' movement.
  void FixedUpdate() override;

 private:
  // The two ends the arrows travel between and the line's direction; false without a start
  // and a target.
  bool Ends(engine::Vector3& start, engine::Vector3& end, engine::Vector3& direction) const;
  bool Running() const;
};

}  // namespace game
