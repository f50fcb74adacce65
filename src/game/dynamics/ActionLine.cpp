/*
 * Keeps a line stretched between objects and runs arrows along it. Each frame rebuilds the line's
 * points and texture scale and adds an arrow when one is due; each physics step scrolls the
 * texture and moves the arrows, removing those that pass the end. Both take the travel path from
 * the same helper, so arrows follow when the start or target moves. The line renderer's enabled
 * flag is the shared switch: changing the target sets it, and with it off both updates return at
 * once.
 */
#include "game/dynamics/ActionLine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/vantor/VantorExtensions.h"

namespace game {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* kVisualMarker = "VisualMarker";

// Accepts null, so callers can pass a target that was never set or no longer exists.
void SetMarkersActive(GameObject* target, bool active) {
  if (!target) return;
  if (auto markers = vantor::VantorExtensions::FindChildObjectsByTag(target, kVisualMarker))
    for (GameObject* marker : *markers) marker->SetActive(active);
}

// Turns about z only, so that the object's x axis points at the given point; a point straight
// above gives 90 degrees. At zero distance there is no direction, and the old rotation stays.
void Face(engine::Transform* t, const Vector3& point) {
  const Vector3 d = point - t->position();
  if (d.x == 0.0f && d.y == 0.0f) return;
  t->set_eulerAngles({0.0f, 0.0f, std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg});
}

}  // namespace

void ArrowOnLine::Reflect(engine::RecordBuilder<ArrowOnLine>& r) {
  r.Name("ArrowOnLine").Field("go", &ArrowOnLine::go).Field("distGone", &ArrowOnLine::distGone);
}

void ActionLine::Reflect(engine::TypeBuilder<ActionLine>& t) {
  t.Field("gos", &ActionLine::gos)
      .Field("endMarker", &ActionLine::endMarker)
      .Field("offsetSpeed", &ActionLine::offsetSpeed)
      .Field("texScaleMul", &ActionLine::texScaleMul)
      .Field("texScaleMulLerp", &ActionLine::texScaleMulLerp)
      .Field("width", &ActionLine::width)
      .Field("offsetFromStartpoint", &ActionLine::offsetFromStartpoint)
      .Field("offsetFromEndpoint", &ActionLine::offsetFromEndpoint)
      .Field("lr", &ActionLine::lr)
      .Field("lastCreatedArrow", &ActionLine::lastCreatedArrow)
      .Field("templateArrow", &ActionLine::templateArrow)
      .Field("createArrowEvery", &ActionLine::createArrowEvery)
      .Field("arrowSpeed", &ActionLine::arrowSpeed)
      .Field("arrows", &ActionLine::arrows)
      .Operation("CreateArrow", &ActionLine::CreateArrow)
      .Operation("ChangeTarget", &ActionLine::ChangeTargetByName)
      .Operation("EnableLineAndArrows", &ActionLine::EnableLineAndArrows)
      .Operation("DisableLineAndArrows", &ActionLine::DisableLineAndArrows);
}

void ActionLine::Awake() {
  if (!lr) lr = gameObject()->GetComponent<engine::LineRenderer>();
}

bool ActionLine::Running() const {
  return lr && lr->enabled();
}

// Both offsets run along the direction from start to target, so a negative one moves back. With
// objects at x = 0 and x = 10 and the default offsets, arrows travel from x = -5 to x = 10.1.
bool ActionLine::Ends(Vector3& start, Vector3& end, Vector3& direction) const {
  if (gos.size() < 2 || !gos[0] || !gos[1]) return false;
  const Vector3 a = gos[0]->transform()->position();
  const Vector3 b = gos[1]->transform()->position();
  direction = (b - a).normalized();
  start = a + direction * offsetFromStartpoint;
  end = b + direction * offsetFromEndpoint;
  return true;
}

void ActionLine::Update() {
  if (!Running()) return;
  Vector3 start, end, u;
  if (!Ends(start, end, u)) return;

  std::vector<Vector3> points;
  points.reserve(gos.size());
  float length = 0.0f;
  for (const engine::Ref<GameObject>& go : gos) {
    // Empty extra entries are skipped. Ends has already confirmed the first two, so points is not
    // empty when back() is used below.
    if (!go) continue;
    const Vector3 p = go->transform()->position();
    if (!points.empty()) length += Vector3::Distance(points.back(), p);
    points.push_back(p);
  }
  // The marker takes the object's own position, so this must come before that point is replaced by
  // the offset end. The length above is likewise measured without offsets.
  if (endMarker) endMarker->transform()->set_position(points.back());
  points.back() = end;
  lr->SetPositions(points);
  lr->set_startWidth(width);
  lr->set_endWidth(width);

  engine::Material& material = lr->material();
  const Vector2 goal(-length * texScaleMul, 1.0f);
  // Approaches the goal gradually: with a goal of -10 and the default 0.05, an x scale of 0
  // becomes -0.5, then -0.975. The pace therefore depends on the frame rate.
  material.set_mainTextureScale(Vector2::Lerp(material.mainTextureScale(), goal, texScaleMulLerp));

  const float now = engine::Time::realtimeSinceStartup();
  // The initial lowest() value makes the first check pass, so an arrow is due at once. The time is
  // noted even if CreateArrow makes nothing, which puts the next attempt a full interval later.
  if (now > lastCreatedArrow + createArrowEvery) {
    CreateArrow();
    lastCreatedArrow = now;
  }
}

void ActionLine::FixedUpdate() {
  if (!Running()) return;
  engine::Material& material = lr->material();
  material.set_mainTextureOffset(material.mainTextureOffset() + offsetSpeed);

  Vector3 start, end, u;
  if (!Ends(start, end, u)) return;
  const float length = Vector3::Distance(start, end);
  // Finished arrows are only collected here, because the loop is still walking the list; they
  // leave it below before their objects are destroyed.
  std::vector<GameObject*> arrived;
  for (const ArrowOnLine& arrow : arrows) {
    GameObject* go = arrow.go.get();
    if (!go) continue;
    engine::Transform* t = go->transform();
    const float d = Vector3::Distance(t->position(), start);
    // The distance is read back from the arrow's position and laid out again from the current
    // start, which puts the arrow back on the line after either end has moved. At 0.1 per step, a
    // path of 15.1 units takes about 151 steps.
    t->set_position(start + u * (d + arrowSpeed));
    if (Vector3::Distance(t->position(), start) > length)
      arrived.push_back(go);
    else
      Face(t, end);
  }
  // Arrows destroyed from outside leave the list too.
  std::erase_if(arrows, [&](const ArrowOnLine& arrow) {
    return !arrow.go || std::find(arrived.begin(), arrived.end(), arrow.go.get()) != arrived.end();
  });
  for (GameObject* go : arrived) engine::Destroy(go);
}

void ActionLine::CreateArrow() {
  if (!templateArrow) return;
  Vector3 start, end, u;
  if (!Ends(start, end, u)) return;
  // Created under this object, then placed in world space at the line's start.
  GameObject* arrow = engine::Instantiate(templateArrow, transform());
  if (!arrow) return;
  arrow->transform()->set_position(start);
  Face(arrow->transform(), end);
  arrows.push_back({arrow, 0.0f});
}

void ActionLine::ChangeTarget(GameObject* newTarget) {
  // The old target's markers must go off before gos[1] is overwritten, as nothing else remembers
  // that target. Choosing the same target again switches them off and then back on.
  if (gos.size() > 1) SetMarkersActive(gos[1].get(), false);
  // Makes room for a target even in an empty list; the start entry then stays empty and Ends
  // returns false.
  if (gos.size() < 2) gos.resize(2);
  gos[1] = newTarget;
  if (!newTarget) {
    DisableLineAndArrows();
    return;
  }
  EnableLineAndArrows();
  SetMarkersActive(newTarget, true);
}

void ActionLine::ChangeTargetByName(const std::string& newTargetName) {
  GameObject* target = newTargetName.empty() ? nullptr : GameObject::Find(newTargetName);
  ChangeTarget(target);
}

// Enabling the renderer also makes Running true, so movement resumes. Arrows hidden earlier
// continue from where they stopped.
void ActionLine::EnableLineAndArrows() {
  if (lr) lr->set_enabled(true);
  for (const ArrowOnLine& arrow : arrows)
    if (arrow.go) arrow.go->SetActive(true);
  if (endMarker) endMarker->SetActive(true);
}

// Arrows are hidden but stay in the list, frozen in place until the line is enabled again.
void ActionLine::DisableLineAndArrows() {
  if (lr) lr->set_enabled(false);
  for (const ArrowOnLine& arrow : arrows)
    if (arrow.go) arrow.go->SetActive(false);
  if (endMarker) endMarker->SetActive(false);
}

}  // namespace game
