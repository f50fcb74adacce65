/*
 * Steps the Box2D world and keeps its bodies and the engine's transforms in agreement. Each entry
 * in entries_ records the pose and transform version last exchanged: SyncTransforms pushes
 * transforms whose version has moved on, WriteBack carries the solver's results the other way, and
 * both update the record so that neither takes the other's writing for a new change. Joints,
 * moves, reattachments and trigger contacts are queued by object id and resolved again when their
 * turn comes, because the objects may have died meanwhile. Box2D's contact callbacks only count
 * and queue; game code runs at the end of FixedStep.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

Collider2D* OwnerOf(b2Fixture* fixture) {
  return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// The cast is unchecked, so T must fit the object the id was taken from. Callers test for null
// unless they have just pruned dead ids.
template <class T>
T* Live(ObjectId id) {
  return static_cast<T*>(Object::Resolve(id));
}

// Box2D may report the two colliders in either order; sorting the addresses gives both orders one
// key.
std::pair<const void*, const void*> PairKey(const Collider2D* a, const Collider2D* b) {
  return a < b ? std::pair<const void*, const void*>(a, b)
               : std::pair<const void*, const void*>(b, a);
}

// Below this turn (radians) a transform's angle counts as the body's own: reading an angle
// back through a quaternion rounds, and pushing that rounding would wake resting bodies.
constexpr float kAngleTolerance = 1e-6f;

}  // namespace

// The world_ initializer reads settings_, so settings_ must be declared before it. Box2D keeps the
// three listener pointers as given, so this object must not change its address while world_ lives.
PhysicsWorld::PhysicsWorld()
    : settings_(ProjectSettings::physics2D()), world_(detail::ToB2(settings_.gravity)) {
  world_.SetContactFilter(this);
  world_.SetContactListener(this);
  world_.SetDestructionListener(this);
  world_.SetAllowSleeping(settings_.sleeping);
  world_.SetContinuousPhysics(settings_.continuousCollision);
}

PhysicsWorld::~PhysicsWorld() {
  // Normally every body is gone by now (objects die before systems); whatever remains must
  // not reach into the freed world later.
  for (Entry& e : entries_) {
    if (!e.body) continue;
    if (e.rigidbody)
      e.rigidbody->ForgetBody();
    else if (e.collider)
      e.collider->ForgetBody();
  }
  // Box2D does not call SayGoodbye when a whole world is torn down, so the hinges are told here.
  for (b2Joint* j = world_.GetJointList(); j; j = j->GetNext())
    if (auto* hinge = reinterpret_cast<HingeJoint2D*>(j->GetUserData().pointer))
      hinge->ForgetJoint();
}

PhysicsWorld& PhysicsWorld::Get() {
  return Runtime::current().GetSystem<PhysicsWorld>();
}

// Unlike Get, this copes with having no runtime: the result is then null, as it is when the
// runtime finds no such system.
PhysicsWorld* PhysicsWorld::Find() {
  Runtime* runtime = Runtime::instance();
  return runtime ? runtime->FindSystem<PhysicsWorld>() : nullptr;
}

// --- Settings ---

void PhysicsWorld::set_gravity(const Vector2& gravity) {
  settings_.gravity = gravity;
  world_.SetGravity(detail::ToB2(gravity));
}

void PhysicsWorld::set_velocityIterations(int iterations) {
  settings_.velocityIterations = std::max(1, iterations);
}

void PhysicsWorld::set_positionIterations(int iterations) {
  settings_.positionIterations = std::max(1, iterations);
}

void PhysicsWorld::set_continuousCollision(bool enabled) {
  settings_.continuousCollision = enabled;
  world_.SetContinuousPhysics(enabled);
}

void PhysicsWorld::set_sleeping(bool enabled) {
  settings_.sleeping = enabled;
  world_.SetAllowSleeping(enabled);
}

void PhysicsWorld::SetIgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  const bool before = settings_.Collides(layerA, layerB);
  settings_.SetIgnore(layerA, layerB, ignore);
  // Box2D asks ShouldCollide when a contact is made or flagged, not on every step, so existing
  // contacts need refiltering. An unchanged setting skips the walk over all fixtures.
  if (settings_.Collides(layerA, layerB) != before) RefilterLayers(layerA, layerB);
}

void PhysicsWorld::RefilterLayers(int layerA, int layerB) {
  for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      // categoryBits holds the layer's number, not a bit mask: layer 5 is stored as 5, not as 1 <<
      // 5.
      const int layer = f->GetFilterData().categoryBits;
      if (layer == layerA || layer == layerB) f->Refilter();
    }
}

int PhysicsWorld::bodyCount() const {
  // The ground body belongs to the world itself and is left out of the count.
  return world_.GetBodyCount() - (ground_ ? 1 : 0);
}

// --- Bodies ---

std::uint32_t PhysicsWorld::AddBody(b2Body* body, Transform* transform, Rigidbody2D* rigidbody,
                                    Collider2D* collider) {
  Entry e;
  e.body = body;
  e.transform = transform;
  e.rigidbody = rigidbody;
  e.collider = collider;
  // Recording the current version declares body and transform to be in agreement, so the body must
  // already stand at the transform's pose. The returned slot holds until Compact moves the entry,
  // which then tells the owner.
  e.version = transform->poseVersion();
  e.position = body->GetPosition();
  e.angle = body->GetAngle();
  e.nested = rigidbody && rigidbody->HasBodyAbove();
  e.root = transform->parent() == nullptr;
  e.childColliders = rigidbody && rigidbody->childColliders_ > 0;
  if (e.nested) ++nestedCount_;
  entries_.push_back(e);
  return static_cast<std::uint32_t>(entries_.size() - 1);
}

void PhysicsWorld::RemoveBody(std::uint32_t slot) {
  Entry& e = entries_[slot];
  b2Body* body = e.body;
  if (e.nested) --nestedCount_;
  // The slot is emptied, not erased, so the indices other owners hold stay right. The body pointer
  // was copied out first because this clears it.
  e = Entry{};
  ++freeSlots_;
  world_.DestroyBody(body);
}

void PhysicsWorld::NoteColliders(std::uint32_t slot, bool childColliders) {
  entries_[slot].childColliders = childColliders;
}

void PhysicsWorld::MarkNested(std::uint32_t slot) {
  Entry& e = entries_[slot];
  // Counting an entry twice would leave nestedCount_ above zero for good and run the second
  // WriteBack pass for nothing.
  if (e.nested) return;
  e.nested = true;
  ++nestedCount_;
}

// For callers that have just brought body and transform together themselves. Called while the two
// differ, it would hide the difference from SyncTransforms.
void PhysicsWorld::NoteExchanged(std::uint32_t slot) {
  Entry& e = entries_[slot];
  e.version = e.transform->poseVersion();
  e.position = e.body->GetPosition();
  e.angle = e.body->GetAngle();
}

b2Body* PhysicsWorld::ground() {
  if (!ground_) {
    // A default definition gives a static body at the origin. It gets no entry, so neither the
    // sync nor the write-back touches it.
    b2BodyDef def;
    ground_ = world_.CreateBody(&def);
  }
  return ground_;
}

// With 64 free slots, 256 entries are compacted (64 * 4 = 256) but 257 are not. `out` never passes
// `i`, so moving an entry down cannot overwrite one that is still to be read.
void PhysicsWorld::Compact() {
  // Freed slots keep creation order cheap to hold; squeeze them out once they are many.
  if (freeSlots_ < 64 || freeSlots_ * 4 < entries_.size()) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.body) continue;
    const auto slot = static_cast<std::uint32_t>(out);
    // Owners keep their index, so each must learn its new one before it next calls in with a slot.
    if (e.rigidbody)
      e.rigidbody->slot_ = slot;
    else
      e.collider->ownSlot_ = slot;
    if (out != i) entries_[out] = e;
    ++out;
  }
  entries_.resize(out);
  freeSlots_ = 0;
}

void PhysicsWorld::QueueJoint(HingeJoint2D& joint) {
  const ObjectId id = joint.instanceId();
  if (std::find(queuedJoints_.begin(), queuedJoints_.end(), id) == queuedJoints_.end())
    queuedJoints_.push_back(id);
}

void PhysicsWorld::QueueReattach(Collider2D& collider) {
  reattach_.push_back(collider.instanceId());
}

void PhysicsWorld::QueueMove(Rigidbody2D& body) {
  moving_.push_back(body.instanceId());
}

void PhysicsWorld::TrackConstraints(Rigidbody2D& body) {
  const ObjectId id = body.instanceId();
  if (std::find(constrained_.begin(), constrained_.end(), id) == constrained_.end())
    constrained_.push_back(id);
}

// --- The step ---

void PhysicsWorld::FixedStep() {
  // The order matters: joints are made after the sync so that they see current poses, AfterStep
  // precedes WriteBack so that its changes to bodies reach the transforms in the same step, and
  // triggers come last, when transforms are up to date and Box2D is no longer locked.
  Compact();
  SyncTransforms();
  MakeQueuedJoints();
  BeforeStep();
  world_.Step(Time::fixedDeltaTime(), settings_.velocityIterations, settings_.positionIterations);
  ++steps_;
  AfterStep();
  WriteBack(false);
  // Bodies below other bodies go second: writing a parent moves its children's transforms.
  if (nestedCount_ > 0) WriteBack(true);
  DispatchTriggers();
}

void PhysicsWorld::SyncTransforms() {
  for (Entry& e : entries_) {
    if (!e.body) continue;
    // A child collider can move without changing the version of its body's transform, so entries
    // that have such colliders are checked even when the body itself has not moved.
    if (e.transform->poseVersion() != e.version)
      PushPose(e);
    else if (e.childColliders)
      CheckChildColliders(*e.rigidbody);
  }
  if (reattach_.empty()) return;
  std::vector<ObjectId> moved;
  // The queue is taken whole, so a reattachment queued during the loop waits for the next sync.
  // Colliders that died or were detached since are passed over.
  moved.swap(reattach_);
  for (ObjectId id : moved) {
    Collider2D* c = Live<Collider2D>(id);
    if (!c || !c->attached()) continue;
    c->Detach();
    c->Attach();
  }
}

void PhysicsWorld::PushPose(Entry& e) {
  e.version = e.transform->poseVersion();
  const Vector3 p = e.transform->position();
  b2Body* b = e.body;
  const float current = b->GetAngle();
  // Turning by the shortest way keeps the body's angle continuous (it is not wrapped).
  const float turn =
      std::remainder(detail::ZAngle(e.transform->rotation()) - current, 2.0f * Mathf::PI);
  const b2Vec2& at = b->GetPosition();
  // The version can change while the pose stays the same, and a body is not woken for that.
  // SetTransform does not wake a body by itself, hence the explicit SetAwake.
  if (p.x != at.x || p.y != at.y || std::abs(turn) > kAngleTolerance) {
    b->SetTransform({p.x, p.y}, current + turn);
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
  }
  e.position = b->GetPosition();
  e.angle = b->GetAngle();
  e.root = e.transform->parent() == nullptr;  // reparenting moves the pose version too
  if (e.rigidbody) {
    const bool nested = e.rigidbody->HasBodyAbove();
    if (nested != e.nested) {
      nested ? ++nestedCount_ : --nestedCount_;
      e.nested = nested;
    }
    for (Collider2D* c : e.rigidbody->colliders_) c->RefreshShapeIfChanged();
  } else {
    e.collider->RefreshShapeIfChanged();
  }
}

void PhysicsWorld::CheckChildColliders(Rigidbody2D& rb) {
  for (Collider2D* c : rb.colliders_)
    if (c->gameObject() != rb.gameObject() && c->transform()->poseVersion() != c->seenVersion_)
      c->RefreshShapeIfChanged();
}

void PhysicsWorld::MakeQueuedJoints() {
  if (queuedJoints_.empty()) return;
  std::vector<ObjectId> queued;
  // The loop appends to queuedJoints_, so it walks a swapped-out list. A hinge goes back only if
  // it failed and still wants a joint; the others drop out.
  queued.swap(queuedJoints_);
  for (ObjectId id : queued) {
    HingeJoint2D* hinge = Live<HingeJoint2D>(id);
    if (hinge && !hinge->TryCreateJoint() && hinge->wantsJoint()) queuedJoints_.push_back(id);
  }
}

void PhysicsWorld::BeforeStep() {
  const float dt = Time::fixedDeltaTime();
  // Pruning first is what allows the loop below to use Live's result without a null test; the same
  // holds for constrained_.
  std::erase_if(moving_, [](ObjectId id) {
    Rigidbody2D* rb = Live<Rigidbody2D>(id);
    return !rb || !rb->body_ || !rb->moveQueued_;
  });
  for (ObjectId id : moving_) Live<Rigidbody2D>(id)->BeginMove(dt);
  std::erase_if(constrained_, [](ObjectId id) {
    Rigidbody2D* rb = Live<Rigidbody2D>(id);
    // A body stays listed while X or Y is frozen; freezing rotation alone does not keep it here.
    return !rb || !rb->body_ ||
           !(HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionX) ||
             HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionY));
  });
  for (ObjectId id : constrained_) Live<Rigidbody2D>(id)->HoldFrozenPosition(false);
}

void PhysicsWorld::AfterStep() {
  // No null test is needed as long as nothing is destroyed between BeforeStep and here, which is
  // why the contact callbacks must not run game code.
  for (ObjectId id : moving_) Live<Rigidbody2D>(id)->EndMove();
  moving_.clear();
  for (ObjectId id : constrained_) Live<Rigidbody2D>(id)->HoldFrozenPosition(true);
}

void PhysicsWorld::WriteBack(bool nestedPass) {
  for (Entry& e : entries_) {
    if (!e.rigidbody || e.nested != nestedPass) continue;
    b2Body* b = e.body;
    if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
    const b2Transform& xf = b->GetTransform();
    const float angle = b->GetAngle();
    Transform* t = e.transform;
    // The version counts too: when the first pass moves a parent, a nested body that stood still
    // has a transform that was dragged along, and it must be put back at the body's place.
    if (xf.p == e.position && angle == e.angle && t->poseVersion() == e.version) continue;
    const Quaternion q = detail::ZRotation(xf.q);
    // Without a parent, local and world pose are the same, so the direct setter will do; z is kept
    // because the body knows only x and y.
    if (e.root)
      t->SetLocalPositionAndRotation({xf.p.x, xf.p.y, t->localPosition().z}, q);
    else
      t->SetPositionXYAndRotation(xf.p.x, xf.p.y, q);
    // Without this the next SyncTransforms would take this write for a move by the game and push
    // it back.
    e.version = t->poseVersion();
    e.position = xf.p;
    e.angle = angle;
    // Their transforms moved with this one; their shapes did not change relative to the body.
    if (e.childColliders)
      for (Collider2D* c : e.rigidbody->colliders_) c->seenVersion_ = c->transform()->poseVersion();
  }
}

// --- Triggers ---

void PhysicsWorld::DispatchTriggers() {
  if (triggerEnters_.empty()) return;
  std::vector<std::pair<ObjectId, ObjectId>> enters;
  // Contacts queued while callbacks run wait for the next dispatch, and the loop's list stays
  // unchanged.
  enters.swap(triggerEnters_);
  for (const auto& [a, b] : enters) {
    Deliver(a, b);
    Deliver(b, a);
  }
}

void PhysicsWorld::Deliver(ObjectId receiver, ObjectId other) {
  Collider2D* self = Live<Collider2D>(receiver);
  if (!self || !Live<Collider2D>(other)) return;
  GameObject* go = self->gameObject();
  // The body's object hears about the contacts of its child colliders too.
  Rigidbody2D* rb = self->attachedRigidbody();
  // The id stays empty when the body is on the collider's own object, so that object hears once.
  // An id is held, not a pointer, because the first Send may destroy the body's object.
  const ObjectId bodyObject =
      rb && rb->gameObject() != go ? rb->gameObject()->instanceId() : ObjectId{};
  Send(go, other);
  if (bodyObject) Send(Live<GameObject>(bodyObject), other);
}

void PhysicsWorld::Send(GameObject* go, ObjectId other) {
  if (!go || !go->activeInHierarchy()) return;
  const ObjectId goId = go->instanceId();
  // Callbacks may destroy anything, this object and the other collider included: hold ids.
  std::vector<ObjectId> receivers;
  receivers.reserve(go->components().size());
  for (const auto& c : go->components()) receivers.push_back(c->instanceId());
  for (ObjectId id : receivers) {
    // Everything is resolved afresh for each receiver: the last callback may have destroyed or
    // deactivated the object, removed the component or destroyed the other collider.
    go = Live<GameObject>(goId);
    Collider2D* otherCollider = Live<Collider2D>(other);
    if (!go || !go->activeInHierarchy() || !otherCollider) return;
    Component* c = Live<Component>(id);
    if (!c || c->gameObject() != go) continue;
    // An exception is logged and the remaining components still get their call.
    try {
      c->OnTriggerEnter2D(*otherCollider);
    } catch (const std::exception& e) {
      Log::Error(
          fmt::format("{} in {}.OnTriggerEnter2D on '{}'", e.what(), c->type().name, go->name()),
          go);
    } catch (...) {
      Log::Error(fmt::format("unknown exception in {}.OnTriggerEnter2D on '{}'", c->type().name,
                             go->name()),
                 go);
    }
  }
}

// --- Box2D callbacks ---

bool PhysicsWorld::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
  // This replaces Box2D's default filter, so mask bits and group indices have no say; the layer
  // matrix alone decides.
  return settings_.Collides(fixtureA->GetFilterData().categoryBits,
                            fixtureB->GetFilterData().categoryBits);
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!fa->IsSensor() && !fb->IsSensor()) return;
  Collider2D* a = OwnerOf(fa);
  Collider2D* b = OwnerOf(fb);
  // Contacts are counted per pair of colliders. If three pieces of one collider enter a trigger,
  // the count goes 1, 2, 3 and only the first queues an enter.
  if (++sensorTouches_[PairKey(a, b)] == 1)
    triggerEnters_.emplace_back(a->instanceId(), b->instanceId());
}

void PhysicsWorld::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!fa->IsSensor() && !fb->IsSensor()) return;
  // Only the pointers are compared: this runs while a collider is being destroyed, too.
  auto it = sensorTouches_.find(PairKey(OwnerOf(fa), OwnerOf(fb)));
  // At zero the pair is erased, so a later touch counts from 1 and reports again. An enter already
  // queued is not withdrawn, even if the contact ends before the dispatch.
  if (it != sensorTouches_.end() && --it->second <= 0) sensorTouches_.erase(it);
}

// Box2D calls this when a joint dies along with one of its bodies, not when DestroyJoint is called
// directly.
void PhysicsWorld::SayGoodbye(b2Joint* joint) {
  if (auto* hinge = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer))
    hinge->JointGone();
}

void PhysicsWorld::SayGoodbye(b2Fixture* fixture) {
  // Called for fixtures that go down with their body; dropping the pointer keeps the collider from
  // holding a freed fixture.
  if (Collider2D* c = OwnerOf(fixture)) std::erase(c->fixtures_, fixture);
}

}  // namespace engine
