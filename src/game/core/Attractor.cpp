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
  const bool push = secondaryHeld || forceDistractor;

  LiquidManager* crowd = LiquidManager::it.get().get();
  if (!crowd) return;
  const engine::Vector2 a = PlaceOf(*gameObject());

  const CrowdGrid& grid = CrowdGrid::For(*crowd);
  // With the grid off, every dude and its place are read as the registry and its transform
  // give them: the plain walk, against which the grid is measured and tested.
  const bool gridded = CrowdGrid::enabled.get();
  grid.Query(a, maxDist, candidates_);
  const float sine = std::sin(sinTime) * sinMul;
  // The fade depends only on the time, so it is the same for every dude of the pass: it is
  // worked out, and written on the material, at the first dude in reach. A fade that ends in
  // this pass still scales the remaining dudes by its last factor, so that a finished burger
  // does not give them one last full-strength kick.
  const bool fading = isTimeBasedDeactivated && isActivated;
  bool fadeWorkedOut = false;
  bool fadeEnded = false;
  float fadeFactor = 1.0f;
  bool affected = false;
  for (const int i : candidates_) {
    if (i >= static_cast<int>(crowd->fatDudes.size())) break;
    // The grid holds what crowd->fatDudes[i] and the dude's transform give, read once a step.
    engine::GameObject* dude = gridded ? grid.dude(i) : crowd->fatDudes[i].get();
    if (!dude) continue;
    // With both set, every dude is skipped.
    if (onlyD && dude->tag() != "FatDude_D") continue;
    if (onlyR && dude->tag() != "FatDude_R") continue;

    const engine::Vector2 p = gridded ? grid.place(i) : PlaceOf(*dude);
    const engine::Vector2 towardsFood = a - p;
    const float d = towardsFood.magnitude();
    if (d > maxDist) continue;

    float s = strengthCurve.Evaluate(1.0f - d / maxDist);
    if (push)
      s = -s;
    else
      s = s + sine;

    if (fading) {
      if (!fadeWorkedOut) {
        const float t = std::clamp((now - activationTime) / deactivationDuration, 0.0f, 1.0f);
        fadeFactor = deactivationCurve.Evaluate(t);
        if (engine::Renderer* renderer = childRenderer.get()) {
          engine::Material& material = renderer->material();
          engine::Color color = material.GetColor("_Color");
          color.a = 1.0f - t;
          material.SetColor("_Color", color);
        }
        if (t >= 1.0f) {
          isActivated = false;
          fadeEnded = true;
        }
        fadeWorkedOut = true;
      }
      s *= fadeFactor;
    }

    const float f = s * 10.0f * strengthMul;
    debugActualStrength = f;
    // Looked up, not created: the registry's maps are not ours to grow.
    if (const auto* body = crowd->fatDudesBodies.get(i))
      if (engine::Rigidbody2D* pushed = body->get())
        pushed->AddForce(UnitTowards(towardsFood, d) * f, forceMode);
    crowd->TouchFound(touchDuration, i, *dude);
    affected = true;
  }

  if (affected) {
    if (AudioManager* audio = AudioManager::it.get().get()) {
      if (push) {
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
