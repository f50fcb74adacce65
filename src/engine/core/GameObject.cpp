/*
 * Creates game objects, tracks whether they are active, and finds or messages them. Objects made
 * here come from CreateIn, which hands ownership to the parent or to the scene's roots, and their
 * components enter through Attach, which sets the back pointer before anything else can use them.
 * Changes of the active flag and the waking of new components go through Lifecycle, which runs the
 * hooks. The cached tree flag counts only together with a live scene, so activeInHierarchy is the
 * test that messages and path searches rely on. Rejected requests, such as an undefined tag or a
 * layer out of range, are logged and change nothing.
 */
#include "engine/core/GameObject.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Scene.h"
#include "engine/core/Tags.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject::GameObject(std::string name, SceneData* scene) : name_(std::move(name)), scene_(scene) {
  auto transform = std::unique_ptr<Component>(new Transform);
  // Goes straight to Attach because AddComponent refuses a Transform. Being attached in the
  // constructor makes it the first entry of components_.
  transform_ = static_cast<Transform*>(Attach(std::move(transform)));
}

GameObject::~GameObject() {
  // Children go first, then the components in reverse order, so that a component's destructor
  // still sees the components added before it.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
  return CreateIn(std::move(name), RuntimeState().CreationScene(), nullptr);
}

// The raw pointer is taken before ownership moves into the parent's or the scene's list. Without a
// parent the scene must not be null, as its root list is used directly.
GameObject* GameObject::CreateIn(std::string name, SceneData* scene, GameObject* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
  GameObject* go = owned.get();
  if (parent) {
    go->parent_ = parent;
    go->transform_->parent_ = parent->transform_;
    // A new object has activeSelf_ set, so its state in the tree is simply that of its parent.
    go->activeInTree_ = parent->activeInTree_;
    parent->children_.push_back(std::move(owned));
  } else {
    scene->roots.push_back(std::move(owned));
  }
  return go;
}

// The returned pointer stays valid when the list grows, since the list moves only the owning
// pointers and not the components. No hook runs here; waking is up to the caller.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
  component->gameObject_ = this;
  components_.push_back(std::move(component));
  return components_.back().get();
}

void GameObject::set_tag(std::string_view tag) {
  if (!Tags::IsDefined(tag)) {
    Log::Error(fmt::format("Tag: {} is not defined.", tag), this);
    return;
  }
  tag_ = std::string(tag);
  ++namingVersion_;
}

void GameObject::set_layer(int layer) {
  if (layer < 0 || layer >= LayerMask::kLayerCount) {
    Log::Error(fmt::format("A game object can only be in one layer. The layer needs to be in the "
                           "range [0...31], not {}",
                           layer),
               this);
    return;
  }
  if (layer == layer_) return;
  layer_ = layer;
  // Indexing reads the size again on each pass, so a component added by OnLayerChanged does not
  // invalidate the loop.
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->OnLayerChanged();
}

bool GameObject::activeInHierarchy() const {
  return activeInTree_ && scene_ && scene_->live();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root counts as having an active parent. Setting a child active under an inactive parent
  // passes false here, so the child's own flag changes while the tree above still holds it
  // inactive.
  Lifecycle::RefreshActive(*this, parent_ ? parent_->activeInTree_ : true);
}

Scene GameObject::scene() const {
  return scene_ ? scene_->handle_() : Scene();
}

bool GameObject::isPrototype() const {
  return scene_ && scene_->state == SceneData::State::Store;
}

Component* GameObject::AddComponent(const ComponentType& type) {
  if (!type.create) {
    Log::Error(fmt::format("Cannot add the abstract component type {} to '{}'", type.name, name_),
               this);
    return nullptr;
  }
  if (type.cppType == typeid(Transform)) {
    Log::Error(fmt::format("'{}' already has a Transform", name_), this);
    return nullptr;
  }
  Component* c = Attach(std::unique_ptr<Component>(type.create()));
  // On an object that is inactive or not in a live scene, the component is attached without being
  // woken here.
  if (activeInHierarchy()) Lifecycle::Wake(*c);
  return c;
}

Component* GameObject::GetComponent(const ComponentType& type) const {
  for (const auto& c : components_)
    if (type.isInstance(*c)) return c.get();
  return nullptr;
}

void GameObject::SendMessage(std::string_view operation, SendMessageOptions options) {
  // The empty argument matches no typed operation, so only operations without an argument are
  // reached.
  SendMessage(operation, Argument(), options);
}

void GameObject::SendMessage(std::string_view operation, float value, SendMessageOptions options) {
  SendMessage(operation, Argument(value), options);
}

void GameObject::SendMessage(std::string_view operation, const Argument& value,
                             SendMessageOptions options) {
  int receivers = 0;
  if (activeInHierarchy()) {
    std::vector<ObjectId> ids;
    // Operations may add or destroy components, so the ids are collected first and resolved again
    // before each call. Components added meanwhile do not get this message, and destroyed ones are
    // skipped.
    for (const auto& c : components_) ids.push_back(c->instanceId());
    for (ObjectId id : ids) {
      auto* c = static_cast<Component*>(Object::Resolve(id));
      if (!c) continue;
      const OperationInfo* op = c->type().FindOperation(operation);
      if (!op) continue;
      // Kinds must match exactly, with no conversion: a value of 2.0f reaches operations taking a
      // float or nothing, but not one taking an int.
      const bool matches =
          op->arg == ArgKind::None ||
          (op->arg == ArgKind::Float && std::holds_alternative<float>(value)) ||
          (op->arg == ArgKind::Int && std::holds_alternative<int>(value)) ||
          (op->arg == ArgKind::Bool && std::holds_alternative<bool>(value)) ||
          (op->arg == ArgKind::String && std::holds_alternative<std::string>(value));
      if (!matches) continue;
      // Counted before the call, so an operation that throws still counts as a receiver. An
      // inactive object has none and logs the error below if one is required.
      ++receivers;
      try {
        op->invoke(*c, value);
      } catch (const std::exception& e) {
        Log::Error(fmt::format("{} in {}.{} on '{}'", e.what(), c->type().name, op->name, name_),
                   this);
      }
    }
  }
  if (receivers == 0 && options == SendMessageOptions::RequireReceiver)
    Log::Error(fmt::format("SendMessage {} has no receiver!", operation), this);
}

namespace {

// For "A/B/C" the root must be named "A" and "B/C" is looked up from its Transform. The path must
// contain a slash, which Find checks before calling.
GameObject* FindPath(std::string_view path, FindInactive inactive) {
  const auto slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  GameObject* found = nullptr;
  auto& state = RuntimeState();
  auto searchScene = [&](SceneData& scene) {
    for (const auto& root : scene.roots) {
      if (root->name() != rootName) continue;
      if (inactive == FindInactive::Exclude && !root->activeInHierarchy()) continue;
      Transform* t = root->transform()->Find(path.substr(slash + 1));
      // A miss moves on to the next root, so among several roots of the same name the first one
      // that holds the rest of the path wins.
      if (t && (inactive == FindInactive::Include || t->gameObject()->activeInHierarchy())) {
        found = t->gameObject();
        return true;
      }
    }
    return false;
  };
  for (auto& scene : state.scenes)
    if (searchScene(*scene)) return found;
  if (state.persistent) searchScene(*state.persistent);
  return found;
}

}  // namespace

GameObject* GameObject::Find(std::string_view name, FindInactive inactive) {
  // Any slash selects the path search, so an object whose own name contains one cannot be found by
  // that name alone.
  if (name.find('/') != std::string_view::npos) return FindPath(name, inactive);
  GameObject* found = nullptr;
  ForEachGameObject(inactive, [&](GameObject& go) {
    if (go.name() != name) return true;
    found = &go;
    return false;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag, FindInactive inactive) {
  if (!Tags::IsDefined(tag)) {
    Log::Error(fmt::format("Tag: {} is not defined.", tag));
    return nullptr;
  }
  GameObject* found = nullptr;
  ForEachGameObject(inactive, [&](GameObject& go) {
    if (!go.CompareTag(tag)) return true;
    // Returning false ends the walk at the first match; returning true continues it.
    found = &go;
    return false;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag,
                                                            FindInactive inactive) {
  std::vector<GameObject*> found;
  if (!Tags::IsDefined(tag)) {
    Log::Error(fmt::format("Tag: {} is not defined.", tag));
    return found;
  }
  ForEachGameObject(inactive, [&](GameObject& go) {
    if (go.CompareTag(tag)) found.push_back(&go);
    return true;
  });
  return found;
}

}  // namespace engine
