#pragma once
// A game object: a name, a tag, a layer, an active flag, a Transform and other components.
// A scene owns its root objects; an object owns its components and its children.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;
class SceneData;
class Transform;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };
enum class FindInactive { Exclude, Include };

class GameObject final : public Object {
 public:
  // A new active object with a Transform at the root of the active scene (of the scene being
  // built, while a scene file is read). Main thread only.
  static GameObject* Create(std::string name = "New Game Object");
  ~GameObject() override;

  const std::string& name() const override { return name_; }
  void set_name(std::string name) {
    name_ = std::move(name);
    ++namingVersion_;
  }
  const std::string& tag() const { return tag_; }
  // Only tags that the project defines; another tag logs an error and changes nothing.
  void set_tag(std::string_view tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Raised whenever any object's name or tag changes: what was read of names and tags while it
  // had some value is all still current while it keeps that value.
  static std::uint64_t namingVersion() { return namingVersion_; }
  int layer() const { return layer_; }
  void set_layer(int layer);

  bool activeSelf() const { return activeSelf_; }
  // Active itself and all its parents, in a loaded scene.
  bool activeInHierarchy() const;
  // Activation runs Awake/OnEnable (and queues Start) down the tree; deactivation runs
  // OnDisable and stops the routines of the components below.
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  Scene scene() const;
  // True for the objects of a template file: they are copied, never run.
  bool isPrototype() const;

  // The new component is awake (and enabled) at once when the object is active in a loaded
  // scene.
  template <class T>
  T* AddComponent();
  Component* AddComponent(const ComponentType& type);

  template <class T>
  T* GetComponent() const;
  Component* GetComponent(const ComponentType& type) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then its descendants depth first; inactive objects only on request.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // All components in order, the Transform first.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* parent() const { return parent_; }

  // Calls the operation of that name on every component that has one: operations without an
  // argument always, operations taking the argument's kind when it matches.
  void SendMessage(std::string_view operation,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  void SendMessage(std::string_view operation, float value,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  void SendMessage(std::string_view operation, const Argument& value,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);

  // The first object with the name, in scene order (scenes in load order, then the objects
  // kept across loads). A name with '/' is a path from a root object.
  static GameObject* Find(std::string_view name, FindInactive inactive = FindInactive::Exclude);
  // Only tags that the project defines; another tag logs an error and finds nothing.
  static GameObject* FindWithTag(std::string_view tag,
                                 FindInactive inactive = FindInactive::Exclude);
  static std::vector<GameObject*> FindGameObjectsWithTag(
      std::string_view tag, FindInactive inactive = FindInactive::Exclude);

 private:
  friend class Runtime;
  friend class Lifecycle;
  friend class Transform;
  friend class SceneData;
  GameObject(std::string name, SceneData* scene);
  static GameObject* CreateIn(std::string name, SceneData* scene, GameObject* parent);
  Component* Attach(std::unique_ptr<Component> component);
  void CollectComponents(std::vector<Component*>& out, const ComponentType* type,
                         bool includeInactive) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInTree_ = true;  // activeSelf of this object and all its parents
  SceneData* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  static inline std::uint64_t namingVersion_ = 0;
};

// ----------------------------------------------------------------------------------------------
// Template members of GameObject and Component.

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(AddComponent(ComponentTypeOf<T>()));
}

namespace detail {
// The component as a T, or null. A final type is recognised by its exact type, which costs a
// fraction of a dynamic_cast: a level asks thousands of dudes for their bodies and colliders.
template <class T>
T* As(Component* c) {
  if constexpr (std::is_final_v<T>)
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = detail::As<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = detail::As<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (const auto& child : children_) {
    auto more = child->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* go = this; go; go = go->parent_) {
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (T* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

namespace detail {
template <class T>
Object* PickComponent(GameObject* go) {
  if constexpr (std::is_same_v<T, GameObject>)
    return go;
  else
    return go->GetComponent<T>();
}
}  // namespace detail

}  // namespace engine
