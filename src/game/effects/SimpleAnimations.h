#pragma once
// A general-purpose looping animation of its object: it wobbles the scale, floats the position
// or turns the rotation on a sine of its own clock (or grows them steadily), or blinks objects:
// two sets shown and hidden in turn (AlternateEnableDisable), or groups shown one after another
// (AlternateList), a step every animModTime seconds. The exercise-controller platform layer
// carries a copy, game::vantor::SimpleAnimations.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"

namespace engine {
class CanvasRenderer;
class GameObject;
}  // namespace engine

namespace game {

enum class SimpleAnimType {
  Whobble = 0,
  Float = 1,
  AlternateEnableDisable = 2,
  Rotation = 3,
  AlternateList = 4
};
BM_ENUM(SimpleAnimType, Whobble, Float, AlternateEnableDisable, Rotation, AlternateList)

// A group of objects that AlternateList shows together.
struct AlternateList {
  std::vector<engine::Ref<engine::GameObject>> list;

  static void Reflect(engine::RecordBuilder<AlternateList>& r);
};

class SimpleAnimations : public engine::Component {
  BM_COMPONENT(SimpleAnimations, engine::Component)

 public:
  SimpleAnimType animType = SimpleAnimType::Whobble;
  // Factor on the frame time added to animTime.
  float animSpeed = 1.0f;
  // Kept for scene files; not read.
  float animTimeOffset = 0.0f;
  // Amplitude per axis.
  engine::Vector3 animStrength{0.05f, 0.05f, 0.05f};
  // Angular speed of the sine, and the half period of the alternating modes.
  float animModTime = 0.3f;
  // Grow linearly instead of oscillating.
  bool continuesMode = false;
  // Write the value itself instead of adding it to the starting value.
  bool overrideMode = false;
  engine::Vector3 origLocalScale;
  engine::Vector3 origLocalPos;
  engine::Vector3 origLocalRot;
  float animTime = 0.0f;
  // Taken before the first frame; not read afterwards.
  engine::Ref<engine::CanvasRenderer> canvasRenderer;
  // Shown in the first half period and hidden in the second, and the other way round.
  std::vector<engine::Ref<engine::GameObject>> alternateFirstOn;
  std::vector<engine::Ref<engine::GameObject>> alternateFirstOff;
  std::vector<AlternateList> alternateLists;
  // The group shown now; -1 before the first.
  int alternateListIdx = -1;
  // The half-period phase at the last check.
  bool oldAlternateListToggleValue = true;
  // Kept for scene files; not read.
  float alphaLerp = 0.05f;
  // Snap the animated value to multiples of roundValuesWith.
  bool useRoundedValues = false;
  float roundValuesWith = 1.0f;

  // val rounded to the nearest multiple of roundWith, halves rounded up; a step of 0 leaves
  // val as it is.
  static float RoundValue(float val, float roundWith);
  static float RoundValue(float val);

  // Takes the starting pose and the UI renderer.
  void Start() override;
  void Update() override;

 private:
  // Which half of its period the animation is in: 0 or 1.
  int HalfPeriod() const;
  void ShowGroup(int index, bool shown);
};

}  // namespace game
