#pragma once
// The reflection table: one declaration of a component's fields and operations that serves
// scene files, Instantiate (which copies reflected fields and remaps references inside the
// copied tree), messages by operation name and the inspector.
//
//   void Mine::Reflect(engine::TypeBuilder<Mine>& t) {
//     t.Field("colorPulseTimeMul", &Mine::colorPulseTimeMul)
//      .Field("visual", &Mine::visual)
//      .Operation("WinTrigger", &Mine::WinTrigger);
//   }
//
// Records (plain structs used as field values) declare `static void Reflect(RecordBuilder<R>&)`.
// Engine components whose settings have effects register them as properties (getter, setter).
//
// A number field whose value sizes work (a count of objects, particles, iterations) declares the
// values it takes, so that a content file cannot ask for two billion of something:
//     t.Field("NumberOfFatsoTransitors", &TransitionManager::NumberOfFatsoTransitors).Range(0,
//     5000)

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Event.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Template.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

class Component;
class GameObject;

BM_ENUM(WrapMode, Default, Once, Clamp, Loop, PingPong, ClampForever)

enum class TypeKind {
  Bool,
  Int,
  Float,
  Double,
  String,
  Vector2,
  Vector3,
  Vector4,
  Quaternion,
  Color,
  Rect,
  Curve,
  LayerMask,
  Enum,
  ObjectRef,
  ComponentRef,
  Template,
  Asset,
  List,
  Map,
  Record,
  Event
};

struct FieldInfo;

struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
};

// How to handle values of one C++ type without knowing it. Values are passed as void* to an
// object of the type.
struct TypeDesc {
  TypeKind kind;
  std::string name;
  std::function<std::shared_ptr<void>()> make;  // a default-constructed value
  void (*copy)(void* dst, const void* src) = nullptr;

  // Enum
  const EnumInfo* enumInfo = nullptr;
  int (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, int) = nullptr;

  // List and Map: the element type
  const TypeDesc* element = nullptr;
  std::size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, std::size_t) = nullptr;
  void* (*at)(void*, std::size_t) = nullptr;
  void (*clear)(void*) = nullptr;
  void* (*insert)(void*, const std::string& key) = nullptr;
  std::vector<std::pair<std::string, void*>> (*entries)(void*) = nullptr;

  // Record
  const RecordInfo* record = nullptr;

  // ObjectRef, ComponentRef and Template: the object held (a live object or a prototype)
  ObjectId (*getRef)(const void*) = nullptr;
  void (*setRef)(void*, Object*) = nullptr;
  // What a reference to the game object `go` means for this type: the object itself, or its
  // first component of the referenced type (null when it has none).
  Object* (*pick)(GameObject* go) = nullptr;
  // Template: set by template name; false (with error) when there is no such template.
  bool (*setTemplate)(void*, std::string_view name, std::string& error) = nullptr;

  // Asset
  bool (*setAsset)(void*, std::string_view name, std::string& error) = nullptr;
  std::string (*assetName)(const void*) = nullptr;

  // Event
  std::vector<PersistentCall>* (*calls)(void*) = nullptr;
};

// The values a number field takes from content, both ends included. On a list or a map it bounds
// each element.
struct FieldRange {
  double min = 0.0;
  double max = 0.0;
};

struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  std::optional<FieldRange> range;
  // A plain field: its address inside the owner. Empty for a property.
  std::function<void*(void* owner)> address;
  // A property: read into `out`, write from `in` (values of `type`).
  std::function<void(void* owner, void* out)> get;
  std::function<void(void* owner, const void* in)> set;

  bool isProperty() const { return !address; }
  // Copies the value of this field from one owner to another through the accessors.
  void CopyValue(void* dstOwner, void* srcOwner) const;
};

enum class ArgKind { None, Float, Int, Bool, String };

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Argument&)> invoke;
};

enum HookBits : unsigned { kHookFixedUpdate = 1u, kHookUpdate = 2u, kHookLateUpdate = 4u };

class ComponentType {
 public:
  std::string name;
  std::vector<std::string> aliases;  // older names that content files may still use
  const ComponentType* base = nullptr;
  std::type_index cppType = typeid(void);
  Component* (*create)() = nullptr;  // null for abstract types
  bool (*isInstance)(const Component&) = nullptr;
  unsigned hooks = 0;
  std::vector<FieldInfo> fields;          // declared by this type
  std::vector<OperationInfo> operations;  // declared by this type

  // Searches this type, then its bases.
  const FieldInfo* FindField(std::string_view field) const;
  const OperationInfo* FindOperation(std::string_view operation) const;
  // Base fields first.
  std::vector<const FieldInfo*> AllFields() const;
  bool IsA(const ComponentType& other) const;
};

// The types that scene files may name. The engine's and the game's type lists fill it.
class ComponentTypes {
 public:
  static void Add(const ComponentType& type);
  static const ComponentType* Find(std::string_view name);
  static std::vector<const ComponentType*> All();
};

template <class T>
const TypeDesc& TypeOf();

namespace detail {

template <class M>
struct MemberTraits;
template <class F, class C>
struct MemberTraits<F C::*> {
  using Value = F;
  using Class = C;
};

template <class G>
struct GetterTraits;
template <class R, class C>
struct GetterTraits<R (C::*)() const> {
  using Value = std::decay_t<R>;
  using Class = C;
};

template <class S>
struct SetterTraits;
template <class R, class C, class A>
struct SetterTraits<R (C::*)(A)> {
  using Value = std::decay_t<A>;
  using Class = C;
};

template <class M>
struct OperationTraits;
template <class R, class C>
struct OperationTraits<R (C::*)()> {
  using Class = C;
  static constexpr ArgKind kArg = ArgKind::None;
};
template <class R, class C, class A>
struct OperationTraits<R (C::*)(A)> {
  using Class = C;
  using Arg = std::decay_t<A>;
  static constexpr ArgKind kArg = std::is_same_v<Arg, float>         ? ArgKind::Float
                                  : std::is_same_v<Arg, int>         ? ArgKind::Int
                                  : std::is_same_v<Arg, bool>        ? ArgKind::Bool
                                  : std::is_same_v<Arg, std::string> ? ArgKind::String
                                                                     : ArgKind::None;
  static_assert(kArg != ArgKind::None,
                "an operation called by name takes nothing, a float, an int, a bool or a string");
};

template <class Owner, class M>
FieldInfo MakeField(std::string name, M member) {
  using Traits = MemberTraits<M>;
  static_assert(std::is_base_of_v<typename Traits::Class, Owner> ||
                std::is_same_v<typename Traits::Class, Owner>);
  FieldInfo f;
  f.name = std::move(name);
  f.type = &TypeOf<typename Traits::Value>();
  f.address = [member](void* owner) -> void* { return &(static_cast<Owner*>(owner)->*member); };
  return f;
}

// Bounds the field declared last; a range on anything but numbers (or lists and maps of them),
// or with min above max, is a mistake of the declaration and throws std::logic_error.
void SetRange(std::vector<FieldInfo>& fields, double min, double max);

// Field accessors of component types receive the component as a Component* in a void*.
template <class T>
T* OwnerAs(void* owner) {
  return static_cast<T*>(static_cast<Component*>(owner));
}

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  template <class M>
  TypeBuilder& Field(std::string name, M member) {
    using Traits = detail::MemberTraits<M>;
    static_assert(std::is_base_of_v<typename Traits::Class, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.type = &TypeOf<typename Traits::Value>();
    f.address = [member](void* owner) -> void* {
      return &(static_cast<typename Traits::Class*>(detail::OwnerAs<T>(owner))->*member);
    };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  template <class G, class S>
  TypeBuilder& Property(std::string name, G getter, S setter) {
    using Value = typename detail::GetterTraits<G>::Value;
    static_assert(std::is_same_v<Value, typename detail::SetterTraits<S>::Value>,
                  "getter and setter of a property take the same type");
    FieldInfo f;
    f.name = std::move(name);
    f.type = &TypeOf<Value>();
    f.get = [getter](void* owner, void* out) {
      *static_cast<Value*>(out) = (detail::OwnerAs<T>(owner)->*getter)();
    };
    f.set = [setter](void* owner, const void* in) {
      (detail::OwnerAs<T>(owner)->*setter)(*static_cast<const Value*>(in));
    };
    type_.fields.push_back(std::move(f));
    return *this;
  }

  template <class M>
  TypeBuilder& Operation(std::string name, M method) {
    using Traits = detail::OperationTraits<M>;
    static_assert(std::is_base_of_v<typename Traits::Class, T>);
    OperationInfo op;
    op.name = std::move(name);
    op.arg = Traits::kArg;
    op.invoke = [method](Component& c, const Argument& a) {
      auto* self = static_cast<typename Traits::Class*>(static_cast<T*>(&c));
      if constexpr (Traits::kArg == ArgKind::None) {
        (void)a;
        (self->*method)();
      } else {
        (self->*method)(std::get<typename Traits::Arg>(a));
      }
    };
    type_.operations.push_back(std::move(op));
    return *this;
  }

  // Bounds the field or property declared just before.
  TypeBuilder& Range(double min, double max) {
    detail::SetRange(type_.fields, min, max);
    return *this;
  }

  TypeBuilder& Alias(std::string name) {
    type_.aliases.push_back(std::move(name));
    return *this;
  }

 private:
  ComponentType& type_;
};

template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordInfo& info) : info_(info) {}
  // The record's name in messages; the C++ name is used when none is given.
  RecordBuilder& Name(std::string name) {
    info_.name = std::move(name);
    return *this;
  }
  template <class M>
  RecordBuilder& Field(std::string name, M member) {
    info_.fields.push_back(detail::MakeField<R>(std::move(name), member));
    return *this;
  }
  // Bounds the field declared just before.
  RecordBuilder& Range(double min, double max) {
    detail::SetRange(info_.fields, min, max);
    return *this;
  }

 private:
  RecordInfo& info_;
};

template <class R>
concept ReflectedRecord = std::is_class_v<R> && requires(RecordBuilder<R>& b) {
  {R::Reflect(b)};
};

// The type of a component class, built on first use from its Reflect function.
template <class T>
const ComponentType& ComponentTypeOf();

namespace detail {

template <class T>
unsigned HookMask() {
  unsigned mask = 0;
  if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
  if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
  if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
  return mask;
}

template <class T>
ComponentType* BuildComponentType() {
  auto* type = new ComponentType;  // lives for the whole process, like the C++ type itself
  type->name = T::kTypeName;
  type->cppType = typeid(T);
  if constexpr (!std::is_same_v<typename T::Super, Component>)
    type->base = &ComponentTypeOf<typename T::Super>();
  if constexpr (!std::is_abstract_v<T>) type->create = []() -> Component* { return new T(); };
  type->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  type->hooks = HookMask<T>();
  TypeBuilder<T> builder(*type);
  T::Reflect(builder);
  return type;
}

// Defined in GameObject.h, where GameObject is complete: the object itself for GameObject,
// else its first component of type T.
template <class T>
Object* PickComponent(GameObject* go);

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {};
template <class T>
struct IsAsset : std::false_type {};
template <class T>
struct IsAsset<Asset<T>> : std::true_type {};

bool SetTemplateByName(Template& t, std::string_view name, std::string& error);

template <class T>
TypeDesc* MakeDesc() {
  auto* d = new TypeDesc;
  d->make = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
  d->copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
  if constexpr (std::is_same_v<T, bool>) {
    d->kind = TypeKind::Bool, d->name = "bool";
  } else if constexpr (std::is_same_v<T, int>) {
    d->kind = TypeKind::Int, d->name = "int";
  } else if constexpr (std::is_same_v<T, float>) {
    d->kind = TypeKind::Float, d->name = "float";
  } else if constexpr (std::is_same_v<T, double>) {
    d->kind = TypeKind::Double, d->name = "double";
  } else if constexpr (std::is_same_v<T, std::string>) {
    d->kind = TypeKind::String, d->name = "string";
  } else if constexpr (std::is_same_v<T, Vector2>) {
    d->kind = TypeKind::Vector2, d->name = "Vector2";
  } else if constexpr (std::is_same_v<T, Vector3>) {
    d->kind = TypeKind::Vector3, d->name = "Vector3";
  } else if constexpr (std::is_same_v<T, Vector4>) {
    d->kind = TypeKind::Vector4, d->name = "Vector4";
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    d->kind = TypeKind::Quaternion, d->name = "Quaternion";
  } else if constexpr (std::is_same_v<T, Color>) {
    d->kind = TypeKind::Color, d->name = "Color";
  } else if constexpr (std::is_same_v<T, Rect>) {
    d->kind = TypeKind::Rect, d->name = "Rect";
  } else if constexpr (std::is_same_v<T, AnimationCurve>) {
    d->kind = TypeKind::Curve, d->name = "AnimationCurve";
  } else if constexpr (std::is_same_v<T, LayerMask>) {
    d->kind = TypeKind::LayerMask, d->name = "LayerMask";
  } else if constexpr (ReflectedEnum<T>) {
    d->kind = TypeKind::Enum;
    d->enumInfo = &EnumInfoFor<T>();
    d->name = d->enumInfo->name;
    d->getEnum = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
    d->setEnum = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
  } else if constexpr (IsRef<T>::value) {
    using E = typename T::element_type;
    d->kind = std::is_same_v<E, GameObject> ? TypeKind::ObjectRef : TypeKind::ComponentRef;
    if constexpr (std::is_same_v<E, GameObject>)
      d->name = "GameObject";
    else if constexpr (requires { E::kTypeName; })
      d->name = E::kTypeName;
    else
      d->name = typeid(E).name();
    d->getRef = [](const void* p) { return static_cast<const T*>(p)->id(); };
    d->setRef = [](void* p, Object* o) { *static_cast<T*>(p) = o ? T(dynamic_cast<E*>(o)) : T(); };
    d->pick = [](GameObject* go) { return PickComponent<E>(go); };
  } else if constexpr (std::is_same_v<T, Template>) {
    d->kind = TypeKind::Template, d->name = "Template";
    d->getRef = [](const void* p) { return static_cast<const Template*>(p)->ref().id(); };
    d->setRef = [](void* p, Object* o) {
      static_cast<Template*>(p)->ref() = Ref<GameObject>::FromId(o ? o->instanceId() : ObjectId{});
    };
    d->pick = [](GameObject* go) { return PickComponent<GameObject>(go); };
    d->setTemplate = [](void* p, std::string_view name, std::string& error) {
      return SetTemplateByName(*static_cast<Template*>(p), name, error);
    };
  } else if constexpr (IsAsset<T>::value) {
    using A = std::remove_reference_t<decltype(*std::declval<T>())>;
    d->kind = TypeKind::Asset;
    d->name = A::kAssetKind;
    d->setAsset = [](void* p, std::string_view name, std::string& error) {
      T loaded = T::Load(name, error);
      if (!loaded) return false;
      *static_cast<T*>(p) = std::move(loaded);
      return true;
    };
    d->assetName = [](const void* p) { return static_cast<const T*>(p)->name(); };
  } else if constexpr (IsVector<T>::value) {
    using E = typename T::value_type;
    d->kind = TypeKind::List;
    d->element = &TypeOf<E>();
    d->name = "List<" + d->element->name + ">";
    d->size = [](const void* p) { return static_cast<const T*>(p)->size(); };
    d->resize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
    d->at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
  } else if constexpr (IsStringMap<T>::value) {
    d->kind = TypeKind::Map;
    d->element = &TypeOf<typename T::mapped_type>();
    d->name = "Map<string, " + d->element->name + ">";
    d->clear = [](void* p) { static_cast<T*>(p)->clear(); };
    d->insert = [](void* p, const std::string& k) -> void* { return &(*static_cast<T*>(p))[k]; };
    d->size = [](const void* p) { return static_cast<const T*>(p)->size(); };
    d->entries = [](void* p) {
      std::vector<std::pair<std::string, void*>> out;
      for (auto& [k, v] : *static_cast<T*>(p)) out.emplace_back(k, &v);
      return out;
    };
  } else if constexpr (IsEvent<T>::value) {
    d->kind = TypeKind::Event, d->name = "Event";
    d->calls = [](void* p) { return &static_cast<T*>(p)->persistentCalls(); };
  } else if constexpr (ReflectedRecord<T>) {
    d->kind = TypeKind::Record;
    auto* info = new RecordInfo;
    RecordBuilder<T> builder(*info);
    T::Reflect(builder);
    if (info->name.empty()) info->name = typeid(T).name();
    d->record = info;
    d->name = info->name;
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be a reflected field");
  }
  return d;
}

}  // namespace detail

template <class T>
const TypeDesc& TypeOf() {
  static const TypeDesc* desc = detail::MakeDesc<T>();
  return *desc;
}

template <class T>
const ComponentType& ComponentTypeOf() {
  static const ComponentType* type = detail::BuildComponentType<T>();
  return *type;
}

}  // namespace engine
