#pragma once
// The format of "valueStore.fat": the value store's map as .NET's Dictionary<string, object>
// serializes itself with BinaryFormatter (MS-NRBF), so that the file reads the same in the
// game and in .NET. Root: "System.Collections.Generic.Dictionary`2[[System.String, mscorlib,
// ...],[System.Object, mscorlib, ...]]" with the members Version (the map's modification
// counter), Comparer (the ordinal string comparer), HashSize (the Dictionary's bucket count)
// and KeyValuePairs (one key/value pair per entry in the order the ids were first added; null
// for an empty map). Booleans, ints, floats and doubles are boxed primitives; a list of
// strings is a List<string>; an entry without an object is null. Any other value (.NET writes
// whatever object it is given) is kept as the file holds it and written back unchanged.
//
//   auto bytes = ValueStoreFile::Encode(entries, version);
//   StoreFileContents read = ValueStoreFile::Decode(bytes);   // throws engine::NrbfError
//
// Stateless; safe from any thread.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/io/NrbfGraph.h"

namespace game {

// The one object kind the file holds. Shared: entries that hold one list hold one object, in
// the store and in the file.
using StoreList = std::vector<std::string>;

// A value of a kind the store does not use: a string, an Int64, a decimal, a nested
// dictionary, another tool's object, a List<string> that no .NET list could be ... Kept as the
// part of the file's graph it is, so that it is written back as it was read.
struct StoreForeignValue {
  // The whole graph the value was read from, shared by every value read from it; objects
  // shared between such values stay shared when they are written back.
  std::shared_ptr<const engine::NrbfGraph> graph;
  // A primitive, or a node of `graph`.
  engine::NrbfValue value;
  // What it is, for messages: "Int64 5", "a string", "class \"...\"".
  std::string kind;
};

// What one entry holds: no object (std::monostate), a boxed primitive, a list, or a value of
// another kind.
using StoreFileValue =
    std::variant<std::monostate, bool, std::int32_t, float, double, std::shared_ptr<StoreList>,
                 std::shared_ptr<const StoreForeignValue>>;

struct StoreFileEntry {
  std::string id;
  // A null list pointer is written as no object, as std::monostate is.
  StoreFileValue value;
};

struct StoreFileContents {
  std::vector<StoreFileEntry> entries;
  // The Dictionary's modification counter as the file recorded it (0 when absent).
  std::int32_t version = 0;
};

class ValueStoreFile {
 public:
  // The file for `entries` in order. Throws engine::NrbfError (InvalidGraph) when two entries
  // share an id, which no .NET reader would accept.
  static std::vector<std::uint8_t> Encode(std::span<const StoreFileEntry> entries,
                                          std::int32_t version);
  static std::vector<std::uint8_t> Encode(const StoreFileContents& contents) {
    return Encode(contents.entries, contents.version);
  }
  // Reads a file written by the game or by .NET (any mscorlib version). Throws
  // engine::NrbfError: for broken bytes, and with InvalidKind for a sound graph that is not
  // such a dictionary, naming what was found. Values of other kinds do not make the file
  // unreadable: they come as StoreForeignValue. Lists keep their first _size items; entries
  // that shared a list share one StoreList. Entries come in the file's order, as the file has
  // them: a file from another writer may repeat an id (.NET refuses to load such a file), and
  // the caller decides which one counts. An empty input is an error (Truncated).
  static StoreFileContents Decode(std::span<const std::uint8_t> bytes);

  // The .NET name of what a value is ("Int32", "List`1", "null"), or a foreign value's kind.
  static std::string KindOf(const StoreFileValue& value);

  // The same at the level of the object graph, for tools and tests.
  static engine::NrbfGraph ToGraph(std::span<const StoreFileEntry> entries, std::int32_t version);
  static StoreFileContents FromGraph(std::shared_ptr<const engine::NrbfGraph> graph);
  static StoreFileContents FromGraph(const engine::NrbfGraph& graph) {
    return FromGraph(std::make_shared<const engine::NrbfGraph>(graph));
  }
};

}  // namespace game
