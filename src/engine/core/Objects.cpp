/*
 * Clones game object trees, destroys objects, moves roots into the persistent scene and walks the
 * objects of the scenes. Cloning takes two passes: CopyObjects builds the tree and records each
 * old id with its new one, then CopyComponentFields copies the values and turns references inside
 * the original tree towards the copy. Waking comes last, so hooks find finished fields. Destroy
 * queues its work in the runtime state during a frame, while DestroyImmediate acts at once.
 */
#include "engine/core/Objects.h"

#include <vector>

#include <fmt/format.h>

#include "engine/core/Cloning.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/Time.h"

namespace engine {
namespace detail {
namespace {

// Rewrites references in place, descending through lists, maps and records. A target that is not
// in the map lies outside the copied tree and is kept: with 5 mapped to 9, a list referring to 5
// and 7 ends up referring to 9 and 7.
void RemapValue(const TypeDesc& type, void* value, const CopyMap& map) {
  switch (type.kind) {
    case TypeKind::ObjectRef:
    case TypeKind::ComponentRef:
    case TypeKind::Template: {
      const ObjectId id = type.getRef(value);
      if (auto it = map.find(Key(id)); id && it != map.end())
        type.setRef(value, Object::Resolve(it->second));
      break;
    }
    case TypeKind::List:
      for (std::size_t i = 0, n = type.size(value); i < n; ++i)
        RemapValue(*type.element, type.at(value, i), map);
      break;
    case TypeKind::Map:
      // Keys stay as copied; only the elements are remapped, which matches HoldsReferences looking
      // at the element type alone.
      for (auto& [key, element] : type.entries(value)) RemapValue(*type.element, element, map);
      break;
    case TypeKind::Record:
      for (const FieldInfo& f : type.record->fields) RemapValue(*f.type, f.address(value), map);
      break;
    case TypeKind::Event:
      for (PersistentCall& call : *type.calls(value))
        if (auto it = map.find(Key(call.target)); call.target && it != map.end())
          call.target = it->second;
      break;
    default:
      break;
  }
}

// Decides from the type alone, so a long list of plain numbers is never walked. Its cases must
// stay in step with RemapValue: a reference kind answered with false here would leave clones
// pointing at the original's objects.
bool HoldsReferences(const TypeDesc& type) {
  switch (type.kind) {
    case TypeKind::ObjectRef:
    case TypeKind::ComponentRef:
    case TypeKind::Template:
    case TypeKind::Event:
      return true;
    case TypeKind::List:
    case TypeKind::Map:
      return HoldsReferences(*type.element);
    case TypeKind::Record:
      for (const FieldInfo& f : type.record->fields)
        if (HoldsReferences(*f.type)) return true;
      return false;
    default:
      return false;
  }
}

// Both components must have the same type, because the field list comes from src and is applied to
// dst. CopyObjects ensures this by creating dst from the type of src.
void CopyComponentFields(Component& dst, Component& src, const CopyMap& map) {
  for (const FieldInfo* field : src.type().AllFields()) {
    if (field->isProperty()) {
      // A property is remapped in a temporary first, so its setter runs once and receives the
      // final reference, not the original's.
      std::shared_ptr<void> value = field->type->make();
      field->get(&src, value.get());
      if (HoldsReferences(*field->type)) RemapValue(*field->type, value.get(), map);
      field->set(&dst, value.get());
    } else {
      void* to = field->address(&dst);
      field->type->copy(to, field->address(&src));
      if (HoldsReferences(*field->type)) RemapValue(*field->type, to, map);
    }
  }
}

struct Pair {
  Component* src;
  Component* dst;
};

// Copies a parent before its children and leaves component fields for later, since a field may
// refer to an object this walk has not reached yet. Every component that still needs its fields
// goes into pairs.
GameObject* CopyObjects(const GameObject& src, SceneData* scene, GameObject* parent, CopyMap& map,
                        std::vector<Pair>& pairs) {
  GameObject* dst = Lifecycle::CreateObject(src.name(), scene, parent);
  dst->set_layer(src.layer());
  if (src.tag() != dst->tag()) dst->set_tag(src.tag());
  Lifecycle::SetActiveSelfQuietly(*dst, src.activeSelf());
  Transform* t = dst->transform();
  t->SetLocalPositionAndRotation(src.transform()->localPosition(),
                                 src.transform()->localRotation());
  t->set_localScale(src.transform()->localScale());
  map[Key(src.instanceId())] = dst->instanceId();
  map[Key(src.transform()->instanceId())] = t->instanceId();
  // Starts at 1 because the transform comes with the new object and was copied by hand above.
  for (std::size_t i = 1; i < src.components().size(); ++i) {
    Component* from = src.components()[i].get();
    // A type without a create function is left out of the copy. It gets no map entry either, so
    // references to such a component keep pointing at the original one.
    if (!from->type().create) continue;
    Component* to =
        Lifecycle::AttachQuietly(*dst, std::unique_ptr<Component>(from->type().create()));
    Lifecycle::SetEnabledQuietly(*to, from->enabled());
    map[Key(from->instanceId())] = to->instanceId();
    pairs.push_back({from, to});
  }
  for (const auto& child : src.children()) CopyObjects(*child, scene, dst, map, pairs);
  return dst;
}

}  // namespace

GameObject* CopyObjectTree(const GameObject& original, GameObject* parent,
                           const CopyOptions& options, CopyMap* outMap) {
  SceneData* scene = parent ? Lifecycle::SceneOf(*parent) : RuntimeState().CreationScene();
  CopyMap localMap;
  CopyMap& map = outMap ? *outMap : localMap;
  std::vector<Pair> pairs;

  // No hook runs while the copy is built: fields are copied and the copy placed first.
  GameObject* copy = CopyObjects(original, scene, parent, map, pairs);
  // The map is complete by now, so a field on the root can be redirected to a component on its
  // deepest child.
  for (const Pair& p : pairs) CopyComponentFields(*p.dst, *p.src, map);
  if (options.appendCloneToName) copy->set_name(original.name() + "(Clone)");
  // So far the copy has only the original's local pose. An original at local x = 2 under an
  // unrotated, unscaled parent at x = 10 stands at 12; its parentless copy would stand at 2
  // without this step. Scale stays local.
  if (options.keepWorldPose)
    copy->transform()->SetPositionAndRotation(original.transform()->position(),
                                              original.transform()->rotation());
  if (options.wake && copy->activeInHierarchy()) Lifecycle::WakeTree(*copy);
  return copy;
}

GameObject* CloneForComponent(const Component* original, Transform* parent,
                              const Component** counterpart) {
  *counterpart = nullptr;
  if (!original) {
    Log::Error("The object you want to instantiate is null.");
    return nullptr;
  }
  CopyMap map;
  GameObject* copy = CopyObjectTree(
      *original->gameObject(), parent ? parent->gameObject() : nullptr,
      {.appendCloneToName = true, .wake = true, .keepWorldPose = parent == nullptr}, &map);
  // The copy has already been woken, so the counterpart is looked up by id: if a hook destroyed
  // it, the result is null rather than a dangling pointer. It is also null when the component's
  // type could not be created.
  if (auto it = map.find(Key(original->instanceId())); it != map.end())
    *counterpart = static_cast<const Component*>(Object::Resolve(it->second));
  return copy;
}

}  // namespace detail

namespace {

GameObject* Copy(const GameObject* original, Transform* parent, bool keepWorldPose) {
  if (!original) {
    Log::Error("The object you want to instantiate is null.");
    return nullptr;
  }
  return detail::CopyObjectTree(
      *original, parent ? parent->gameObject() : nullptr,
      {.appendCloneToName = true, .wake = true, .keepWorldPose = keepWorldPose});
}

GameObject* CopyPlaced(const GameObject* original, const Vector3& position,
                       const Quaternion& rotation, Transform* parent) {
  if (!original) {
    Log::Error("The object you want to instantiate is null.");
    return nullptr;
  }
  // Placed before waking, so that Awake already sees the final pose.
  GameObject* copy =
      detail::CopyObjectTree(*original, parent ? parent->gameObject() : nullptr,
                             {.appendCloneToName = true, .wake = false, .keepWorldPose = false});
  copy->transform()->SetPositionAndRotation(position, rotation);
  if (copy->activeInHierarchy()) Lifecycle::WakeTree(*copy);
  return copy;
}

}  // namespace

GameObject* Instantiate(const GameObject* original) {
  return Copy(original, nullptr, true);
}

GameObject* Instantiate(const GameObject* original, Transform* parent,
                        bool instantiateInWorldSpace) {
  // With a parent and false, the local numbers are reused under the new parent. Without a parent
  // the world pose is always kept, whatever the flag says.
  return Copy(original, parent, instantiateInWorldSpace || !parent);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  return CopyPlaced(original, position, rotation, parent);
}

GameObject* Instantiate(const Template& original) {
  return Instantiate(original.root());
}

GameObject* Instantiate(const Template& original, Transform* parent, bool instantiateInWorldSpace) {
  return Instantiate(original.root(), parent, instantiateInWorldSpace);
}

GameObject* Instantiate(const Template& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
  return Instantiate(original.root(), position, rotation, parent);
}

void Destroy(Object* object, float delay) {
  if (!object) return;
  if (auto* t = dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying the Transform alone is not permitted; destroy its game object instead",
               t);
    return;
  }
  auto& state = RuntimeState();
  // Outside a frame only an undelayed call acts at once; a positive delay is still queued.
  if (!Runtime::current().inFrame() && delay <= 0.0f) {
    DestroyImmediate(object);
    return;
  }
  Lifecycle::MarkDestroyRequested(*object);
  // The queue holds an id, not a pointer, so an entry whose object has gone earlier resolves to
  // null. A negative delay counts as zero.
  state.destroys.push_back({object->instanceId(), Time::timeAsDouble() + std::max(0.0f, delay)});
}

void DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    Lifecycle::DestroyObjectNow(*go);
    return;
  }
  if (auto* t = dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying the Transform alone is not permitted; destroy its game object instead",
               t);
    return;
  }
  // The cast is unchecked: whatever is neither a game object nor a transform must be a component.
  Lifecycle::DestroyComponentNow(*static_cast<Component*>(object));
}

void DontDestroyOnLoad(Object* object) {
  if (!object) return;
  GameObject* go = dynamic_cast<GameObject*>(object);
  if (!go) go = static_cast<Component*>(object)->gameObject();
  auto& state = RuntimeState();
  // An object already kept (a child of a kept root, or kept twice) needs nothing more.
  if (Lifecycle::SceneOf(*go) == state.persistent.get()) return;
  if (go->parent()) {
    Log::Warning(
        "DontDestroyOnLoad only works for root game objects or components on root game "
        "objects.",
        go);
    return;
  }
  SceneData* from = Lifecycle::SceneOf(*go);
  if (!from || from == state.persistent.get() || !from->live()) return;
  // Ownership passes through this local pointer, so the tree stays alive between leaving the old
  // scene's roots and joining the persistent ones.
  std::unique_ptr<GameObject> owned = Lifecycle::DetachRoot(*go);
  Lifecycle::MoveTreeToScene(*go, state.persistent.get());
  state.persistent->roots.push_back(std::move(owned));
}

// Visits parents before children and the persistent scene last; the first false from visit ends
// the whole search. Pending objects are raw pointers, so visit must not destroy objects or change
// the lists being walked.
void ForEachGameObject(FindInactive inactive, const std::function<bool(GameObject&)>& visit) {
  auto& state = RuntimeState();
  // Depth first without recursion: scenes hold tens of thousands of objects (a crowd and its
  // visuals), and searches walk them all.
  std::vector<GameObject*> pending;
  const auto walk = [&](GameObject& top) {
    pending.assign(1, &top);
    while (!pending.empty()) {
      GameObject& go = *pending.back();
      pending.pop_back();
      // Skipping the object also skips its subtree, as nothing below an inactive object is active
      // in the hierarchy.
      if (inactive == FindInactive::Exclude && !go.activeInHierarchy()) continue;
      if (!visit(go)) return false;
      const auto& children = go.children();
      // Pushed in reverse because the last one in is taken first: children A and B are pushed as
      // B, A, so A and its descendants come before B.
      for (auto child = children.rbegin(); child != children.rend(); ++child)
        pending.push_back(child->get());
    }
    return true;
  };
  for (const auto& scene : state.scenes)
    for (const auto& root : scene->roots)
      if (!walk(*root)) return;
  for (const auto& root : state.persistent->roots)
    if (!walk(*root)) return;
}

}  // namespace engine
