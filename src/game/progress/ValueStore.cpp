/*
 * Keeps the entries in a vector in order of first addition, with a hash index from id to position,
 * and turns them to and from the file's form. It() must set the path before it builds the store,
 * as the constructor loads from that path and then hooks the save to the quit event. Put changes
 * the data before Raise runs the handlers, so these see the finished change. Saving encodes
 * everything before the file is touched; loading decodes everything before the map is touched. A
 * file that can be neither read nor moved blocks every later save.
 */
#include "game/progress/ValueStore.h"

#include <string_view>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace game {

using engine::Log;

namespace {

// The kind the game keeps under each of its own store ids, by its .NET name. An entry of
// another kind would make the first typed store call on it throw, in the middle of a win or a
// spawn, so such an entry read from a file is not used. The list may also be null: the game
// creates it so before it makes the list.
const char* KindTheGameKeeps(const std::string& storeId) {
  static const std::unordered_map<std::string, const char*> kinds = {
      {"BurgersSpawned", "Int32"},
      {"BurgersSpawnedInLevel", "Int32"},
      {"ApplesSpawned", "Int32"},
      {"ApplesSpawnedInLevel", "Int32"},
      {"LevelsClearedWithOnlyApples", "List`1"},
      {"CollideWithLoseObjectInLevel", "Int32"},
      {"LevelsCleared", "Int32"},
      {"CurrentLevelTimeCompleted", "Single"},
      {"MineOutsideLevel", "Boolean"},
      {"ShipOutsideLevel", "Boolean"},
      {"HatHasFallenOff", "Boolean"},
      {"StorytimePressed", "Boolean"},
  };
  const auto it = kinds.find(storeId);
  // Null means that no kind is fixed for the id, and the loader then takes whatever the file
  // holds.
  return it == kinds.end() ? nullptr : it->second;
}

// Kinds must match exactly and nothing is converted: a Double under "CurrentLevelTimeCompleted"
// does not fit "Single". A null under a number's id is refused too, as its kind reads "null".
bool Fits(const StoreFileValue& value, std::string_view kind) {
  if (kind == "List`1")
    return std::holds_alternative<std::monostate>(value) ||
           std::holds_alternative<std::shared_ptr<StoreList>>(value);
  return ValueStoreFile::KindOf(value) == kind;
}

}  // namespace

ValueStore& ValueStore::It() {
  if (!it_.get()) {
    storeFilePath = engine::Application::persistentDataPath().string() + "/valueStore.fat";
    // The pointer is set only after the constructor has returned, so nothing that runs inside it
    // may call It(): that would begin a second store. The constructor is private, which rules out
    // make_shared.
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

// Does not check the kind. StoreValue has compared kind and value before it comes here, and
// GetOrCreateValue comes only for an id that is absent. The counter goes up for a replaced value
// as well as for a new one.
void ValueStore::Put(const std::string& storeId, Value value, bool* changed) {
  ++version_;
  *changed = true;
  if (auto it = index_.find(storeId); it != index_.end()) {
    entries_[it->second].value = std::move(value);
    return;
  }
  // The position is the size before the push: with three entries stored, the new id maps to 3. The
  // index must therefore be filled first.
  index_.emplace(storeId, entries_.size());
  entries_.push_back({storeId, std::move(value)});
}

// Handlers may add entries and so move the vector's storage; no reference into entries_ may be
// held across this call. GetOrCreateValue looks the id up again afterwards for that reason, and
// returns what a handler may have put there.
void ValueStore::Raise(const std::string& storeId) {
  OnValueChanged.Invoke(storeId);
}

void ValueStore::ReportMissing(const std::string& storeId) {
  Log::Error("No such storeId " + storeId +
             " make sure you store the value before getting it or call GetOrCreateValue instead.");
}

// The exception is built only for its text and is not thrown; the getter goes on to return the
// kind's default.
void ValueStore::ReportWrongKind(const std::string& storeId, const char* kind) {
  Log::Error("Unable to retrieve store value for " + storeId + " using type " + kind + "\n" +
             InvalidKindError().what());
}

// A missing id raises the event twice for an increment of 1: once when it is created as 0 and once
// when it becomes 1. On an entry of another kind the read logs an error and yields 0, then the
// store call throws and the entry stays as it was.
int ValueStore::IncrementValue(const std::string& storeId, int increment) {
  const int sum = GetOrCreateValue<int>(storeId) + increment;
  StoreValue(storeId, sum);
  return sum;
}

// No event is raised when the sum rounds back to the old value: 16777216 plus 1 is still 16777216
// in a float.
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

// The object is filed under the type IStorable, not its own class, so it must be read back as a
// shared_ptr to IStorable. Equality is by pointer: storing the same object again after changing
// its contents raises no event.
void ValueStore::StoreValue(const std::shared_ptr<IStorable>& storable) {
  if (!storable) return;
  StoreValue(storable->StoreId(), storable);
}

// Both containers must be emptied together, because the index holds positions in the vector.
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

// The pointer leads into the vector, so it holds only until an entry is added or the map is
// cleared or loaded.
const ValueStore::Value* ValueStore::Find(const std::string& storeId) const {
  auto it = index_.find(storeId);
  return it == index_.end() ? nullptr : &entries_[it->second].value;
}

std::vector<std::uint8_t> ValueStore::ObjectToByteArray() const {
  StoreFileContents contents;
  contents.version = version_;
  bool foreign = false;
  for (const Entry& e : entries_) {
    StoreFileEntry out{e.id, {}};
    // The object pointer declared in the fifth test stays in scope for the tests after it. The
    // empty object is caught first, whatever its type, and is written as null; a vector leaves the
    // pointer null and so falls through to the warning.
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
    else if (o && o->type == typeid(StoreForeignValue)) {
      out.value = std::shared_ptr<const StoreForeignValue>(
          std::static_pointer_cast<StoreForeignValue>(o->pointer));
      foreign = true;
    } else {
      // The file has no form for vectors and other objects; they live for the run only.
      Log::Warning(
          fmt::format("The value store cannot save '{}': the file has no form for its kind", e.id));
      continue;
    }
    contents.entries.push_back(std::move(out));
  }
  // Without foreign entries there is nothing to drop for a second try, so a failure goes straight
  // to SaveToFile.
  if (!foreign) return ValueStoreFile::Encode(contents);
  try {
    return ValueStoreFile::Encode(contents);
  } catch (const std::exception& e) {
    // Another tool's value that cannot be written back must not cost the game's own.
    std::string dropped;
    // The predicate also gathers the ids for the message: entries a and b give "a", "b".
    std::erase_if(contents.entries, [&](const StoreFileEntry& entry) {
      if (!std::holds_alternative<std::shared_ptr<const StoreForeignValue>>(entry.value))
        return false;
      dropped += (dropped.empty() ? "\"" : ", \"") + entry.id + "\"";
      return true;
    });
    Log::Error(
        fmt::format("The value store cannot write back what another program stored ({}): "
                    "{}; those entries are left out",
                    dropped, e.what()));
    return ValueStoreFile::Encode(contents);
  }
}

// Gives the entries just as decoded: the counter is dropped, repeated ids stay in, and the kinds
// are not checked against the game's own.
std::vector<StoreFileEntry> ValueStore::ByteArrayToObject(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  return ValueStoreFile::Decode(bytes).entries;
}

void ValueStore::SaveToFile() {
  const std::string& path = storeFilePath.get();
  if (keepFile_) {
    Log::Error(
        fmt::format("The value store is not saved: {} could not be read nor moved aside, "
                    "and saving would replace it",
                    path));
    return;
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ObjectToByteArray();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("The value store could not be saved to {}: {}", path, e.what()));
    return;
  }
  std::string error;
  if (!engine::AtomicFile::Write(path, bytes, &error))
    Log::Error(fmt::format("The value store could not be saved to {}: {}", path, error));
}

void ValueStore::SetAside(const std::string& path, const std::string& reason) {
  // Kept for the player to recover; the next save must not overwrite it.
  std::string moveError;
  const auto aside = engine::AtomicFile::MoveAside(path, &moveError);
  if (!aside) keepFile_ = true;
  Log::Error(fmt::format(
      "The value store {} cannot be read ({}); {}; starting empty", path, reason,
      aside ? "it was moved to " + aside->string() : "it could not be moved aside: " + moveError));
}

void ValueStore::LoadFromFile() {
  const std::string& path = storeFilePath.get();
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!engine::AtomicFile::Exists(path)) return;
  if (!engine::AtomicFile::Read(path, &bytes, &error)) {
    SetAside(path, error);
    return;
  }
  // A file of zero length counts as no data: it is not set aside, and the next save replaces it.
  if (bytes.empty()) return;
  StoreFileContents contents;
  try {
    contents = ValueStoreFile::Decode(bytes);
  } catch (const std::exception& e) {
    SetAside(path, e.what());
    return;
  }
  entries_.clear();
  index_.clear();
  std::unordered_set<std::string> seen;
  bool leftOut = false;
  for (StoreFileEntry& e : contents.entries) {
    // The id is marked as seen before its kind is checked. If the first "BurgersSpawned" is a
    // Single and a second one an Int32, neither is used. Repeats must not get into the map, as the
    // encoder throws on them.
    if (!seen.insert(e.id).second) continue;  // a file with an id twice keeps the first
    if (const char* kind = KindTheGameKeeps(e.id); kind && !Fits(e.value, kind)) {
      Log::Error(
          fmt::format("The value store {} holds {} under \"{}\", where the game keeps {}; "
                      "that entry is not used",
                      path, ValueStoreFile::KindOf(e.value), e.id, kind));
      leftOut = true;
      continue;
    }
    Value value;
    // A null falls to the last branch and becomes an object entry without an object, which reads
    // as null for every pointer type but as a wrong kind for a number.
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
    else if (auto* other = std::get_if<std::shared_ptr<const StoreForeignValue>>(&e.value))
      value = Object{std::const_pointer_cast<StoreForeignValue>(*other), typeid(StoreForeignValue)};
    else
      value = Object{nullptr, typeid(StoreList)};
    // Filled directly and not through Put, so that loading raises no event and does not count as a
    // change.
    index_.emplace(e.id, entries_.size());
    entries_.push_back({e.id, std::move(value)});
  }
  // The counter goes on from the file's: after loading 41, the next stored change makes it 42.
  version_ = contents.version;
  if (leftOut) {
    // The save at quit writes the store without those entries; the file as it was stays here.
    std::string copyError;
    const auto aside = engine::AtomicFile::CopyAside(path, bytes, &copyError);
    Log::Error(fmt::format("The value store {} {}", path,
                           aside ? "was copied as it was read to " + aside->string()
                                 : "could not be copied aside: " + copyError));
  }
}

}  // namespace game
