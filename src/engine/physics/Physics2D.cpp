/*
 * Answers overlap and ray queries against the Box2D world and passes global physics settings
 * through to PhysicsWorld. Overlap queries gather candidates by bounding box, run an exact test on
 * them and return the colliders in creation order, each once. Ray queries go through Cast, which
 * may first report colliders around the origin, then sorts the hits by distance and recomputes
 * them over a shorter segment. Both share Filter, which applies the layer mask and the trigger
 * setting. The single-result versions return the first entry, or null or an empty hit when nothing
 * is found.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

using detail::ToB2;
using detail::ToVector2;

// Rays of "infinite" length end here: Box2D casts segments, and points along a longer one lose
// too much precision before the hit is refined.
constexpr float kLongestRay = 1e6f;

Collider2D* OwnerOf(const b2Fixture* fixture) {
  // b2Fixture has no const GetUserData.
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

bool ValidLayer(int layer) {
  if (layer >= 0 && layer < LayerMask::kLayerCount) return true;
  Log::Error(fmt::format("Layer numbers must be between 0 and 31, not {}", layer));
  return false;
}

// Which fixtures a query may find at all.
struct Filter {
  LayerMask mask;
  bool triggers;

  bool Accepts(const b2Fixture* f) const {
    // A fixture with no collider in its user data has nothing to return, so it is skipped.
    if (!OwnerOf(f)) return false;
    if (f->IsSensor() && !triggers) return false;
    return mask.Contains(f->GetFilterData().categoryBits);  // the collider's layer
  }
};

Filter MakeFilter(const PhysicsWorld& world, LayerMask mask) {
  return {mask, world.settings().queriesHitTriggers};
}

// Receives what the broad phase finds. Box2D's boxes there are enlarged, so test_ must decide
// whether the fixture is really hit.
class Collect final : public b2QueryCallback {
 public:
  Collect(Filter filter, std::function<bool(const b2Fixture*)> test)
      : filter_(filter), test_(std::move(test)) {}

  bool ReportFixture(b2Fixture* fixture) override {
    if (filter_.Accepts(fixture) && test_(fixture)) found_.push_back(OwnerOf(fixture));
    return true;
  }

  // In creation order, each collider once (a collider may have several fixtures, and a chain
  // one broad-phase entry per segment).
  std::vector<Collider2D*> Sorted() {
    // std::unique removes only neighbouring duplicates, so the sort must come first: serials 2, 1,
    // 2 become 1, 2, 2 and then 1, 2. found_ is moved out at the end, so this is called once per
    // query.
    std::sort(found_.begin(), found_.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->serial() < b->serial(); });
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    return std::move(found_);
  }

 private:
  Filter filter_;
  std::function<bool(const b2Fixture*)> test_;
  std::vector<Collider2D*> found_;
};

// Children are tested one at a time because a chain shape has one per segment and b2TestOverlap
// compares single children.
bool ShapeOverlaps(const b2Shape& query, const b2Transform& queryPose, const b2Fixture* f) {
  const b2Shape* shape = f->GetShape();
  const b2Transform& pose = f->GetBody()->GetTransform();
  for (int32 i = 0; i < shape->GetChildCount(); ++i)
    if (b2TestOverlap(&query, 0, shape, i, queryPose, pose)) return true;
  return false;
}

std::vector<Collider2D*> Query(const b2AABB& box, LayerMask mask,
                               std::function<bool(const b2Fixture*)> test) {
  PhysicsWorld& world = PhysicsWorld::Get();
  Collect collect(MakeFilter(world, mask), std::move(test));
  world.world().QueryAABB(&collect, box);
  return collect.Sorted();
}

// The tiny box only selects candidates; TestPoint decides. Chain shapes answer false there, so
// edge colliders are not found.
std::vector<Collider2D*> PointQuery(const Vector2& point, LayerMask mask) {
  const b2Vec2 p = ToB2(point);
  b2AABB box;
  box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
  box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
  return Query(box, mask, [p](const b2Fixture* f) { return f->TestPoint(p); });
}

// The query shape must already be in world coordinates, hence the identity pose, and must have a
// single child, since only child 0 is used. The lambda may refer to shape because Query finishes
// before this returns.
std::vector<Collider2D*> ShapeQuery(const b2Shape& shape, LayerMask mask) {
  b2AABB box;
  const b2Transform identity = b2Transform(b2Vec2_zero, b2Rot(0.0f));
  shape.ComputeAABB(&box, identity, 0);
  return Query(box, mask, [&shape, identity](const b2Fixture* f) {
    return ShapeOverlaps(shape, identity, f);
  });
}

b2PolygonShape BoxShape(const Vector2& point, const Vector2& size, float angle) {
  b2PolygonShape box;
  // SetAsBox takes half sizes: (2, -1) gives 1 and 0.5. The lower bound keeps a zero size from
  // making a polygon without area.
  box.SetAsBox(std::max(0.5f * std::abs(size.x), b2_linearSlop),
               std::max(0.5f * std::abs(size.y), b2_linearSlop), ToB2(point),
               angle * Mathf::Deg2Rad);
  return box;
}

// Gathers ray hits in the order Box2D reports them, which need not be by distance. Clipping
// discards only what lies beyond a hit, so hits_ can hold several entries even when all_ is false.
class Ray final : public b2RayCastCallback {
 public:
  Ray(Filter filter, bool all) : filter_(filter), all_(all) {}

  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) override {
    if (!filter_.Accepts(fixture)) return -1.0f;  // ignore it and go on
    hits_.push_back({fixture, point, normal, fraction});
    return all_ ? 1.0f : fraction;  // all: go on; else clip the ray to this hit
  }

  struct Hit {
    b2Fixture* fixture;
    b2Vec2 point;
    b2Vec2 normal;
    float fraction;
  };
  std::vector<Hit> hits_;

 private:
  Filter filter_;
  bool all_;
};

// Recasts a short ray at the fixture: a hit found along a very long segment is only as precise
// as the fraction's float allows.
void Refine(RaycastHit2D& hit, const b2Fixture* fixture, const b2Vec2& origin,
            const b2Vec2& direction, float length) {
  // The margin puts the hit well inside the short segment: a distance of 1000 gives a reach of
  // 1002.
  const float reach = hit.distance + 1.0f + 1e-3f * hit.distance;
  b2RayCastInput input;
  input.p1 = origin;
  input.p2 = origin + reach * direction;
  input.maxFraction = 1.0f;
  // Valid fractions end at 1, so 2 means that no child was hit yet; if that stays so, the coarse
  // hit is kept.
  float best = 2.0f;
  b2Vec2 normal(0.0f, 0.0f);
  for (int32 i = 0; i < fixture->GetShape()->GetChildCount(); ++i) {
    b2RayCastOutput output;
    if (fixture->RayCast(&output, input, i) && output.fraction < best) {
      best = output.fraction;
      normal = output.normal;
    }
  }
  if (best > 1.0f) return;
  hit.distance = best * reach;
  hit.point = ToVector2(origin + hit.distance * direction);
  hit.normal = ToVector2(normal);
  // Rescales to the caller's ray: distance 1000 on a ray of 1000000 gives 0.001.
  hit.fraction = length > 0.0f ? hit.distance / length : 0.0f;
}

std::vector<RaycastHit2D> Cast(const Vector2& origin, const Vector2& direction, float distance,
                               LayerMask mask, bool all) {
  std::vector<RaycastHit2D> result;
  const Vector2 dir = direction.normalized();
  // Without a direction the result is empty, even if the origin lies in a collider.
  if (dir == Vector2::zero) return result;
  PhysicsWorld& world = PhysicsWorld::Get();
  // A negative distance counts as 0, which leaves only the test at the origin; an infinite one
  // becomes kLongestRay.
  const float length = std::min(std::max(0.0f, distance), kLongestRay);
  const b2Vec2 from = ToB2(origin);
  const b2Vec2 unit = ToB2(dir);

  // Box2D reports no hit on a circle or polygon that contains the ray's start, so these colliders
  // come from a point query. They get distance 0 and a normal pointing back along the ray.
  if (world.queriesStartInColliders()) {
    for (Collider2D* c : PointQuery(origin, mask)) {
      result.push_back({c, origin, -dir, 0.0f, 0.0f});
      if (!all) return result;
    }
  }
  // Box2D's tree ray cast asserts on a segment without length.
  if (length <= 0.0f) return result;

  Ray ray(MakeFilter(world, mask), all);
  world.world().RayCast(&ray, from, from + length * unit);
  std::vector<std::pair<RaycastHit2D, const b2Fixture*>> hits;
  for (const Ray::Hit& h : ray.hits_) {
    RaycastHit2D hit{OwnerOf(h.fixture), ToVector2(h.point), ToVector2(h.normal),
                     h.fraction * length, h.fraction};
    hits.emplace_back(hit, h.fixture);
  }
  // Nearest first; the same collider once, at its nearest fixture.
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
    // Equal fractions fall back to creation order, so the result does not depend on the order of
    // Box2D's reports.
    if (a.first.fraction != b.first.fraction) return a.first.fraction < b.first.fraction;
    return a.first.collider->serial() < b.first.collider->serial();
  });
  for (auto& [hit, fixture] : hits) {
    // result may already hold colliders from the origin test, so one that surrounds the origin is
    // not reported again through another of its fixtures.
    const bool seen = std::any_of(result.begin(), result.end(), [&](const RaycastHit2D& r) {
      return r.collider == hit.collider;
    });
    if (seen) continue;
    Refine(hit, fixture, from, unit, length);
    result.push_back(hit);
    if (!all) break;
  }
  return result;
}

}  // namespace

Vector2 Physics2D::gravity() {
  return PhysicsWorld::Get().settings().gravity;
}
void Physics2D::set_gravity(const Vector2& gravity) {
  PhysicsWorld::Get().set_gravity(gravity);
}

int Physics2D::velocityIterations() {
  return PhysicsWorld::Get().settings().velocityIterations;
}
void Physics2D::set_velocityIterations(int iterations) {
  PhysicsWorld::Get().set_velocityIterations(iterations);
}

int Physics2D::positionIterations() {
  return PhysicsWorld::Get().settings().positionIterations;
}
void Physics2D::set_positionIterations(int iterations) {
  PhysicsWorld::Get().set_positionIterations(iterations);
}

bool Physics2D::continuousCollision() {
  return PhysicsWorld::Get().settings().continuousCollision;
}
void Physics2D::set_continuousCollision(bool enabled) {
  PhysicsWorld::Get().set_continuousCollision(enabled);
}

bool Physics2D::sleeping() {
  return PhysicsWorld::Get().settings().sleeping;
}
void Physics2D::set_sleeping(bool enabled) {
  PhysicsWorld::Get().set_sleeping(enabled);
}

bool Physics2D::queriesHitTriggers() {
  return PhysicsWorld::Get().settings().queriesHitTriggers;
}
void Physics2D::set_queriesHitTriggers(bool enabled) {
  PhysicsWorld::Get().set_queriesHitTriggers(enabled);
}

bool Physics2D::queriesStartInColliders() {
  return PhysicsWorld::Get().queriesStartInColliders();
}
void Physics2D::set_queriesStartInColliders(bool enabled) {
  PhysicsWorld::Get().set_queriesStartInColliders(enabled);
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
  PhysicsWorld::Get().SetIgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
  // Invalid layers are logged and read as not ignored; otherwise the answer is the opposite of
  // Collides.
  if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
  return !PhysicsWorld::Get().settings().Collides(layer1, layer2);
}

void Physics2D::SyncTransforms() {
  PhysicsWorld::Get().SyncTransforms();
}

// Of several colliders at the point, the one constructed first is returned.
Collider2D* Physics2D::OverlapPoint(const Vector2& point, LayerMask layerMask) {
  auto all = PointQuery(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point, LayerMask layerMask) {
  return PointQuery(point, layerMask);
}

Collider2D* Physics2D::OverlapCircle(const Vector2& point, float radius, LayerMask layerMask) {
  auto all = OverlapCircleAll(point, radius, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vector2& point, float radius,
                                                     LayerMask layerMask) {
  b2CircleShape circle;
  circle.m_p = ToB2(point);
  // A negative radius becomes 0, which makes the circle a point.
  circle.m_radius = std::max(0.0f, radius);
  return ShapeQuery(circle, layerMask);
}

Collider2D* Physics2D::OverlapBox(const Vector2& point, const Vector2& size, float angle,
                                  LayerMask layerMask) {
  auto all = OverlapBoxAll(point, size, angle, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(const Vector2& point, const Vector2& size,
                                                  float angle, LayerMask layerMask) {
  return ShapeQuery(BoxShape(point, size, angle), layerMask);
}

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance,
                                LayerMask layerMask) {
  // With all false, Cast returns at most one hit: a collider around the origin if that test is on
  // and finds one, else the nearest along the ray.
  auto hits = Cast(origin, direction, distance, layerMask, false);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance, LayerMask layerMask) {
  return Cast(origin, direction, distance, layerMask, true);
}

}  // namespace engine
