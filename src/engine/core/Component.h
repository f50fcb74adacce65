#pragma once
// A behaviour attached to a game object. The object owns its components; everything else holds
// them through Ref<T>.
//
// Lifecycle hooks, called by the frame loop only, in this order for one component:
//   Awake        once, when the component first exists on an active object in a live scene
//   OnEnable     each time it becomes enabled and active (right after Awake the first time)
//   Start        once, before its first FixedUpdate or Update
//   FixedUpdate  every fixed step (0.02 s), before the physics step
//   Update       every frame
//   LateUpdate   every frame, after all Update calls and the routines waiting for the frame
//   OnTriggerEnter2D  when a trigger contact of its object begins (after the physics step)
//   OnDisable    each time it stops being enabled and active, and before destruction
//   OnDestroy    once, when it is destroyed, if Awake ran
//   OnApplicationQuit  once, when the run ends through the quit path
// An exception thrown by a hook is caught by the loop and logged; play goes on.
// Override the hooks in the public section: the loop looks at which ones a type overrides to
// call FixedUpdate, Update and LateUpdate only on components that have them.

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;

class Component : public Object {
 public:
  ~Component() override;

  // The owning object; valid for the component's whole life.
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // A disabled component keeps its place but gets no frame hooks. Enabling it calls OnEnable
  // (and Start, if it never ran) when its object is active.
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool isActiveAndEnabled() const;

  virtual const ComponentType& type() const = 0;

  // Where the component is in its lifecycle; for the loop and for tests.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

  // Runs the routine on this component until its first wait; it goes on from the frame loop.
  // It ends when it returns, when StopRoutine is called, when this component is destroyed or
  // when its object is deactivated. Starting one on an inactive object logs an error and
  // returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  // Safe to call from inside the routine itself and with an empty or finished handle.
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

 protected:
  Component() = default;

  // Engine modules react to changes of their object that the hooks above do not report.
  friend class GameObject;
  virtual void OnLayerChanged() {}

 private:
  friend class Runtime;
  friend class Lifecycle;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableNotified_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;
};

}  // namespace engine

// Declares the reflection entry points of a component type. Put it first in the class body:
//   class Mine : public Component {
//     BM_COMPONENT(Mine, Component)
//    public: ...
// and define `void Mine::Reflect(engine::TypeBuilder<Mine>& t)` in the .cpp file.
#define BM_COMPONENT_NAMED(Type, Base, Name)             \
 public:                                                 \
  using Super = Base;                                    \
  static constexpr const char* kTypeName = Name;         \
  static void Reflect(::engine::TypeBuilder<Type>& t);   \
  const ::engine::ComponentType& type() const override { \
    return ::engine::ComponentTypeOf<Type>();            \
  }                                                      \
                                                         \
 private:

#define BM_COMPONENT(Type, Base) BM_COMPONENT_NAMED(Type, Base, #Type)

#include "engine/core/GameObject.h"
