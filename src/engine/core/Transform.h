#pragma once
// Position, rotation and scale of a game object, local to its parent, and the hierarchy.
// Every object has exactly one Transform, its first component; it cannot be removed.
//
// World values are computed on demand and cached. A change touches only the transform itself:
// its descendants find out when they are next read, by their poseVersion, which sums the change
// counts of the transform and its ancestors. So moving a parent costs the same with one child as
// with thousands, and writing the pose of a dude whose visual is its child costs one object.

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class Transform final : public Component {
  BM_COMPONENT(Transform, Component)

 public:
  Vector3 position() const;
  void set_position(const Vector3& position);
  const Vector3& localPosition() const { return localPosition_; }
  void set_localPosition(const Vector3& position);

  Quaternion rotation() const;
  void set_rotation(const Quaternion& rotation);
  const Quaternion& localRotation() const { return localRotation_; }
  void set_localRotation(const Quaternion& rotation);

  // Euler angles in degrees, each in [0, 360); z is the angle of a 2D rotation.
  Vector3 eulerAngles() const;
  void set_eulerAngles(const Vector3& angles);
  Vector3 localEulerAngles() const;
  void set_localEulerAngles(const Vector3& angles);

  const Vector3& localScale() const { return localScale_; }
  void set_localScale(const Vector3& scale);
  // The world scale, exact only when no parent is rotated against a non-uniform scale.
  Vector3 lossyScale() const;

  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  // SetPositionAndRotation({x, y, position().z}, rotation), with the same result, for writers
  // of 2D poses (the physics write-back): the world z is taken without working out the world
  // matrix that the new pose replaces.
  void SetPositionXYAndRotation(float x, float y, const Quaternion& rotation);

  // The object's axes in world space. Setting one turns the object so that the axis points
  // along the given direction.
  Vector3 up() const;
  void set_up(const Vector3& direction);
  Vector3 right() const;
  void set_right(const Vector3& direction);
  Vector3 forward() const;

  const Matrix4x4& localToWorldMatrix() const;
  // Kept with the world values, so that the children of one parent share one inverse.
  const Matrix4x4& worldToLocalMatrix() const;

  Vector3 TransformPoint(const Vector3& point) const;
  Vector3 InverseTransformPoint(const Vector3& point) const;
  Vector3 TransformDirection(const Vector3& direction) const;  // rotation only
  Vector3 InverseTransformDirection(const Vector3& direction) const;
  Vector3 TransformVector(const Vector3& vector) const;  // rotation and scale
  Vector3 InverseTransformVector(const Vector3& vector) const;

  void Translate(const Vector3& translation);  // in local axes, as the reference engine does
  void TranslateWorld(const Vector3& translation);
  void Rotate(const Vector3& eulerAngles);  // about the local axes

  // Hierarchy. Null for a root object.
  Transform* parent() const { return parent_; }
  Transform* root() const;
  // Moves this object under `parent` (null: to the root of its scene). With
  // worldPositionStays the world position, rotation and scale are kept; otherwise the local
  // values are kept. Moving an object under its own descendant is refused with an error line.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  // The direct child with the name, or a path "a/b" below this object.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform* parent) const;  // true for itself too
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  void DetachChildren();

  // Raised whenever the world pose of this transform may have changed: by a change of this
  // transform, of an ancestor, or of the parent. Costs a walk up the hierarchy.
  std::uint64_t poseVersion() const;
  // Raised whenever the world pose of any transform may have changed: world places gathered
  // while it had some value are all still current while it keeps that value.
  static std::uint64_t anyPoseVersion() { return anyVersion_; }

 private:
  friend class GameObject;

  void Changed();
  void UpdateWorld() const;

  // What poseVersion() reads and a change writes, together: the physics step visits them for
  // every body.
  Transform* parent_ = nullptr;  // the parent object's transform, kept with the object's parent
  // Changes of this transform's local pose and of its parent. poseVersion() only grows.
  std::uint64_t ownVersion_ = 1;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_ = Quaternion::identity;
  Vector3 localScale_{1, 1, 1};

  // The poseVersion() the world values were worked out for; 0: never.
  mutable std::uint64_t worldVersion_ = 0;
  mutable Matrix4x4 localToWorld_ = Matrix4x4::identity;
  mutable Quaternion worldRotation_ = Quaternion::identity;
  mutable std::uint64_t inverseVersion_ = 0;
  mutable Matrix4x4 worldToLocal_ = Matrix4x4::identity;
  static inline std::uint64_t anyVersion_ = 0;
};

}  // namespace engine
