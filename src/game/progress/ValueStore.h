#pragma once
// The value store: one map for the whole run from store ids to typed values (flags, counters,
// times and the one list of level names), with a change event that the achievement rules
// listen to. It is read from "valueStore.fat" in the persistent data folder at its first use
// and written back on the quit path, never otherwise.
//
// The kinds: bool, int, float, double, Vector2, Vector3, and objects (shared, not copied: a
// list read from the store is the stored list itself). A value keeps the kind it was first
// added with; every typed call names the kind it expects. A value of a kind the game never
// uses, read from a file another tool wrote, is kept as a StoreForeignValue object and saved
// back unchanged.
//
//   ValueStore::It().IncrementValue("BurgersSpawned", 1);
//   auto names = ValueStore::It().GetOrCreateValue<std::shared_ptr<StoreList>>("...");
//
// Main thread only. Change handlers run before the store call returns and may use the store.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Statics.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/progress/IStorable.h"
#include "game/progress/ValueStoreFile.h"

namespace game {

// Thrown by StoreValue when the id holds a value of another kind.
class InvalidKindError : public std::runtime_error {
 public:
  InvalidKindError() : std::runtime_error("Specified cast is not valid.") {}
};

// The name of a kind as the game's messages write it (the .NET names).
template <class T>
struct StoreKind;
template <>
struct StoreKind<bool> {
  static constexpr const char* name = "Boolean";
};
template <>
struct StoreKind<int> {
  static constexpr const char* name = "Int32";
};
template <>
struct StoreKind<float> {
  static constexpr const char* name = "Single";
};
template <>
struct StoreKind<double> {
  static constexpr const char* name = "Double";
};
template <>
struct StoreKind<engine::Vector2> {
  static constexpr const char* name = "Vector2";
};
template <>
struct StoreKind<engine::Vector3> {
  static constexpr const char* name = "Vector3";
};
template <>
struct StoreKind<std::shared_ptr<StoreList>> {
  static constexpr const char* name = "List`1";
};
template <>
struct StoreKind<std::shared_ptr<IStorable>> {
  static constexpr const char* name = "IStorable";
};

class ValueStore {
 public:
  // An object value: a shared object of some type, or none.
  struct Object {
    std::shared_ptr<void> pointer;
    std::type_index type = typeid(void);
    friend bool operator==(const Object& a, const Object& b) { return a.pointer == b.pointer; }
  };
  using Value = std::variant<bool, int, float, double, engine::Vector2, engine::Vector3, Object>;

  // The single store, created (and its file read) at the first call.
  static ValueStore& It();

  // The argument is the id that was added or changed.
  engine::Event<std::string> OnValueChanged;

  // The persistent data folder followed by "/valueStore.fat", set at the first use.
  static inline engine::Static<std::string> storeFilePath;

  // Sets the value and raises OnValueChanged when it is new or different. Throws
  // InvalidKindError (and changes nothing) when the id holds another kind.
  template <class T>
  void StoreValue(const std::string& storeId, const T& value);
  // The value, or the kind's default with an error line when the id is missing or of another
  // kind.
  template <class T>
  T GetValue(const std::string& storeId);
  // As GetValue, but a missing id is first added with the kind's default (raising
  // OnValueChanged), without an error line.
  template <class T>
  T GetOrCreateValue(const std::string& storeId);

  // Read with creation, add, store; returns the sum.
  int IncrementValue(const std::string& storeId, int increment);
  float IncrementValue(const std::string& storeId, float increment);
  double IncrementValue(const std::string& storeId, double increment);
  engine::Vector2 IncrementValue(const std::string& storeId, float x, float y);
  engine::Vector3 IncrementValue(const std::string& storeId, float x, float y, float z);

  // Keeps the object itself under its own StoreId.
  void StoreValue(const std::shared_ptr<IStorable>& storable);
  template <class T>
  T GetValue(const IStorable& storable) {
    return GetValue<T>(storable.StoreId());
  }

  // Empties the map: no event, nothing saved.
  void Clear();
  // Writes the whole map to storeFilePath (atomically); a failure is logged and play goes on.
  // Never writes over a file that could not be read and could not be moved aside.
  void SaveToFile();
  // Replaces the map with the file's when it exists and is not empty. A file that cannot be
  // read is logged and moved aside, and the map starts empty. An entry under one of the game's
  // own ids that holds another kind than the game keeps there is logged and left out, and a
  // copy of the file as it was read is kept aside.
  void LoadFromFile();

  // The file's format for the whole map; empty for an empty input.
  std::vector<std::uint8_t> ObjectToByteArray() const;
  // Throws on bytes that do not hold a store map; an empty array yields an empty map.
  static std::vector<StoreFileEntry> ByteArrayToObject(std::span<const std::uint8_t> bytes);

  // The ids in the order in which they were first added.
  std::vector<std::string> Ids() const;
  bool Contains(const std::string& storeId) const { return index_.count(storeId) > 0; }
  std::size_t size() const { return entries_.size(); }
  // The stored value as it is, for tools and tests.
  const Value* Find(const std::string& storeId) const;

 private:
  ValueStore();
  struct Entry {
    std::string id;
    Value value;
  };

  template <class T>
  static Value ToValue(const T& value);
  template <class T>
  static bool FromValue(const Value& stored, T& out);
  template <class T>
  static const char* KindName();
  void Put(const std::string& storeId, Value value, bool* changed);
  void Raise(const std::string& storeId);
  void ReportWrongKind(const std::string& storeId, const char* kind);
  void ReportMissing(const std::string& storeId);
  void SetAside(const std::string& path, const std::string& reason);

  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
  int version_ = 0;  // the map's modification counter, as the file's readers know it
  // The file could not be read nor moved out of the way: saving would destroy it.
  bool keepFile_ = false;

  static inline engine::Static<std::shared_ptr<ValueStore>> it_;
};

// ----------------------------------------------------------------------------------------------

template <class T>
ValueStore::Value ValueStore::ToValue(const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                std::is_same_v<T, double> || std::is_same_v<T, engine::Vector2> ||
                std::is_same_v<T, engine::Vector3>) {
    return value;
  } else {
    using Pointee = typename T::element_type;
    return Object{std::static_pointer_cast<void>(
                      std::const_pointer_cast<std::remove_const_t<Pointee>>(value)),
                  typeid(std::remove_const_t<Pointee>)};
  }
}

template <class T>
bool ValueStore::FromValue(const Value& stored, T& out) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                std::is_same_v<T, double> || std::is_same_v<T, engine::Vector2> ||
                std::is_same_v<T, engine::Vector3>) {
    if (const T* v = std::get_if<T>(&stored)) {
      out = *v;
      return true;
    }
    return false;
  } else {
    using Pointee = std::remove_const_t<typename T::element_type>;
    const Object* o = std::get_if<Object>(&stored);
    if (!o) return false;
    if (!o->pointer) {  // an entry that holds no object reads as no object of any type
      out = nullptr;
      return true;
    }
    if (o->type != typeid(Pointee)) return false;
    out = std::static_pointer_cast<Pointee>(o->pointer);
    return true;
  }
}

template <class T>
const char* ValueStore::KindName() {
  if constexpr (requires { StoreKind<T>::name; })
    return StoreKind<T>::name;
  else
    return typeid(typename T::element_type).name();
}

template <class T>
void ValueStore::StoreValue(const std::string& storeId, const T& value) {
  if (auto it = index_.find(storeId); it != index_.end()) {
    T current{};
    if (!FromValue(entries_[it->second].value, current)) throw InvalidKindError();
    if constexpr (std::is_floating_point_v<T>) {
      // The game was written against Equals, where NaN equals NaN.
      if (current == value || (current != current && value != value)) return;
    } else {
      if (current == value) return;
    }
  }
  bool changed = false;
  Put(storeId, ToValue(value), &changed);
  if (changed) Raise(storeId);
}

template <class T>
T ValueStore::GetValue(const std::string& storeId) {
  auto it = index_.find(storeId);
  if (it == index_.end()) {
    ReportMissing(storeId);
    return T{};
  }
  T out{};
  if (!FromValue(entries_[it->second].value, out)) {
    ReportWrongKind(storeId, KindName<T>());
    return T{};
  }
  return out;
}

template <class T>
T ValueStore::GetOrCreateValue(const std::string& storeId) {
  if (!Contains(storeId)) {
    bool changed = false;
    Put(storeId, ToValue(T{}), &changed);
    Raise(storeId);
  }
  return GetValue<T>(storeId);
}

}  // namespace game
