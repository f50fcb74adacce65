#pragma once
// A burger or an apple: on every physics step it pulls (or, as a distractor, pushes) every fat
// dude within its reach, marks those dudes as touched and plays the eating or apple sounds.
// Player-spawned food comes from the level controller's templates; designers also place
// attractors that switch on when the crowd first touches them, or that fade out and destroy
// themselves after a while. Dropped onto an in-world button within its first half second, it
// presses the button.
//
// Main thread only: FixedUpdate and trigger contacts run in the physics step.

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

class Attractor : public engine::Component {
  BM_COMPONENT(Attractor, engine::Component)

 public:
  // What food does to the in-world button it lands on: press the button if `col`'s object
  // carries one, and go where the button leads ("Campaign", "Battle Royal", "BeachFatBalls",
  // "ResetPanel"). The in-world buttons and the main menu install it; until then food that
  // lands on a button does nothing. Called only for a young attractor whose place lies inside
  // `col`.
  using UiInteraction = void (*)(Attractor& food, engine::Collider2D& col);
  static inline engine::Static<UiInteraction> uiInteraction{nullptr};

  float strengthMul = 10.0f;
  // Reach in world units; must be positive.
  float maxDist = 3.0f;
  // Strength over closeness: 0 at the edge of the reach, 1 at the centre.
  engine::AnimationCurve strengthCurve;
  engine::ForceMode2D forceMode = engine::ForceMode2D::Impulse;
  float touchDuration = 3.0f;
  bool forceDistractor = false;
  bool onlyD = false;
  bool onlyR = false;
  engine::Ref<engine::Renderer> visualSphere;
  engine::Ref<engine::SpriteRenderer> visualBurgerOrApple;
  float sinMul = 1.0f;
  // The argument of the sine added to a pull; a constant, not a time.
  float sinTime = 1.0f;
  bool isActivated = true;
  bool activateByCollision = false;
  bool activateByMouse = false;
  bool isTimeBasedDeactivated = false;
  // Seconds since level load.
  float activationTime = -1000.0f;
  float deactivationDuration = 1.0f;
  // Strength factor over fade progress 0..1. Its two default keys share time 0, so the curve
  // keeps the first: a constant 1.
  engine::AnimationCurve deactivationCurve{engine::Keyframe(0.0f, 1.0f),
                                           engine::Keyframe(0.0f, 0.0f)};
  float debugActualStrength = -1.0f;
  int layerMetaballs = -1;
  int layerMetaballsTouched = -1;
  bool hasOnceBeenActivated = false;
  // Carries the fading colour; the first renderer on this object or below it.
  engine::Ref<engine::Renderer> childRenderer;
  // Seconds of physics time since this attractor came to exist.
  float lifetime = 0.0f;

  // Looks up the layers, records a starting activation and finds the visuals. In the scene
  // "endScreen" it sends the game back to the main menu.
  void Start() override;
  // The force pass.
  void FixedUpdate() override;
  // Presses a button it was dropped on; switches on at a fat dude's first touch when
  // `activateByCollision` is set.
  void OnTriggerEnter2D(engine::Collider2D& col) override;

  void ActivateAttractor();
  // The renderer of the direct child "Sphere", else the one stored.
  engine::Renderer* GetVisualSphere();
  // The sprite of the direct child "Burger" or "Apple", else the one stored.
  engine::SpriteRenderer* GetBurgerOrApple();
  // Tints `childRenderer`'s own material.
  void SetColor(const engine::Color& col);
  void CheckForUIInteraction(engine::Collider2D& col);
};

}  // namespace game
