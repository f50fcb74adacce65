#include "game/core/Attractor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "game/audio/AudioManager.h"
#include "game/core/CrowdGrid.h"
#include "game/core/LiquidManager.h"

namespace game {

namespace {

// Food spawned onto a button counts as a press only this soon after it came to exist; later
// contacts are the crowd carrying food past a button.
constexpr float kButtonPressWindow = 0.5f;

// towards.normalized() given its magnitude, bit for bit: the pass has the distance already.
engine::Vector2 UnitTowards(const engine::Vector2& towards, float magnitude) {
  return magnitude > 1e-5f ? engine::Vector2{towards.x / magnitude, towards.y / magnitude}
                           : engine::Vector2{};
}

engine::Vector2 PlaceOf(const engine::GameObject& go) {
  const engine::Vector3 p = go.transform()->position();
  return {p.x, p.y};
}

// What one pass does to each dude, worked out once per pass: copies of the settings, so that
// the loop over thousands of dudes reads them from where its own writes cannot reach.
struct Pass {
  explicit Pass(const engine::AnimationCurve& curve) : strength(curve) {}

  // The force on a dude at `p` and its strength (F); false when the dude is out of reach.
  __attribute__((always_inline)) bool ForceAt(const engine::Vector2& p, engine::Vector2& force,
                                              float& f) const {
    const engine::Vector2 towardsFood = food - p;
    // Beyond this a dude is out of reach whatever the rounding of the square root: most of
    // the dudes a pass looks at and leaves are settled without one.
    if (double{towardsFood.sqrMagnitude()} > beyond) return false;
    const float d = towardsFood.magnitude();
    if (d > reach) return false;
    float s = strength.Evaluate(1.0f - d / reach);
    if (push)
      s = -s;
    else
      s = s + sine;
    if (fading) s *= fadeFactor;
    f = s * 10.0f * strengthMul;
    force = UnitTowards(towardsFood, d) * f;
    return true;
  }

  engine::AnimationCurve::Reader strength;
  engine::Vector2 food;
  float reach = 0.0f;
  double beyond = 0.0;
  bool push = false;
  // The sine of the setting itself, with no time in it: every pull is raised by it.
  float sine = 0.0f;
  bool fading = false;
  float fadeFactor = 1.0f;
  float strengthMul = 0.0f;
};

}  // namespace

void Attractor::Reflect(engine::TypeBuilder<Attractor>& t) {
  t.Field("strengthMul", &Attractor::strengthMul)
      .Field("maxDist", &Attractor::maxDist)
      .Field("strengthCurve", &Attractor::strengthCurve)
      .Field("forceMode", &Attractor::forceMode)
      .Field("touchDuration", &Attractor::touchDuration)
      .Field("forceDistractor", &Attractor::forceDistractor)
      .Field("onlyD", &Attractor::onlyD)
      .Field("onlyR", &Attractor::onlyR)
      .Field("visualSphere", &Attractor::visualSphere)
      .Field("visualBurgerOrApple", &Attractor::visualBurgerOrApple)
      .Field("sinMul", &Attractor::sinMul)
      .Field("sinTime", &Attractor::sinTime)
      .Field("isActivated", &Attractor::isActivated)
      .Field("activateByCollision", &Attractor::activateByCollision)
      .Field("activateByMouse", &Attractor::activateByMouse)
      .Field("isTimeBasedDeactivated", &Attractor::isTimeBasedDeactivated)
      .Field("activationTime", &Attractor::activationTime)
      .Field("deactivationDuration", &Attractor::deactivationDuration)
      .Field("deactivationCurve", &Attractor::deactivationCurve)
      .Field("debugActualStrength", &Attractor::debugActualStrength)
      .Field("layerMetaballs", &Attractor::layerMetaballs)
      .Field("layerMetaballsTouched", &Attractor::layerMetaballsTouched)
      .Field("hasOnceBeenActivated", &Attractor::hasOnceBeenActivated)
      .Field("childRenderer", &Attractor::childRenderer)
      .Field("lifetime", &Attractor::lifetime)
      .Operation("ActivateAttractor", &Attractor::ActivateAttractor)
      .Operation("GetVisualSphere", &Attractor::GetVisualSphere)
      .Operation("GetBurgerOrApple", &Attractor::GetBurgerOrApple);
}

void Attractor::Start() {
  layerMetaballs = engine::LayerMask::NameToLayer("MetaBalls");
  layerMetaballsTouched = engine::LayerMask::NameToLayer("MetaBallsTouched");
  if (isActivated) ActivateAttractor();
  childRenderer = gameObject()->GetComponentInChildren<engine::Renderer>();
  visualSphere = GetVisualSphere();
  if (engine::SceneManager::GetActiveScene().name() == "endScreen")
    engine::SceneManager::LoadScene("00_mainMenu");
}

void Attractor::FixedUpdate() {
  lifetime += engine::Time::fixedDeltaTime();
  const float now = engine::Time::timeSinceLevelLoad();

  const bool primaryHeld = activateByMouse && engine::Input::GetMouseButton(0);
  const bool secondaryHeld = activateByMouse && engine::Input::GetMouseButton(1);
  if (!primaryHeld && !secondaryHeld && !isActivated) return;

  LiquidManager* crowd = LiquidManager::it.get().get();
  if (!crowd) return;

  Pass pass(strengthCurve);
  pass.food = PlaceOf(*gameObject());
  pass.reach = maxDist;
  pass.beyond = double{maxDist} * double{maxDist} * (1.0 + 1e-5);
  pass.push = secondaryHeld || forceDistractor;
  pass.sine = std::sin(sinTime) * sinMul;
  pass.strengthMul = strengthMul;
  // The fade depends only on the time, so it is the same for every dude of the pass. It takes
  // effect only if the pass reaches a dude: an attractor whose reach holds none neither fades
  // nor destroys itself. A fade that ends in this pass still scales this pass's dudes by its
  // last factor, so that a finished burger does not give them one last full-strength kick.
  pass.fading = isTimeBasedDeactivated && isActivated;
  float fade = 0.0f;
  if (pass.fading) {
    fade = std::clamp((now - activationTime) / deactivationDuration, 0.0f, 1.0f);
    pass.fadeFactor = deactivationCurve.Evaluate(fade);
  }
  // Marks end at the same time for every dude of the pass.
  const float touchedUntil = now + touchDuration;

  bool affected = false;
  // A walk over the registry leaves the strength of the dude at the highest position in reach.
  int last = -1;
  float lastStrength = 0.0f;
  engine::Vector2 force;
  float f = 0.0f;
  if (CrowdGrid::enabled.get()) {
    // The grid holds what the registry, the dudes' transforms, bodies and tags give; every
    // dude it visits is alive.
    CrowdGrid& grid = CrowdGrid::For(*crowd);
    const bool summed = forceMode == engine::ForceMode2D::Force;
    const engine::ForceMode2D mode = forceMode;
    const bool blueOnly = onlyD;
    const bool redOnly = onlyR;
    // Inlined into the grid's loop: it runs for every dude near every burger.
    grid.ForEachNear(
        pass.food, pass.reach, [&](int slot, engine::Vector2 p) __attribute__((always_inline)) {
          // With both set, every dude is skipped.
          if (blueOnly && grid.slotSide(slot) != CrowdGrid::Side::Blue) return;
          if (redOnly && grid.slotSide(slot) != CrowdGrid::Side::Red) return;
          if (!pass.ForceAt(p, force, f)) return;
          if (const int i = grid.slotPosition(slot); i > last) {
            last = i;
            lastStrength = f;
          }
          if (engine::Rigidbody2D* body = grid.slotBody(slot)) {
            if (summed)
              grid.AddForce(slot, force);
            else
              body->AddForce(force, mode);
          }
          grid.Touch(slot, touchedUntil);
          affected = true;
        });
    // Outside a physics step (tools, tests) nothing else will flush this pass's work.
    if (!engine::Time::inFixedTimeStep()) CrowdGrid::Flush();
  } else {
    // The plain walk, against which the grid is measured and tested: every dude and its place
    // as the registry and its transform give them, in registry order, each pushed and touched
    // at once.
    for (int i = 0; i < static_cast<int>(crowd->fatDudes.size()); ++i) {
      engine::GameObject* dude = crowd->fatDudes[i].get();
      if (!dude) continue;
      if (onlyD && dude->tag() != "FatDude_D") continue;
      if (onlyR && dude->tag() != "FatDude_R") continue;
      if (!pass.ForceAt(PlaceOf(*dude), force, f)) continue;
      last = i;
      lastStrength = f;
      // Looked up, not created: the registry's maps are not ours to grow.
      if (const auto* body = crowd->fatDudesBodies.get(i))
        if (engine::Rigidbody2D* pushed = body->get()) pushed->AddForce(force, forceMode);
      crowd->TouchFoundUntil(touchedUntil, i, dude);
      affected = true;
    }
  }
  if (last >= 0) debugActualStrength = lastStrength;

  bool fadeEnded = false;
  if (affected && pass.fading) {
    if (engine::Renderer* renderer = childRenderer.get()) {
      engine::Material& material = renderer->material();
      engine::Color color = material.GetColor("_Color");
      color.a = 1.0f - fade;
      material.SetColor("_Color", color);
    }
    if (fade >= 1.0f) {
      isActivated = false;
      fadeEnded = true;
    }
  }

  if (affected) {
    if (AudioManager* audio = AudioManager::it.get().get()) {
      if (pass.push) {
        audio->PlayRndApple();
      } else {
        audio->PlayRndEating();
        audio->PlayRndBurger();
      }
    }
  }
  // Last, since outside a frame (tools, tests) the destruction is immediate.
  if (fadeEnded) engine::Destroy(gameObject());
}

void Attractor::OnTriggerEnter2D(engine::Collider2D& col) {
  CheckForUIInteraction(col);
  if (isActivated || hasOnceBeenActivated || !activateByCollision) return;
  const int layer = col.gameObject()->layer();
  if (layer == layerMetaballs || layer == layerMetaballsTouched) ActivateAttractor();
}

void Attractor::ActivateAttractor() {
  isActivated = true;
  activationTime = engine::Time::timeSinceLevelLoad();
  hasOnceBeenActivated = true;
}

engine::Renderer* Attractor::GetVisualSphere() {
  engine::Transform* self = transform();
  for (int c = 0; c < self->childCount(); ++c) {
    engine::GameObject* child = self->GetChild(c)->gameObject();
    if (child->name() != "Sphere") continue;
    visualSphere = child->GetComponent<engine::Renderer>();
    return visualSphere.get();
  }
  return visualSphere.get();
}

engine::SpriteRenderer* Attractor::GetBurgerOrApple() {
  engine::Transform* self = transform();
  for (int c = 0; c < self->childCount(); ++c) {
    engine::GameObject* child = self->GetChild(c)->gameObject();
    if (child->name() != "Burger" && child->name() != "Apple") continue;
    visualBurgerOrApple = child->GetComponent<engine::SpriteRenderer>();
    return visualBurgerOrApple.get();
  }
  return visualBurgerOrApple.get();
}

void Attractor::SetColor(const engine::Color& col) {
  // A cursor tints its food in the frame that makes it, before Start has found the renderer.
  if (!childRenderer) childRenderer = gameObject()->GetComponentInChildren<engine::Renderer>();
  if (engine::Renderer* renderer = childRenderer.get())
    renderer->material().SetColor("_Color", col);
}

void Attractor::CheckForUIInteraction(engine::Collider2D& col) {
  if (!(lifetime < kButtonPressWindow)) return;
  if (!col.OverlapPoint(PlaceOf(*gameObject()))) return;
  // Whether `col` is a button at all, the press and where it leads belong to the in-world
  // buttons and the main menu.
  if (UiInteraction hook = uiInteraction.get()) hook(*this, col);
}

}  // namespace game
