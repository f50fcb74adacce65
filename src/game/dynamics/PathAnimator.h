#pragma once
// Moves its object along a smooth path through Positions at Speed world units per second, with
// easing, a delay and looping, optionally after other path animators have finished. At chosen
// eased fractions of the path it turns the object (Rotations) and switches other objects on or
// off (ObjectToggleActive). The movement itself is a tween of the engine's tween module, which
// ends with the object. An object with a kinematic Rigidbody2D (a moving platform, a piston) is
// moved through the physics, a step behind the path, so that it carries what stands on it and
// pushes what it meets.

#include <memory>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Spline.h"

namespace engine {
class AbstractTween;
class GameObject;
class Tween;
}  // namespace engine

namespace game {

// A turn of the animated object, started once the eased progress reaches RelativePositionOnPath.
struct Rotation {
  float Duration = 0.0f;
  float RelativePositionOnPath = 0.0f;
  // Degrees, added to the object's local rotation over Duration seconds.
  engine::Vector3 EulerAngles;

  static void Reflect(engine::RecordBuilder<Rotation>& r);
};

// An object set to InitialState when the path starts and flipped once the eased progress reaches
// RelativePositionOnPath.
struct ToggleObject {
  bool InitialState = false;
  float RelativePositionOnPath = 0.0f;
  engine::Ref<engine::GameObject> TargetObject;

  static void Reflect(engine::RecordBuilder<ToggleObject>& r);
};

class PathAnimator : public engine::Component {
  BM_COMPONENT(PathAnimator, engine::Component)

 public:
  // Values of LookAtType.
  static constexpr int kLookAtNone = 0;
  static constexpr int kLookAtNextPoint = 1;
  static constexpr int kLookAtTarget = 2;
  // Values of LoopType.
  static constexpr int kLoopRestart = 0;
  static constexpr int kLoopPingPong = 1;

  bool IsFinished = false;
  float Speed = 1.0f;
  float Delay = 0.0f;
  bool PlayOnStart = true;
  engine::EaseType Easing = engine::EaseType::Linear;
  int LookAtType = kLookAtNone;
  engine::Ref<engine::GameObject> LookAtTarget;
  // The easing when Easing is EaseType::AnimationCurve.
  engine::AnimationCurve CustomEasingCurve;
  bool IsRelativeTween = false;
  bool IsLoop = false;
  int LoopType = kLoopRestart;
  // Repetitions when IsLoop; -1 runs for ever.
  int Iterations = -1;
  std::vector<engine::Ref<PathAnimator>> DependentOnFinish;
  std::vector<engine::Vector3> Positions;
  std::vector<Rotation> Rotations;
  std::vector<ToggleObject> ObjectToggleActive;
  engine::Event<> OnComplete;
  // Kept for scene files that set it; nothing reads it.
  bool playTween = false;
  // Where the object was, and how it was placed, when the current iteration began.
  engine::Vector3 startingPosition;
  engine::Matrix4x4 startingMatrix = engine::Matrix4x4::identity;
  engine::Spline spline;
  int currentRotationIndex = 0;
  // Not reset when the path begins again: each toggle happens once in the component's life.
  int currentToggleObjectIndex = 0;
  std::shared_ptr<engine::Tween> tween;
  int dependentTweensFinished = 0;

  // Starts now, or once every animator of DependentOnFinish has finished. A missing entry of
  // DependentOnFinish counts as finished, so that it cannot hold the path back for ever.
  void StartTweenWaitForDependencies();
  // Builds and starts the tween, in place of one this animator already runs. Nothing while the
  // game is not running, and nothing (with an error line) when Speed is not positive.
  void StartTween();

  // The tween's callbacks; each runs inside the tween system's tick.
  void HandleOnUpdate(engine::AbstractTween& tween);
  void HandleOnBegin(engine::AbstractTween& tween);

  // Before the first frame: with PlayOnStart, StartTweenWaitForDependencies.
  void Start() override;
  void OnDestroy() override;

 private:
  void HandleOnComplete(engine::AbstractTween& tween);
  // With a simulated kinematic body on the object: hands the place the tween has just set to the
  // body (Rigidbody2D::MovePosition) and leaves the transform with the body meanwhile.
  void SendBodyAlongPath();
  void DependencyFinished(std::size_t subscription);
  void Unsubscribe();

  // One per dependency still awaited: its completion handler, removed once it has run.
  struct Subscription {
    engine::Ref<PathAnimator> dependency;
    engine::ListenerToken token = 0;
  };
  std::vector<Subscription> subscriptions_;
};

}  // namespace game
