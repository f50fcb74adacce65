/*
 * Ties a collider component to fixtures on a Box2D body while it is enabled. Attach finds the
 * body, either that of the nearest Rigidbody2D going up the parents or a static one of its own,
 * and BuildFixtures has the subclass pass its shapes to AddShape; Detach undoes this. Setters
 * change live fixtures or rebuild them, and otherwise just store the value for the next build.
 * Changes to shapes, density or the trigger flag end with ApplyMass on the rigidbody, if there is
 * one.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

// A static inside a function is set up on first use, so the counter is ready even for a collider
// made during static initialization.
Static<std::uint64_t>& NextSerial() {
  static Static<std::uint64_t> next(1);
  return next;
}

// Reads back the pointer that AddShape stored. It was stored as a Collider2D pointer, so it must
// be cast back to that type and not to a subclass.
const Collider2D* OwnerOf(const b2Fixture* fixture) {
  // b2Fixture has no const GetUserData.
  return reinterpret_cast<const Collider2D*>(
      const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

// Grows the box by a circle around p. The first point sets the box outright, because its corners
// hold no usable values before that.
void Extend(b2AABB& box, bool& any, const b2Vec2& p, float radius) {
  const b2Vec2 r(radius, radius);
  if (!any) {
    box.lowerBound = p - r;
    box.upperBound = p + r;
    any = true;
    return;
  }
  box.lowerBound = b2Min(box.lowerBound, p - r);
  box.upperBound = b2Max(box.upperBound, p + r);
}

}  // namespace

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
  t.Property("offset", &Collider2D::offset, &Collider2D::set_offset)
      .Property("isTrigger", &Collider2D::isTrigger, &Collider2D::set_isTrigger)
      .Property("sharedMaterial", &Collider2D::sharedMaterial, &Collider2D::set_sharedMaterial)
      .Property("density", &Collider2D::density, &Collider2D::set_density);
}

Collider2D::Collider2D() : serial_(NextSerial().get()++) {}

// Does nothing when OnDisable has already detached the collider.
Collider2D::~Collider2D() {
  Detach();
}

void Collider2D::set_offset(const Vector2& offset) {
  if (offset == offset_) return;
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::set_isTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (!attached()) return;
  // New fixtures rather than b2Fixture::SetSensor: a contact that is already touching would
  // otherwise never report its trigger entry.
  DestroyFixtures();
  // ShapeChanged would not do here: it may reshape the old fixtures in place, and they would keep
  // their old sensor flag.
  BuildFixtures();
  if (rigidbody_) rigidbody_->ApplyMass();
}

void Collider2D::set_sharedMaterial(const Asset<PhysicsMaterial2D>& material) {
  sharedMaterial_ = material;
  ApplyMaterial();
}

void Collider2D::set_density(float density) {
  density_ = std::max(0.0f, density);
  for (b2Fixture* f : fixtures_) f->SetDensity(density_);
  // SetDensity alone leaves the body's mass as it was.
  if (rigidbody_) rigidbody_->ApplyMass();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // While attached, this is the rigidbody whose body really carries the fixtures, or null for a
  // static body of its own. A detached collider has no stored owner and searches its parents.
  if (attached()) return rigidbody_;
  return gameObject()->GetComponentInParent<Rigidbody2D>(true);
}

Bounds Collider2D::bounds() const {
  const Vector3 origin = transform()->position();
  b2AABB box;
  bool any = false;
  for (const b2Fixture* f : fixtures_) {
    // Points are placed with the body's transform, so the result shows where the physics has the
    // collider.
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* shape = f->GetShape();
    // Polygons and chains carry Box2D's skin in their radius; only the edge radius beyond it
    // belongs to the collider's outline.
    const float rounding = std::max(0.0f, shape->m_radius - b2_polygonRadius);
    switch (shape->GetType()) {
      case b2Shape::e_circle: {
        auto* circle = static_cast<const b2CircleShape*>(shape);
        // A circle has no skin, so its full radius counts.
        Extend(box, any, b2Mul(xf, circle->m_p), circle->m_radius);
        break;
      }
      case b2Shape::e_polygon: {
        auto* polygon = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < polygon->m_count; ++i)
          Extend(box, any, b2Mul(xf, polygon->m_vertices[i]), rounding);
        break;
      }
      case b2Shape::e_chain: {
        auto* chain = static_cast<const b2ChainShape*>(shape);
        for (int i = 0; i < chain->m_count; ++i)
          Extend(box, any, b2Mul(xf, chain->m_vertices[i]), rounding);
        break;
      }
      case b2Shape::e_edge: {
        auto* edge = static_cast<const b2EdgeShape*>(shape);
        Extend(box, any, b2Mul(xf, edge->m_vertex1), rounding);
        Extend(box, any, b2Mul(xf, edge->m_vertex2), rounding);
        break;
      }
      default:
        break;
    }
  }
  // Without fixtures the bounds shrink to the object's position.
  if (!any) return Bounds(origin, Vector3::zero);
  Bounds b;
  b.SetMinMax({box.lowerBound.x, box.lowerBound.y, origin.z},
              {box.upperBound.x, box.upperBound.y, origin.z});
  return b;
}

bool Collider2D::OverlapPoint(const Vector2& point) const {
  // Fixtures on a disabled body do not count. Chain and edge shapes enclose no area, so Box2D
  // never reports a point inside them.
  if (!attached() || !body_->IsEnabled()) return false;
  const b2Vec2 p = detail::ToB2(point);
  for (const b2Fixture* f : fixtures_)
    if (f->TestPoint(p)) return true;
  return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
  if (!attached() || !other.attached()) return false;
  // The list covers the whole body, including contacts of other colliders on it, so both owners
  // are compared, in either order. A contact can exist while only the broad-phase boxes overlap,
  // hence the IsTouching test.
  for (const b2ContactEdge* edge = body_->GetContactList(); edge; edge = edge->next) {
    const b2Contact* contact = edge->contact;
    if (!contact->IsTouching()) continue;
    const Collider2D* a = OwnerOf(contact->GetFixtureA());
    const Collider2D* b = OwnerOf(contact->GetFixtureB());
    if ((a == this && b == &other) || (a == &other && b == this)) return true;
  }
  return false;
}

void Collider2D::OnEnable() {
  Attach();
}

void Collider2D::OnDisable() {
  Detach();
}

void Collider2D::OnLayerChanged() {
  for (b2Fixture* f : fixtures_) {
    // Starts from the current filter so that its mask and group stay as they are. The layer is
    // stored in the same form as in AddShape.
    b2Filter filter = f->GetFilterData();
    filter.categoryBits = static_cast<std::uint16_t>(gameObject()->layer());
    f->SetFilterData(filter);  // refilters: contacts that the new layer forbids end
  }
}

// Begins at the collider's own object. A rigidbody that has no body at the moment is passed over
// and the search goes on upwards; null means the collider needs a static body of its own.
Rigidbody2D* Collider2D::FindOwner() const {
  for (const GameObject* go = gameObject(); go; go = go->parent()) {
    Rigidbody2D* rb = go->GetComponent<Rigidbody2D>();
    if (rb && rb->body_) return rb;
  }
  return nullptr;
}

// True when destruction is pending for the collider, its object or one of the parents.
bool Collider2D::Doomed() const {
  if (destroyRequested()) return true;
  for (const GameObject* go = gameObject(); go; go = go->parent())
    if (go->destroyRequested()) return true;
  return false;
}

void Collider2D::Attach() {
  if (attached()) return;
  PhysicsWorld& world = PhysicsWorld::Get();
  world_ = &world;
  if (Rigidbody2D* rb = FindOwner()) {
    // Set before the fixtures are built, because the frame and the fallback material both depend
    // on the rigidbody.
    rigidbody_ = rb;
    body_ = rb->body_;
    rb->AttachCollider(*this);
  } else {
    Transform* t = transform();
    const Vector3 p = t->position();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.angle = detail::ZAngle(t->rotation());
    body_ = world.world().CreateBody(&def);
    ownBody_ = true;
    ownSlot_ = world.AddBody(body_, t, nullptr, this);
  }
  // Marks the current pose as seen, since the fixtures built next already reflect it.
  seenVersion_ = transform()->poseVersion();
  BuildFixtures();
  if (rigidbody_) rigidbody_->ApplyMass();
}

void Collider2D::Detach() {
  if (!attached()) return;
  // Fixtures go while the body still exists. Removing the body first would free them and leave
  // dangling pointers in fixtures_.
  DestroyFixtures();
  if (ownBody_) {
    world_->RemoveBody(ownSlot_);
  } else if (Rigidbody2D* rb = rigidbody_) {
    // Cleared before the calls below, so they already find the collider without an owner; rb keeps
    // the pointer for them.
    rigidbody_ = nullptr;
    rb->DetachCollider(*this);
    rb->ApplyMass();
  }
  body_ = nullptr;
  rigidbody_ = nullptr;
  ownBody_ = false;
  world_ = nullptr;
}

void Collider2D::DestroyFixtures() {
  for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
  fixtures_.clear();
}

void Collider2D::BuildFixtures() {
  // Remembered so that RefreshShapeIfChanged can tell whether a later frame differs enough to
  // rebuild.
  builtFrame_ = CurrentFrame();
  CreateShapes(builtFrame_);
}

// CreateFixture clones the shape, so subclasses can pass a local variable.
void Collider2D::AddShape(const b2Shape& shape) {
  const PhysicsMaterial2D& m = material();
  b2FixtureDef def;
  def.shape = &shape;
  def.density = density_;
  def.friction = m.friction;
  def.restitution = m.bounciness;
  def.isSensor = isTrigger_;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  // The contact filter reads the layer from here: new pairs are filtered inside the solver's
  // broad phase, where a walk to the game object for each pair would cost cache misses.
  def.filter.categoryBits = static_cast<std::uint16_t>(gameObject()->layer());
  fixtures_.push_back(body_->CreateFixture(&def));
}

void Collider2D::ShapeChanged() {
  if (!attached()) return;
  const detail::ShapeFrame frame = CurrentFrame();
  builtFrame_ = frame;
  // Reshaping in place keeps the fixtures and their contacts. With no fixtures, or when the
  // subclass returns false, everything is made anew, which may leave none.
  if (!fixtures_.empty() && ReshapeInPlace(frame)) {
    // The same pose again makes Box2D refit the fixtures' broad-phase boxes.
    body_->SetTransform(body_->GetPosition(), body_->GetAngle());
    // A sleeping body would not react to its new shape.
    if (body_->GetType() != b2_staticBody) body_->SetAwake(true);
  } else {
    DestroyFixtures();
    CreateShapes(frame);
  }
  if (rigidbody_) rigidbody_->ApplyMass();
}

void Collider2D::RefreshShapeIfChanged() {
  // Stored before the early returns, so the same pose is not handled twice.
  seenVersion_ = transform()->poseVersion();
  if (!attached()) return;
  // Moved to another parent: it may belong to another body now. Bodies cannot be made or
  // destroyed while the world walks its bodies, so the move waits for the end of the walk.
  if (FindOwner() != rigidbody_) {
    // For a collider on its own static body, both sides of the comparison are null, so an ordinary
    // move does not queue it.
    world_->QueueReattach(*this);
    return;
  }
  if (CurrentFrame().Near(builtFrame_)) return;
  ShapeChanged();
}

void Collider2D::ApplyMaterial() {
  // Without fixtures there is nothing to update, and body_ may be null. AddShape reads the
  // material when it makes new ones.
  if (fixtures_.empty()) return;
  const PhysicsMaterial2D& m = material();
  for (b2Fixture* f : fixtures_) {
    f->SetFriction(m.friction);
    f->SetRestitution(m.bounciness);
  }
  // Contacts mix the two fixtures' values when they begin; existing ones mix again now.
  for (b2ContactEdge* edge = body_->GetContactList(); edge; edge = edge->next) {
    b2Contact* contact = edge->contact;
    if (OwnerOf(contact->GetFixtureA()) == this || OwnerOf(contact->GetFixtureB()) == this) {
      contact->ResetFriction();
      contact->ResetRestitution();
    }
  }
}

// Drops the pointers without a call into Box2D, unlike Detach. This suits a body that has already
// been destroyed together with its fixtures, where destroying them again would touch freed memory.
void Collider2D::ForgetBody() {
  body_ = nullptr;
  rigidbody_ = nullptr;
  world_ = nullptr;
  ownBody_ = false;
  fixtures_.clear();
}

// The collider's own material wins, then the rigidbody's, then the default. The default is static
// so that the returned reference stays valid.
const PhysicsMaterial2D& Collider2D::material() const {
  static const PhysicsMaterial2D kDefault;
  if (sharedMaterial_) return *sharedMaterial_;
  if (rigidbody_ && rigidbody_->sharedMaterial()) return *rigidbody_->sharedMaterial();
  return kDefault;
}

detail::ShapeFrame Collider2D::CurrentFrame() const {
  // On its own static body the collider's transform serves as both arguments.
  const Transform* bodyTransform = rigidbody_ ? rigidbody_->transform() : transform();
  return detail::ShapeFrame::Of(*transform(), *bodyTransform);
}

}  // namespace engine
