/*
 * Walks chains of component types from derived to base to answer queries about fields, operations
 * and ancestry, keeps the process-wide table of types by name and alias, and carries out
 * persistent calls. Types reach the table through Add, and one mutex guards every access to it. A
 * persistent call goes from an object id to a GameObject, then to the first component that fits
 * the wanted name and has the operation, and its argument is converted before the operation is
 * invoked.
 */
#include "engine/core/Reflection.h"

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// A property has no address to copy from, so its value passes through a temporary made by the type
// descriptor; a plain field is copied straight from one owner's memory to the other's.
void FieldInfo::CopyValue(void* dstOwner, void* srcOwner) const {
  if (isProperty()) {
    std::shared_ptr<void> value = type->make();
    get(srcOwner, value.get());
    set(dstOwner, value.get());
  } else {
    type->copy(address(dstOwner), address(srcOwner));
  }
}

// The search starts at the most derived type, so a field declared there hides a base field of the
// same name.
const FieldInfo* ComponentType::FindField(std::string_view field) const {
  for (const ComponentType* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view operation) const {
  for (const ComponentType* t = this; t; t = t->base)
    for (const OperationInfo& op : t->operations)
      if (op.name == operation) return &op;
  return nullptr;
}

// Base fields come first. The pointers refer into the types' own field vectors, so they dangle if
// those vectors grow later.
std::vector<const FieldInfo*> ComponentType::AllFields() const {
  std::vector<const FieldInfo*> out;
  if (base) out = base->AllFields();
  for (const FieldInfo& f : fields) out.push_back(&f);
  return out;
}

bool ComponentType::IsA(const ComponentType& other) const {
  for (const ComponentType* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

namespace detail {

void SetRange(std::vector<FieldInfo>& fields, double min, double max) {
  if (fields.empty()) throw std::logic_error("Range() follows the field it bounds");
  FieldInfo& field = fields.back();
  // Containers are unwrapped to their innermost element, so a range on a list of lists of floats
  // bounds the floats.
  const TypeDesc* type = field.type;
  while (type->kind == TypeKind::List || type->kind == TypeKind::Map) type = type->element;
  if (type->kind != TypeKind::Int && type->kind != TypeKind::Float &&
      type->kind != TypeKind::Double)
    throw std::logic_error(fmt::format("Range() on '{}', which holds no numbers", field.name));
  // Written as a negation so that NaN bounds are rejected too; min equal to max passes.
  if (!(min <= max))
    throw std::logic_error(fmt::format("Range({}, {}) of '{}' is empty", min, max, field.name));
  field.range = FieldRange{min, max};
}

}  // namespace detail

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, const ComponentType*, std::less<>> byName;
  std::vector<const ComponentType*> all;
};

// The function-local static is built on first use, so types can register during static
// initialization in any order.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void ComponentTypes::Add(const ComponentType& type) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // emplace never overwrites: the first type to claim a name or alias keeps it. Only the pointer
  // is stored, so the type must outlive the registry.
  if (r.byName.emplace(type.name, &type).second) r.all.push_back(&type);
  for (const std::string& alias : type.aliases) r.byName.emplace(alias, &type);
}

const ComponentType* ComponentTypes::Find(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentTypes::All() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Returns a copy made under the lock, so callers can iterate without holding it.
  return r.all;
}

namespace detail {

ListenerToken NextListenerToken() {
  static std::atomic<ListenerToken> next{1};
  return next.fetch_add(1);
}

bool SetTemplateByName(Template& t, std::string_view name, std::string& error) {
  // The result goes to a local first, so t keeps its old value when the lookup fails.
  Template found = Template::Find(name, error);
  if (!found) return false;
  t = found;
  return true;
}

}  // namespace detail

namespace {

// Converts an argument to the kind an operation takes; numbers convert between each other.
bool Convert(const Argument& in, ArgKind kind, Argument& out) {
  switch (kind) {
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&in)) return out = *f, true;
      if (auto* i = std::get_if<int>(&in)) return out = static_cast<float>(*i), true;
      return false;
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&in)) return out = *i, true;
      // A float is refused, not truncated: int 2 given to a Float operation becomes 2.0f, but 2.0f
      // given to an Int operation fails.
      return false;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
      return false;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
      return false;
  }
  return false;
}

// True when the type or one of its bases carries the name (or has it as an alias).
bool IsNamed(const ComponentType& type, std::string_view name) {
  for (const ComponentType* t = &type; t; t = t->base) {
    if (t->name == name) return true;
    for (const std::string& alias : t->aliases)
      if (alias == name) return true;
  }
  return false;
}

}  // namespace

bool InvokePersistentCall(const PersistentCall& call, const Argument& dynamicArgument) {
  auto* go = dynamic_cast<GameObject*>(Object::Resolve(call.target));
  if (!go) {
    Log::Warning(fmt::format("The target of a persistent call to {} is missing", call.operation));
    return false;
  }
  const Argument& given = call.mode == PersistentCall::Mode::Static    ? call.argument
                          : call.mode == PersistentCall::Mode::Dynamic ? dynamicArgument
                                                                       : Argument();
  if ((call.component.empty() || call.component == "GameObject") && call.operation == "SetActive") {
    if (auto* b = std::get_if<bool>(&given)) {
      go->SetActive(*b);
      return true;
    }
  }
  const std::string& wanted = call.component;
  for (const auto& c : go->components()) {
    const ComponentType& type = c->type();
    if (!wanted.empty() && !IsNamed(type, wanted)) continue;
    const OperationInfo* op = type.FindOperation(call.operation);
    if (!op) continue;
    Argument argument;
    // A failed conversion ends the search; later components with the same operation are not tried.
    if (!Convert(given, op->arg, argument)) {
      Log::Error(fmt::format("{}.{} on '{}' cannot take the argument of its persistent call",
                             type.name, op->name, go->name()),
                 go);
      return false;
    }
    Component* target = c.get();
    try {
      op->invoke(*target, argument);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("{} in {}.{} on '{}'", e.what(), type.name, op->name, go->name()), go);
    }
    // Reached after a caught exception too, so true means the call was dispatched, not that it
    // succeeded.
    return true;
  }
  Log::Error(fmt::format("'{}' has no operation {}{}{} for a persistent call", go->name(),
                         wanted.empty() ? "" : wanted, wanted.empty() ? "" : ".", call.operation),
             go);
  return false;
}

}  // namespace engine
