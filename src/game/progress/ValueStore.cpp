/*
 * Keeps the entries in a vector in order of first addition, with a hash index from id to position,
 * so lookups are quick and the order survives a save. The typed calls in the header check the kind
 * and compare values, then write through Put and announce through Raise. Loading fills both
 * containers directly, without events, and saving turns the entries into the file's own entry
 * type. The vector and the index must change together, since every lookup trusts the position it
 * finds.
 */
#include "game/progress/ValueStore.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace game {

using engine::Log;

ValueStore& ValueStore::It() {
  if (!it_.get()) {
    // The path must be set before the object is made, because the constructor logs it and loads
    // from it.
    storeFilePath = engine::Application::persistentDataPath().string() + "/valueStore.fat";
    it_ = std::shared_ptr<ValueStore>(new ValueStore());
  }
  return *it_.get();
}

ValueStore::ValueStore() {
  Log::Info("<color=brown>Loading value store " + storeFilePath.get() + "</color>");
  LoadFromFile();
  // The quit path is the store's only save: closing the window, a signal and the end of a
  // headless run all take it.
  engine::Application::quitting().Add([this] { SaveToFile(); });
}

// Does no check of kind and no comparison: StoreValue has done both before it calls. An id that is
// already there keeps its position, so replacing a value never alters the order of Ids.
void ValueStore::Put(const std::string& storeId, Value value, bool* changed) {
  ++version_;
  *changed = true;
  if (auto it = index_.find(storeId); it != index_.end()) {
    entries_[it->second].value = std::move(value);
    return;
  }
  // The size is read before the push, so it is the position the new entry is about to take: with
  // three entries stored, the new id maps to 3.
  index_.emplace(storeId, entries_.size());
  entries_.push_back({storeId, std::move(value)});
}

// Called after Put, so handlers already see the new value. They may add ids and make the vector
// reallocate, so no reference into entries_ may be held across this call.
void ValueStore::Raise(const std::string& storeId) {
  OnValueChanged.Invoke(storeId);
}

void ValueStore::ReportMissing(const std::string& storeId) {
  Log::Error("No such storeId " + storeId +
             " make sure you store the value before getting it or call GetOrCreateValue instead.");
}

void ValueStore::ReportWrongKind(const std::string& storeId, const char* kind) {
  Log::Error("Unable to retrieve store value for " + storeId + " using type " + kind + "\n" +
             InvalidKindError().what());
}

// A missing id raises two events when the increment is not zero: adding 1 announces the created 0
// first and then the 1. An id of another kind logs an error, reads as 0, and then makes StoreValue
// throw.
int ValueStore::IncrementValue(const std::string& storeId, int increment) {
  const int sum = GetOrCreateValue<int>(storeId) + increment;
  StoreValue(storeId, sum);
  return sum;
}

// The type of the increment picks the overload and so the kind: 1 needs an int entry, 1.0f a float
// and 1.0 a double.
float ValueStore::IncrementValue(const std::string& storeId, float increment) {
  const float sum = GetOrCreateValue<float>(storeId) + increment;
  StoreValue(storeId, sum);
  return sum;
}

double ValueStore::IncrementValue(const std::string& storeId, double increment) {
  const double sum = GetOrCreateValue<double>(storeId) + increment;
  StoreValue(storeId, sum);
  return sum;
}

// Vectors have no form in the file, so this sum starts again from the default in the next run.
engine::Vector2 ValueStore::IncrementValue(const std::string& storeId, float x, float y) {
  const engine::Vector2 sum = GetOrCreateValue<engine::Vector2>(storeId) + engine::Vector2(x, y);
  StoreValue(storeId, sum);
  return sum;
}

engine::Vector3 ValueStore::IncrementValue(const std::string& storeId, float x, float y, float z) {
  const engine::Vector3 sum = GetOrCreateValue<engine::Vector3>(storeId) + engine::Vector3(x, y, z);
  StoreValue(storeId, sum);
  return sum;
}

// Stored under the type IStorable, not the object's own class, so it must be read back as a
// shared_ptr to IStorable.
void ValueStore::StoreValue(const std::shared_ptr<IStorable>& storable) {
  if (!storable) return;
  StoreValue(storable->StoreId(), storable);
}

// The counter goes on rising here rather than returning to zero.
void ValueStore::Clear() {
  entries_.clear();
  index_.clear();
  ++version_;
}

std::vector<std::string> ValueStore::Ids() const {
  std::vector<std::string> ids;
  ids.reserve(entries_.size());
  for (const Entry& e : entries_) ids.push_back(e.id);
  return ids;
}

// The pointer leads into the vector, so it is good only until an id is added or the map is cleared
// or reloaded.
const ValueStore::Value* ValueStore::Find(const std::string& storeId) const {
  auto it = index_.find(storeId);
  return it == index_.end() ? nullptr : &entries_[it->second].value;
}

std::vector<std::uint8_t> ValueStore::ObjectToByteArray() const {
  StoreFileContents contents;
  contents.version = version_;
  for (const Entry& e : entries_) {
    StoreFileEntry out{e.id, {}};
    // An object without a pointer is tested before its type, so it is written as null whatever its
    // type. The type test must precede the cast from void, which checks nothing itself.
    if (const bool* b = std::get_if<bool>(&e.value))
      out.value = *b;
    else if (const int* i = std::get_if<int>(&e.value))
      out.value = *i;
    else if (const float* f = std::get_if<float>(&e.value))
      out.value = *f;
    else if (const double* d = std::get_if<double>(&e.value))
      out.value = *d;
    else if (const Object* o = std::get_if<Object>(&e.value); o && !o->pointer)
      out.value = std::monostate{};
    else if (o && o->type == typeid(StoreList))
      out.value = std::static_pointer_cast<StoreList>(o->pointer);
    else {
      // The file has no form for vectors and other objects; they live for the run only.
      Log::Warning(
          fmt::format("The value store cannot save '{}': the file has no form for its kind", e.id));
      continue;
    }
    contents.entries.push_back(std::move(out));
  }
  return ValueStoreFile::Encode(contents);
}

std::vector<StoreFileEntry> ValueStore::ByteArrayToObject(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  return ValueStoreFile::Decode(bytes).entries;
}

void ValueStore::SaveToFile() {
  const std::string& path = storeFilePath.get();
  std::string error;
  if (!engine::AtomicFile::Write(path, ObjectToByteArray(), &error))
    Log::Error(fmt::format("The value store could not be saved to {}: {}", path, error));
}

void ValueStore::LoadFromFile() {
  const std::string& path = storeFilePath.get();
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!engine::AtomicFile::Exists(path)) return;
  if (!engine::AtomicFile::Read(path, &bytes, &error)) {
    Log::Error(fmt::format("The value store could not read {}: {}", path, error));
    return;
  }
  if (bytes.empty()) return;
  StoreFileContents contents;
  try {
    // Decoded into a local, so a throw leaves the map as it was.
    contents = ValueStoreFile::Decode(bytes);
  } catch (const std::exception& e) {
    // Kept for the player to recover; the next save must not overwrite it.
    std::string moveError;
    const auto aside = engine::AtomicFile::MoveAside(path, &moveError);
    Log::Error(fmt::format("The value store {} cannot be read ({}); {}; starting empty", path,
                           e.what(),
                           aside ? "it was moved to " + aside->string()
                                 : "it could not be moved aside: " + moveError));
    return;
  }
  entries_.clear();
  index_.clear();
  for (StoreFileEntry& e : contents.entries) {
    Value value;
    // The type given to a null object does not matter, as FromValue accepts an empty pointer for
    // any object type.
    if (auto* b = std::get_if<bool>(&e.value))
      value = *b;
    else if (auto* i = std::get_if<std::int32_t>(&e.value))
      value = static_cast<int>(*i);
    else if (auto* f = std::get_if<float>(&e.value))
      value = *f;
    else if (auto* d = std::get_if<double>(&e.value))
      value = *d;
    else if (auto* list = std::get_if<std::shared_ptr<StoreList>>(&e.value))
      value = Object{*list, typeid(StoreList)};
    else
      value = Object{nullptr, typeid(StoreList)};
    if (index_.count(e.id)) continue;  // a file with an id twice keeps the first
    index_.emplace(e.id, entries_.size());
    entries_.push_back({e.id, std::move(value)});
  }
  // Set last and without Put, so loading counts as no change: a file at version 40 followed by
  // three writes is saved as 43.
  version_ = contents.version;
}

}  // namespace game
