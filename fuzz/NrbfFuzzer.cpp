// Feeds arbitrary bytes to the MS-NRBF reader and to both save-file decoders. Besides the
// sanitizers' findings, a crash is:
//   - any exception other than NrbfError;
//   - a graph the reader took whose written form the reader refuses, or that writes to other
//     bytes once read back (writing is a fixed point after one pass);
//   - a decoded save file that does not decode to the same contents after encoding it.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <span>

#include "engine/io/NrbfError.h"
#include "engine/io/NrbfReader.h"
#include "engine/io/NrbfWriter.h"
#include "game/progress/PlayerDataFile.h"
#include "game/progress/ValueStoreFile.h"

namespace {

using engine::NrbfError;
using engine::NrbfErrorCode;

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

void Codec(std::span<const std::uint8_t> bytes) {
  engine::NrbfGraph graph;
  try {
    graph = engine::NrbfReader::Read(bytes);
  } catch (const NrbfError&) {
    return;
  }
  std::vector<std::uint8_t> once;
  try {
    once = engine::NrbfWriter::Write(graph);
  } catch (const NrbfError& e) {
    // The reader takes slots whose declared type does not fit their value; the writer not.
    if (e.code() != NrbfErrorCode::InvalidGraph) Fault("the writer threw another error");
    return;
  }
  try {
    if (engine::NrbfWriter::Write(engine::NrbfReader::Read(once)) != once)
      Fault("writing what was written gives other bytes");
  } catch (const NrbfError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Fault("the reader refuses what the writer wrote");
  }
}

bool SameBits(const game::StoreFileValue& a, const game::StoreFileValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
  if (const auto* d = std::get_if<double>(&a))
    return std::memcmp(d, &std::get<double>(b), sizeof(double)) == 0;
  if (const auto* l = std::get_if<std::shared_ptr<game::StoreList>>(&a))
    return **l == *std::get<std::shared_ptr<game::StoreList>>(b);
  // A value of another kind is written back as it was read; what it is must not change.
  if (std::holds_alternative<std::shared_ptr<const game::StoreForeignValue>>(a))
    return game::ValueStoreFile::KindOf(a) == game::ValueStoreFile::KindOf(b);
  return a == b;
}

// Which entries hold one list, as pairs of indices.
template <class Key, class Items>
std::vector<std::size_t> SharingOf(const Items& items, Key key) {
  std::map<const void*, std::size_t> first;
  std::vector<std::size_t> sharing;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const void* p = key(items[i]);
    sharing.push_back(p ? first.emplace(p, i).first->second : SIZE_MAX);
  }
  return sharing;
}

void Store(std::span<const std::uint8_t> bytes) {
  game::StoreFileContents read;
  try {
    read = game::ValueStoreFile::Decode(bytes);
  } catch (const NrbfError&) {
    return;
  }
  game::StoreFileContents again;
  try {
    again = game::ValueStoreFile::Decode(game::ValueStoreFile::Encode(read));
  } catch (const NrbfError& e) {
    if (e.code() == NrbfErrorCode::InvalidGraph) return;  // an id twice
    Fault("a decoded store does not encode and decode again");
  }
  if (again.version != read.version || again.entries.size() != read.entries.size())
    Fault("the store changed in a round trip");
  for (std::size_t i = 0; i < read.entries.size(); ++i)
    if (again.entries[i].id != read.entries[i].id ||
        !SameBits(again.entries[i].value, read.entries[i].value))
      Fault("an entry changed in a round trip");
  auto list = [](const game::StoreFileEntry& e) -> const void* {
    const auto* l = std::get_if<std::shared_ptr<game::StoreList>>(&e.value);
    return l ? l->get() : nullptr;
  };
  if (SharingOf(read.entries, list) != SharingOf(again.entries, list)) Fault("sharing changed");
}

void Player(std::span<const std::uint8_t> bytes) {
  game::PlayerData read;
  try {
    read = game::PlayerDataFile::Decode(bytes);
  } catch (const NrbfError&) {
    return;
  }
  game::PlayerData again;
  try {
    again = game::PlayerDataFile::Decode(game::PlayerDataFile::Encode(read));
  } catch (const NrbfError&) {
    Fault("decoded player data does not encode and decode again");
  }
  if (!read.Settings != !again.Settings || !read.Stage1Levels != !again.Stage1Levels)
    Fault("player data lost its list or settings in a round trip");
  if (read.Settings && read.Settings->AudioIsMuted != again.Settings->AudioIsMuted)
    Fault("settings changed");
  if (!read.Stage1Levels) return;
  const game::LevelList& a = *read.Stage1Levels;
  const game::LevelList& b = *again.Stage1Levels;
  if (a.size() != b.size()) Fault("the list changed length in a round trip");
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a[i] != !b[i]) Fault("an entry became null or not");
    if (a[i] &&
        (a[i]->IsUnlocked != b[i]->IsUnlocked || a[i]->SceneName != b[i]->SceneName ||
         a[i]->LevelName != b[i]->LevelName || a[i]->sceneNameIsNull != b[i]->sceneNameIsNull ||
         a[i]->levelNameIsNull != b[i]->levelNameIsNull))
      Fault("an entry changed in a round trip");
  }
  auto entry = [](const std::shared_ptr<game::LevelData>& e) -> const void* { return e.get(); };
  if (SharingOf(a, entry) != SharingOf(b, entry)) Fault("sharing of entries changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Codec(bytes);
  Store(bytes);
  Player(bytes);
  return 0;
}
