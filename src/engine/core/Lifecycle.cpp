/*
 * Takes components and object trees through waking, enabling, starting, disabling and destruction.
 * Wake runs Awake, then OnEnable, and queues Start for RunPendingStarts; destruction runs
 * OnDisable, then OnDestroy, then releases the owning pointer. Hooks may destroy or move the very
 * objects being walked, so the walks copy ids first and resolve them again rather than hold
 * pointers across a hook. Flags on each component record which hooks it has had, while the frame
 * lists, start queue and routines are shared through RuntimeState.
 */
#include <algorithm>
#include <exception>
#include <functional>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

void ReportException(const Component& c, const char* hookName, const char* what) {
  Log::Error(fmt::format("{} in {}.{} on '{}'", what, c.type().name, hookName, c.name()), &c);
}

std::vector<ObjectId> ComponentIds(const GameObject& go) {
  std::vector<ObjectId> ids;
  ids.reserve(go.components().size());
  for (const auto& c : go.components()) ids.push_back(c->instanceId());
  return ids;
}

std::vector<ObjectId> ChildIds(const GameObject& go) {
  std::vector<ObjectId> ids;
  ids.reserve(go.children().size());
  for (const auto& c : go.children()) ids.push_back(c->instanceId());
  return ids;
}

template <class T>
T* Live(ObjectId id) {
  // The cast is unchecked, so the id must belong to a T; a null result means the object is gone.
  return static_cast<T*>(Object::Resolve(id));
}

// Wake calls this under its awoken_ guard, so a component enters each matching list once.
// Disabling does not remove it from the lists.
void RegisterFrameHooks(Component& c) {
  const unsigned hooks = c.type().hooks;
  auto& state = RuntimeState();
  if (hooks & kHookFixedUpdate) state.hooks[kFixedUpdateList].push_back(c.instanceId());
  if (hooks & kHookUpdate) state.hooks[kUpdateList].push_back(c.instanceId());
  if (hooks & kHookLateUpdate) state.hooks[kLateUpdateList].push_back(c.instanceId());
}

}  // namespace

// An exception ends only this hook: it is logged and the caller carries on. Callers set their
// flags beforehand, so an Awake that throws is not retried and OnEnable can still follow.
void Lifecycle::Call(Component& c, void (Component::*hook)(), const char* hookName) {
  try {
    (c.*hook)();
  } catch (const std::exception& e) {
    ReportException(c, hookName, e.what());
  } catch (...) {
    ReportException(c, hookName, "unknown exception");
  }
}

void Lifecycle::CallTrigger(Component& c, Collider2D& other) {
  try {
    c.OnTriggerEnter2D(other);
  } catch (const std::exception& e) {
    ReportException(c, "OnTriggerEnter2D", e.what());
  } catch (...) {
    ReportException(c, "OnTriggerEnter2D", "unknown exception");
  }
}

void Lifecycle::Wake(Component& c) {
  const ObjectId id = c.instanceId();
  if (!c.awoken_) {
    // Set before the hook runs, so a nested Wake from inside Awake cannot run it twice.
    c.awoken_ = true;
    RegisterFrameHooks(c);
    Call(c, &Component::Awake, "Awake");
    // Awake may have destroyed the component; from here on c could dangle, so only the saved id is
    // used to check.
    if (!Live<Component>(id)) return;
  }
  // A disabled component on an active object gets Awake but stops here, without OnEnable or Start,
  // until SetEnabled wakes it again.
  if (c.enabled_ && !c.enableNotified_ && c.gameObject()->activeInHierarchy()) {
    c.enableNotified_ = true;
    Call(c, &Component::OnEnable, "OnEnable");
    if (!Live<Component>(id)) return;
    // Start happens once in a lifetime, so enabling again after it has run, or while it is still
    // queued, adds no second entry.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      RuntimeState().pendingStart.push_back(id);
    }
  }
}

void Lifecycle::WakeTree(GameObject& root) {
  const ObjectId rootId = root.instanceId();
  if (!root.activeInHierarchy()) return;
  for (ObjectId id : ComponentIds(root)) {
    Component* c = Live<Component>(id);
    // An earlier component's hook may have destroyed this one or switched the root off, so both
    // are checked again before each Wake.
    if (!c || c->gameObject() != &root || !root.activeInHierarchy()) continue;
    Wake(*c);
    if (!Live<GameObject>(rootId)) return;
  }
  for (ObjectId id : ChildIds(root))
    if (GameObject* child = Live<GameObject>(id); child && child->parent() == &root)
      WakeTree(*child);
}

void Lifecycle::RefreshActive(GameObject& go, bool parentActive) {
  const bool now = go.activeSelf_ && parentActive;
  // Children depend on their ancestors only through this flag, so when it is unchanged the whole
  // subtree can be skipped.
  if (now == go.activeInTree_) return;
  go.activeInTree_ = now;
  const ObjectId goId = go.instanceId();
  const bool live = go.scene_ && go.scene_->live();
  if (live) {
    auto& routines = RuntimeState().routines;
    for (ObjectId id : ComponentIds(go)) {
      Component* c = Live<Component>(id);
      if (!c) continue;
      if (now) {
        Wake(*c);
      } else {
        // Routines stop before OnDisable, and they stop even for a component that never had
        // OnEnable.
        routines.StopAll(id);
        NotifyDisabled(*c);
      }
      if (!Live<GameObject>(goId)) return;
    }
  }
  // Children get the current flag rather than `now`, because a hook above may have toggled this
  // object again. A child with activeSelf_ true under an inactive parent still becomes inactive.
  for (ObjectId id : ChildIds(go))
    if (GameObject* child = Live<GameObject>(id); child && child->parent() == &go)
      RefreshActive(*child, go.activeInTree_);
}

void Lifecycle::NotifyDisabled(Component& c) {
  // Pairs each OnDisable with an earlier OnEnable. Clearing the flag before the call keeps a
  // nested disable from repeating the hook.
  if (!c.enableNotified_) return;
  c.enableNotified_ = false;
  Call(c, &Component::OnDisable, "OnDisable");
}

void Lifecycle::SetEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  // On an inactive object only the flag changes; Wake acts on it when the object becomes active.
  if (!c.gameObject()->activeInHierarchy()) return;
  if (enabled)
    Wake(c);
  else
    NotifyDisabled(c);
}

void Lifecycle::RunPendingStarts() {
  auto& state = RuntimeState();
  // Start may create objects whose Start is due too; they run in the same pass.
  for (std::size_t i = 0; i < state.pendingStart.size(); ++i) {
    // Indexed access and a fresh size check each round are needed because Start can append to this
    // vector and reallocate it.
    Component* c = Live<Component>(state.pendingStart[i]);
    if (!c) continue;
    // Cleared even when Start is skipped below, so a component disabled before its turn can be
    // queued again by a later Wake.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    Call(*c, &Component::Start, "Start");
  }
  state.pendingStart.clear();
}

void Lifecycle::DisableTree(GameObject& go) {
  const ObjectId goId = go.instanceId();
  auto& routines = RuntimeState().routines;
  for (ObjectId id : ComponentIds(go)) {
    Component* c = Live<Component>(id);
    if (!c) continue;
    routines.StopAll(id);
    NotifyDisabled(*c);
    if (!Live<GameObject>(goId)) return;
  }
  for (ObjectId id : ChildIds(go))
    if (GameObject* child = Live<GameObject>(id)) DisableTree(*child);
}

void Lifecycle::DestroyHooksTree(GameObject& go) {
  const ObjectId goId = go.instanceId();
  for (ObjectId id : ComponentIds(go)) {
    Component* c = Live<Component>(id);
    if (!c) continue;
    c->destroyRequested_ = true;
    // A component that was never awake gets no OnDestroy, but its routines are stopped all the
    // same.
    if (c->awoken_) Call(*c, &Component::OnDestroy, "OnDestroy");
    RuntimeState().routines.StopAll(id);
    if (!Live<GameObject>(goId)) return;
  }
  for (ObjectId id : ChildIds(go))
    if (GameObject* child = Live<GameObject>(id)) {
      child->destroyRequested_ = true;
      DestroyHooksTree(*child);
    }
}

void Lifecycle::DestroyObjectNow(GameObject& go) {
  const ObjectId id = go.instanceId();
  go.destroyRequested_ = true;
  if (go.scene_ && go.scene_->live()) {
    // Two full passes, so the components of the whole tree get OnDisable before the first
    // OnDestroy runs.
    DisableTree(go);
    if (!Live<GameObject>(id)) return;
    DestroyHooksTree(go);
    if (!Live<GameObject>(id)) return;
  }
  // Looked up after the hooks, since they may have given the object another parent or scene. An
  // object without a parent must have a scene.
  std::vector<std::unique_ptr<GameObject>>& siblings =
      go.parent_ ? go.parent_->children_ : go.scene_->roots;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->get() == &go) {
      // Ownership moves out first, so the list no longer holds the entry when the destructor runs
      // at the return.
      std::unique_ptr<GameObject> doomed = std::move(*it);
      siblings.erase(it);
      return;  // `doomed` takes the tree with it
    }
  }
}

void Lifecycle::DestroyComponentNow(Component& c) {
  const ObjectId id = c.instanceId();
  GameObject* go = c.gameObject();
  c.destroyRequested_ = true;
  RuntimeState().routines.StopAll(id);
  NotifyDisabled(c);
  if (!Live<Component>(id)) return;
  if (c.awoken_) {
    Call(c, &Component::OnDestroy, "OnDestroy");
    if (!Live<Component>(id)) return;
  }
  // Stops again because OnDisable or OnDestroy may have started new routines.
  RuntimeState().routines.StopAll(id);
  auto& list = go->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      std::unique_ptr<Component> doomed = std::move(*it);
      list.erase(it);
      return;
    }
  }
}

void Lifecycle::DestroySceneObjects(SceneData& scene) {
  std::vector<ObjectId> roots;
  for (const auto& r : scene.roots) roots.push_back(r->instanceId());
  // A root that a hook has already destroyed or moved to another scene is left alone.
  for (ObjectId id : roots)
    if (GameObject* go = Live<GameObject>(id); go && go->scene_ == &scene) DestroyObjectNow(*go);
  // Releases roots that hooks added after the ids were copied.
  scene.roots.clear();
}

void Lifecycle::MoveTreeToScene(GameObject& go, SceneData* scene) {
  // Rewrites only the scene pointers; the owning root lists are not touched.
  go.scene_ = scene;
  for (const auto& child : go.children_) MoveTreeToScene(*child, scene);
}

GameObject* Lifecycle::CreateObject(std::string name, SceneData* scene, GameObject* parent) {
  return GameObject::CreateIn(std::move(name), scene, parent);
}

Component* Lifecycle::AttachQuietly(GameObject& go, std::unique_ptr<Component> component) {
  return go.Attach(std::move(component));
}

void Lifecycle::SetActiveSelfQuietly(GameObject& go, bool active) {
  go.activeSelf_ = active;
  // Recomputes the whole subtree without the early exit of RefreshActive and calls no hooks. It is
  // a std::function because the lambda must call itself.
  std::function<void(GameObject&, bool)> settle = [&](GameObject& o, bool parentActive) {
    o.activeInTree_ = o.activeSelf_ && parentActive;
    for (const auto& child : o.children_) settle(*child, o.activeInTree_);
  };
  settle(go, go.parent_ ? go.parent_->activeInTree_ : true);
}

void Lifecycle::SetEnabledQuietly(Component& c, bool enabled) {
  c.enabled_ = enabled;
}

SceneData* Lifecycle::SceneOf(const GameObject& go) {
  return go.scene_;
}

std::unique_ptr<GameObject> Lifecycle::DetachRoot(GameObject& go) {
  // The object must be in its scene's root list, as the search result is used directly. Its scene_
  // still names the old scene afterwards; MoveTreeToScene changes that.
  auto& roots = go.scene_->roots;
  auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == &go; });
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots.erase(it);
  return owned;
}

}  // namespace engine
