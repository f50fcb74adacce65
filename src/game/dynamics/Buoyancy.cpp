/*
 * Applies water forces to dynamic bodies inside a box. Awake first brings the scene's numbers into
 * range, so the physics step can use them unchecked. Each step then works in two passes: the first
 * gathers every body found in the box once, with its full height span, and the second turns the
 * submerged share of that span into lift, drag, current and spin damping. Nothing is kept between
 * steps, so a body that leaves the box simply stops receiving forces.
 */
#include "game/dynamics/Buoyancy.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

namespace {

// A scene's number, or `fallback` when it is not finite; clamped to [low, high].
float Bounded(float value, float low, float high, float fallback) {
  // Tested before the clamp, since NaN would pass through clamp unchanged. Infinity also takes the
  // fallback rather than the nearer limit.
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, low, high);
}

}  // namespace

void Buoyancy::Reflect(engine::TypeBuilder<Buoyancy>& t) {
  t.Field("size", &Buoyancy::size)
      .Field("buoyancy", &Buoyancy::buoyancy)
      .Field("drag", &Buoyancy::drag)
      .Field("angularDrag", &Buoyancy::angularDrag)
      .Field("uprightArm", &Buoyancy::uprightArm)
      .Field("flow", &Buoyancy::flow);
}

void Buoyancy::Awake() {
  // A default-constructed instance supplies the header's initial values as fallbacks, so they are
  // written in one place only.
  const Buoyancy defaults;
  const auto check = [&](float& value, float low, float high, float fallback, const char* name) {
    const float bounded = Bounded(value, low, high, fallback);
    // NaN compares unequal to everything, so it too is reported and replaced.
    if (bounded != value) {
      engine::Log::Warning(std::string("Buoyancy on '") + gameObject()->name() + "': " + name +
                           " out of range, using " + std::to_string(bounded));
      value = bounded;
    }
  };
  check(size.x, 0.0f, 1000.0f, defaults.size.x, "size.x");
  check(size.y, 0.0f, 1000.0f, defaults.size.y, "size.y");
  check(buoyancy, 0.0f, kMaxBuoyancy, defaults.buoyancy, "buoyancy");
  check(drag, 0.0f, kMaxDrag, defaults.drag, "drag");
  check(angularDrag, 0.0f, kMaxDrag, defaults.angularDrag, "angularDrag");
  check(uprightArm, 0.0f, kMaxUprightArm, defaults.uprightArm, "uprightArm");
  check(flow.x, -kMaxFlow, kMaxFlow, 0.0f, "flow.x");
  check(flow.y, -kMaxFlow, kMaxFlow, 0.0f, "flow.y");
}

float Buoyancy::surface() const {
  return transform()->position().y + size.y * 0.5f;
}

// With the object at y = 0 and a size.y of 4 the surface is at 2, so a span from 1 to 5 gives (2 -
// 1) / 4 = 0.25. A span without height counts as wholly under or wholly out, which avoids dividing
// by zero.
float Buoyancy::SubmergedShare(float bottom, float top) const {
  const float level = surface();
  if (top <= bottom) return bottom < level ? 1.0f : 0.0f;
  return std::clamp((level - bottom) / (top - bottom), 0.0f, 1.0f);
}

void Buoyancy::FixedUpdate() {
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  const engine::Vector3 at = transform()->position();
  // Each body in the water once, with the height that all its solid colliders span: a body
  // reaching out of the water has shapes that the box does not find.
  struct Span {
    float bottom;
    float top;
  };
  // Keeps the bodies in the order the query found them; the map is keyed by pointer and its
  // iteration order is unspecified.
  std::vector<engine::Rigidbody2D*> order;
  std::unordered_map<engine::Rigidbody2D*, Span> spans;
  for (engine::Collider2D* collider : engine::Physics2D::OverlapBoxAll({at.x, at.y}, size, 0.0f)) {
    if (collider->isTrigger()) continue;
    engine::Rigidbody2D* body = collider->attachedRigidbody();
    if (!body || body->bodyType() != engine::RigidbodyType2D::Dynamic) continue;
    // A body with several colliders in the box turns up several times; only the first insertion
    // succeeds, so its forces are applied once.
    if (!spans.try_emplace(body, Span{collider->bounds().min().y, collider->bounds().max().y})
             .second) {
      continue;
    }
    order.push_back(body);
    Span& span = spans[body];
    for (engine::Collider2D* shape :
         body->gameObject()->GetComponentsInChildren<engine::Collider2D>()) {
      // A child object may carry a body of its own, whose shapes must not stretch this one's span.
      if (shape->isTrigger() || shape->attachedRigidbody() != body) continue;
      const engine::Bounds bounds = shape->bounds();
      span.bottom = std::min(span.bottom, bounds.min().y);
      span.top = std::max(span.top, bounds.max().y);
    }
  }
  const float dt = engine::Time::fixedDeltaTime();
  const engine::Vector2 gravity = engine::Physics2D::gravity();
  for (engine::Rigidbody2D* body : order) {
    const Span span = spans[body];
    const float share = SubmergedShare(span.bottom, span.top);
    if (share <= 0.0f) continue;
    const float mass = body->mass();
    const engine::Vector2 weight = gravity * (body->gravityScale() * mass);
    // Lift opposes the body's own weight: with buoyancy 2 and a share of 0.5 the factor is -1,
    // which cancels gravity exactly. A body with gravityScale 0 gets no lift.
    const engine::Vector2 lift = weight * (-buoyancy * share);
    // Multiplying by mass makes the slowing the same for light and heavy bodies: at drag 2, share
    // 0.5 and speed 3 it is 3 units per second squared.
    const engine::Vector2 slow = body->velocity() * (-drag * share * mass);
    body->AddForce(slow + flow * (share * mass));
    const float turn = body->rotation() * (3.14159265f / 180.0f);
    const engine::Vector2 up{-std::sin(turn), std::cos(turn)};
    // Pushing above the centre of mass is what rights the body. Tipped 90 degrees anticlockwise,
    // its up axis is (-1, 0), so the upward lift acts to the left of the centre and turns it
    // clockwise, back towards upright.
    body->AddForceAtPosition(lift, body->worldCenterOfMass() + up * uprightArm);
    // Spin dies away in water; never past standing still within one step.
    const float keep = std::max(0.0f, 1.0f - angularDrag * share * dt);
    // Fully under, with angularDrag 2 and a step of 0.02 s, 0.96 of the spin is kept.
    body->set_angularVelocity(body->angularVelocity() * keep);
  }
}

}  // namespace game
