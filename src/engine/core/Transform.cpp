/*
 * Keeps each object's pose as local values and derives world values lazily. Every pose write ends
 * in Changed(), which only raises counters; a later read compares poseVersion() with the cached
 * version and, if they differ, recomputes from the parent's world values, which refresh themselves
 * the same way up the chain. Setters given world values first convert them into the parent's
 * space. Hierarchy edits move the owning pointer between the child list or scene root list and
 * keep the transform and object parent links in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"

namespace engine {

void Transform::Reflect(TypeBuilder<Transform>&) {
  // The pose is copied by Instantiate and written by scene files directly.
}

// Must follow every write to a local field or to parent_. Without it, this transform and its
// descendants would go on returning cached world values.
void Transform::Changed() {
  ++ownVersion_;
  ++anyVersion_;
}

// A change anywhere in the chain raises the sum: with own count 3 and a parent at 5 the result is
// 8, and 9 after the parent moves. Counts start at 1, so the result is never 0, the value that
// marks an empty cache.
std::uint64_t Transform::poseVersion() const {
  std::uint64_t version = ownVersion_;
  for (const Transform* p = parent_; p; p = p->parent_) version += p->ownVersion_;
  return version;
}

// Recursion runs through the parent's accessors, which bring its own cache up to date first. A
// chain that has not changed costs only the version walk.
void Transform::UpdateWorld() const {
  const std::uint64_t version = poseVersion();
  if (version == worldVersion_) return;
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  if (Transform* p = parent()) {
    localToWorld_ = p->localToWorldMatrix() * local;
    worldRotation_ = p->rotation() * localRotation_;
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  worldVersion_ = version;
}

Vector3 Transform::position() const {
  // The same numbers as the world matrix's last column (TRS puts the local position there, and
  // the parent's matrix times it is this product), without working out the rest of the matrix:
  // the physics step and the food read thousands of positions whose rotation nobody asks for.
  if (!parent_) return localPosition_;
  // Otherwise only the parent's matrix is refreshed; this transform's own cache stays stale until
  // a caller needs its matrix or rotation.
  if (poseVersion() == worldVersion_) return localToWorld_.GetPosition();
  return parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_);
}

void Transform::set_position(const Vector3& position) {
  Transform* p = parent();
  set_localPosition(p ? p->InverseTransformPoint(position) : position);
}

void Transform::set_localPosition(const Vector3& position) {
  localPosition_ = position;
  Changed();
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

// World rotation is parent times local, so the parent's inverse goes on the left to solve for
// local.
void Transform::set_rotation(const Quaternion& rotation) {
  Transform* p = parent();
  set_localRotation(p ? Quaternion::Inverse(p->rotation()) * rotation : rotation);
}

// Normalizing here keeps rounding errors from building up over repeated turns such as Rotate().
void Transform::set_localRotation(const Quaternion& rotation) {
  localRotation_ = rotation.normalized();
  Changed();
}

Vector3 Transform::eulerAngles() const {
  return rotation().eulerAngles();
}
void Transform::set_eulerAngles(const Vector3& angles) {
  set_rotation(Quaternion::Euler(angles));
}
Vector3 Transform::localEulerAngles() const {
  return localRotation_.eulerAngles();
}
void Transform::set_localEulerAngles(const Vector3& angles) {
  set_localRotation(Quaternion::Euler(angles));
}

void Transform::set_localScale(const Vector3& scale) {
  localScale_ = scale;
  Changed();
}

// Multiplies the local scales up the chain axis by axis, ignoring rotations: local x 2 under a
// parent with x 3 gives 6.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale_);
  return s;
}

// Converts both values against the same parent pose and raises the version once, where two
// separate setters would do so twice.
void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  Transform* p = parent();
  if (p) {
    SetLocalPositionAndRotation(p->InverseTransformPoint(position),
                                Quaternion::Inverse(p->rotation()) * rotation);
  } else {
    SetLocalPositionAndRotation(position, rotation);
  }
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  localPosition_ = position;
  localRotation_ = rotation.normalized();
  Changed();
}

void Transform::SetPositionXYAndRotation(float x, float y, const Quaternion& rotation) {
  Transform* p = parent();
  if (!p) {
    SetLocalPositionAndRotation({x, y, localPosition_.z}, rotation);
    return;
  }
  // The z row of parent * TRS(local), term for term as the matrix product has it.
  const Matrix4x4& up = p->localToWorldMatrix();
  // Must be read from the old local position, before the write below replaces it.
  const float z =
      up.m20 * localPosition_.x + up.m21 * localPosition_.y + up.m22 * localPosition_.z + up.m23;
  SetLocalPositionAndRotation(p->InverseTransformPoint({x, y, z}),
                              Quaternion::Inverse(p->rotation()) * rotation);
}

Vector3 Transform::up() const {
  return rotation() * Vector3::up;
}
Vector3 Transform::right() const {
  return rotation() * Vector3::right;
}
Vector3 Transform::forward() const {
  return rotation() * Vector3::forward;
}

// The rotation is built from the world axis, not from the current pose, so any earlier twist about
// the new direction is lost. set_right() works the same way.
void Transform::set_up(const Vector3& direction) {
  set_rotation(Quaternion::FromToRotation(Vector3::up, direction));
}

void Transform::set_right(const Vector3& direction) {
  set_rotation(Quaternion::FromToRotation(Vector3::right, direction));
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return localToWorld_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
  UpdateWorld();
  // The inverse has its own version because it is costly and many transforms are never asked for
  // it. After UpdateWorld() the world version is at least 1, so the initial 0 forces the first
  // computation.
  if (inverseVersion_ != worldVersion_) {
    worldToLocal_ = localToWorld_.inverse();
    inverseVersion_ = worldVersion_;
  }
  return worldToLocal_;
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
  return localToWorldMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
  return worldToLocalMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::TransformDirection(const Vector3& direction) const {
  return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
  return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
  return localToWorldMatrix().MultiplyVector(vector);
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
  return worldToLocalMatrix().MultiplyVector(vector);
}

// The offset is rotated but not scaled: with a world rotation of 90 degrees about z, (1, 0, 0)
// moves the object by (0, 1, 0) whatever its scale.
void Transform::Translate(const Vector3& translation) {
  set_position(position() + TransformDirection(translation));
}

void Transform::TranslateWorld(const Vector3& translation) {
  set_position(position() + translation);
}

// Multiplying on the right applies the new turn in the object's own axes; on the left it would
// turn about the parent's axes.
void Transform::Rotate(const Vector3& eulerAngles) {
  set_localRotation(localRotation_ * Quaternion::Euler(eulerAngles));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* go = gameObject();
  GameObject* target = newParent ? newParent->gameObject() : nullptr;
  if (target == go->parent()) return;
  // IsChildOf() is true for the transform itself, so this also refuses making an object its own
  // parent.
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error(fmt::format("Cannot make '{}' a child of its own descendant '{}'", go->name(),
                           target->name()),
               go);
    return;
  }
  if (target && go->isPrototype() != target->isPrototype()) {
    Log::Error(fmt::format("Cannot move '{}' between a template and a scene", go->name()), go);
    return;
  }

  // These must be read before parent_ changes, since all of them are worked out through the old
  // parent chain.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();
  const std::uint64_t versionBefore = poseVersion();

  // Take the object out of its current place.
  auto& from = go->parent_ ? go->parent_->children_ : go->scene_->roots;
  auto it = std::find_if(from.begin(), from.end(), [go](const auto& p) { return p.get() == go; });
  // Ownership is taken out before the erase; erasing a slot that still held the pointer would
  // destroy the object.
  std::unique_ptr<GameObject> owned = std::move(*it);
  from.erase(it);

  if (target) {
    go->parent_ = target;
    parent_ = newParent;
    if (target->scene_ != go->scene_) Lifecycle::MoveTreeToScene(*go, target->scene_);
    target->children_.push_back(std::move(owned));
  } else {
    go->parent_ = nullptr;
    parent_ = nullptr;
    go->scene_->roots.push_back(std::move(owned));
  }

  if (worldPositionStays) {
    Transform* p = parent();
    // The fields are written directly so that the whole move is published by the single Changed()
    // below.
    localPosition_ = p ? p->InverseTransformPoint(worldPosition) : worldPosition;
    localRotation_ =
        p ? (Quaternion::Inverse(p->rotation()) * worldRotation).normalized() : worldRotation;
    if (p) {
      const Vector3 ps = p->lossyScale();
      // A parent scale of 0 on an axis cannot be undone, so the local scale becomes 0 there
      // instead of infinity or NaN. Normally world 6 under parent 2 gives local 3.
      auto divide = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
      localScale_ = {divide(worldScale.x, ps.x), divide(worldScale.y, ps.y),
                     divide(worldScale.z, ps.z)};
    } else {
      localScale_ = worldScale;
    }
  }
  // The new parents may have changed less often than the old ones: the version of this
  // transform, and so of everything below it, must still go up.
  const std::uint64_t versionAfter = poseVersion();
  // For example, 10 before and 4 after adds 6, and Changed() then makes it 11, a value no cache
  // filled under the old parent can hold.
  if (versionAfter <= versionBefore) ownVersion_ += versionBefore - versionAfter;
  Changed();
  // Runs last, once the links and pose are final. A root has no parent to switch it off, hence
  // true.
  Lifecycle::RefreshActive(*go, target ? target->activeInTree_ : true);
}

int Transform::childCount() const {
  return static_cast<int>(gameObject()->children().size());
}

Transform* Transform::GetChild(int index) const {
  const auto& children = gameObject()->children();
  if (index < 0 || index >= static_cast<int>(children.size())) {
    Log::Error(fmt::format("Transform child out of bounds: {} of {} on '{}'", index,
                           children.size(), name()),
               this);
    return nullptr;
  }
  return children[static_cast<std::size_t>(index)]->transform();
}

// Takes the first matching child at each level and does not backtrack: if two children are named
// "a", "a/b" searches only the first. An empty name gives null, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view name) const {
  const Transform* t = this;
  while (!name.empty()) {
    const auto slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& child : t->gameObject()->children())
      if (child->name() == part) {
        next = child->transform();
        break;
      }
    if (!next) return nullptr;
    t = next;
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
  }
  return t == this ? nullptr : const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  const GameObject* go = gameObject();
  const auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == go) return static_cast<int>(i);
  return 0;
}

// The index is the place in the final list: moving A to 2 in A, B, C, D first leaves B, C, D, then
// gives B, C, A, D. The pose does not depend on sibling order, so no version is raised.
void Transform::SetSiblingIndex(int index) {
  GameObject* go = gameObject();
  auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots;
  const int from = GetSiblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  std::unique_ptr<GameObject> owned = std::move(list[static_cast<std::size_t>(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(owned));
}

void Transform::SetAsFirstSibling() {
  SetSiblingIndex(0);
}
void Transform::SetAsLastSibling() {
  // Relies on SetSiblingIndex() clamping the index to the last place.
  SetSiblingIndex(1 << 30);
}

// Each pass removes the first child, so the next one moves to index 0 and the children join the
// scene roots in their old order, with their world poses kept.
void Transform::DetachChildren() {
  while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

}  // namespace engine
