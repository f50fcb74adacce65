#pragma once
// Creating, copying, finding and destroying objects.

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

namespace engine {

// Copies an object tree: every object with its tag, layer, active flag, local pose and its
// components with their reflected fields; references that point inside the copied tree are
// remapped to the copy, all others stay. The copy lands in the active scene (below `parent`
// when given) and its root is named after the original with "(Clone)" appended. Its
// components wake (Awake, OnEnable) once the whole copy exists. A null original logs an error
// and returns null.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent,
                        bool instantiateInWorldSpace = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
GameObject* Instantiate(const Template& original);
GameObject* Instantiate(const Template& original, Transform* parent,
                        bool instantiateInWorldSpace = false);
GameObject* Instantiate(const Template& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
// Copies the component's object and returns the copy's matching component.
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr);

// Takes effect at the end of the frame (or `delay` game seconds later): OnDisable and OnDestroy
// run, then the object, its components and its children are gone and every Ref to them reads
// null. Destroying a component removes only it; the Transform cannot be destroyed alone.
void Destroy(Object* object, float delay = 0.0f);
// At once. Meant for editors and tests; inside a frame prefer Destroy.
void DestroyImmediate(Object* object);
// Keeps a root object (and its children) alive across scene loads. A child of an object that is
// kept already is left as it is; any other child gets a warning and is not kept.
void DontDestroyOnLoad(Object* object);

// Components on inactive objects only with FindInactive::Include; disabled components on
// active objects are found either way.
template <class T>
T* FindObjectOfType(FindInactive inactive = FindInactive::Exclude);
template <class T>
std::vector<T*> FindObjectsOfType(FindInactive inactive = FindInactive::Exclude);

// Every object of the loaded scenes and of the kept ones, depth first in scene order.
void ForEachGameObject(FindInactive inactive, const std::function<bool(GameObject&)>& visit);

namespace detail {
GameObject* CloneForComponent(const Component* original, Transform* parent,
                              const Component** counterpart);
}

template <class T>
T* Instantiate(const T* original, Transform* parent) {
  const Component* counterpart = nullptr;
  detail::CloneForComponent(original, parent, &counterpart);
  return const_cast<T*>(static_cast<const T*>(counterpart));
}

template <class T>
T* FindObjectOfType(FindInactive inactive) {
  T* found = nullptr;
  ForEachGameObject(inactive, [&](GameObject& go) {
    for (const auto& c : go.components()) {
      if (auto* t = detail::As<T>(c.get())) {
        found = t;
        return false;
      }
    }
    return true;
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(FindInactive inactive) {
  std::vector<T*> found;
  ForEachGameObject(inactive, [&](GameObject& go) {
    for (const auto& c : go.components())
      if (auto* t = detail::As<T>(c.get())) found.push_back(t);
    return true;
  });
  return found;
}

}  // namespace engine
