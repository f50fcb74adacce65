/*
 * Translates store entries to and from an NRBF graph shaped like a .NET Dictionary of string to
 * object; the engine's reader and writer handle the bytes. Decoding walks from the root through
 * the pairs and gives each value a plain kind, a list or a foreign value that keeps the graph it
 * came from. Encoding builds the graph from the leaves up, since a parent holds references to
 * nodes already added, and copies foreign nodes across. A malformed dictionary or pair throws,
 * while an unknown value does not. A list shared by several entries stays shared both ways.
 */
#include "game/progress/ValueStoreFile.h"

#include <map>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/io/DotNetCollections.h"
#include "engine/io/DotNetTypeName.h"
#include "engine/io/NrbfError.h"
#include "engine/io/NrbfReader.h"
#include "engine/io/NrbfWriter.h"

namespace game {

using engine::DotNetTypeName;
using engine::NrbfArray;
using engine::NrbfClass;
using engine::NrbfGraph;
using engine::NrbfMember;
using engine::NrbfPrimitive;
using engine::NrbfPrimitiveType;
using engine::NrbfRef;
using engine::NrbfTypeInfo;
using engine::NrbfValue;

namespace {

constexpr std::string_view kGeneric = "System.Collections.Generic.";

DotNetTypeName SystemString() {
  return DotNetTypeName::System("System.String");
}

DotNetTypeName Generic(std::string_view name, std::vector<DotNetTypeName> arguments) {
  return DotNetTypeName::Generic(std::string(kGeneric) + std::string(name), std::move(arguments));
}

std::string DictionaryName() {
  return Generic("Dictionary", {SystemString(), DotNetTypeName::System("System.Object")})
      .ToString();
}
std::string ComparerName() {
  return Generic("GenericEqualityComparer", {SystemString()}).ToString();
}
std::string PairName() {
  return Generic("KeyValuePair", {SystemString(), DotNetTypeName::System("System.Object")})
      .ToString();
}
std::string ListName() {
  return Generic("List", {SystemString()}).ToString();
}

// Callers dereference the pointer they have just tested right after this call, so it must never
// return.
[[noreturn]] void InvalidKind(const std::string& message) {
  throw engine::NrbfError(engine::NrbfErrorCode::InvalidKind, "invalid kind: " + message);
}

NrbfMember Member(std::string name, NrbfTypeInfo type, NrbfValue value) {
  return NrbfMember{std::move(name), std::move(type), std::move(value)};
}

// Whether a class is the generic type `name` (without namespace) of mscorlib whose first type
// argument is System.String, from any version of the library.
bool IsGenericOfString(const NrbfClass& c, std::string_view name, std::size_t arguments) {
  // For "Dictionary" with 2 arguments the name looked for is
  // System.Collections.Generic.Dictionary`2. Only the first argument is checked, so a dictionary
  // from strings to some other type than Object passes as well.
  const auto parsed = DotNetTypeName::Parse(c.name);
  return parsed && c.library.empty() &&
         parsed->Is(std::string(kGeneric) + std::string(name) + "`" + std::to_string(arguments)) &&
         parsed->arguments.size() == arguments &&
         parsed->arguments[0].Is("System.String", "mscorlib");
}

// Reads one graph: Run checks the root and goes over the pairs, Entry takes a pair apart, and
// Value chooses the kind. The graph must not be null.
class Decoder {
 public:
  explicit Decoder(std::shared_ptr<const NrbfGraph> graph)
      : shared_(std::move(graph)), graph_(*shared_) {}

  StoreFileContents Run() {
    const NrbfClass* root = graph_.ClassAt(graph_.root);
    if (!root || !IsGenericOfString(*root, "Dictionary", 2))
      InvalidKind("the root is " + graph_.Describe(graph_.root) +
                  ", not a System.Collections.Generic.Dictionary`2 of System.String keys");
    StoreFileContents contents;
    // A Version that is missing or not an Int32 is no error; the counter then keeps its initial
    // value.
    if (const NrbfMember* version = root->Find("Version"))
      if (const auto* v = version->value.As<std::int32_t>()) contents.version = *v;

    const NrbfMember* pairs = root->Find("KeyValuePairs");
    // An empty dictionary has no pair array, so a missing or null member means an empty map.
    // Anything else that is not an array throws.
    if (!pairs || pairs->value.isNull()) return contents;
    const NrbfArray* array = graph_.ArrayAt(pairs->value);
    if (!array)
      InvalidKind("the dictionary's KeyValuePairs is " + graph_.Describe(pairs->value) +
                  ", not an array");
    contents.entries.reserve(array->elements.size());
    // The order of the array is kept, and so are repeated ids; the store chooses among those when
    // it loads.
    for (std::size_t i = 0; i < array->elements.size(); ++i)
      contents.entries.push_back(Entry(array->elements[i], i));
    return contents;
  }

 private:
  StoreFileEntry Entry(const NrbfValue& element, std::size_t index) {
    const NrbfClass* pair = graph_.ClassAt(element);
    if (!pair || !IsGenericOfString(*pair, "KeyValuePair", 2))
      InvalidKind(fmt::format("KeyValuePairs[{}] is {}, not a key/value pair", index,
                              graph_.Describe(element)));
    const NrbfMember* key = pair->Find("key");
    const NrbfMember* value = pair->Find("value");
    const std::string* id = key ? graph_.StringAt(key->value) : nullptr;
    if (!id)
      InvalidKind(fmt::format("the key of KeyValuePairs[{}] is {}, not a string", index,
                              key ? graph_.Describe(key->value) : "missing"));
    // A pair lacking the member is malformed, whereas a member that holds null is a valid entry
    // and becomes monostate.
    if (!value) InvalidKind(fmt::format("the pair of \"{}\" has no value", *id));
    return StoreFileEntry{*id, Value(value->value)};
  }

  // The four primitives are matched by exact type. Any other one, such as an Int64, passes all
  // four tests and ends as a foreign value, so it can be written back with its own type.
  StoreFileValue Value(const NrbfValue& value) {
    if (value.isNull()) return std::monostate{};
    if (const auto* b = value.As<bool>()) return *b;
    if (const auto* i = value.As<std::int32_t>()) return *i;
    if (const auto* f = value.As<float>()) return *f;
    if (const auto* d = value.As<double>()) return *d;
    const NrbfClass* list = graph_.ClassAt(value);
    if (!list || !IsGenericOfString(*list, "List", 1))
      return Foreign(value, graph_.Describe(value));
    const NrbfRef ref = *value.ref();
    // Two entries that refer to the same node get the same StoreList, so an item added through one
    // id shows under the other, as it did in the dictionary that was written.
    if (const auto it = lists_.find(ref.index); it != lists_.end()) return it->second;
    std::string problem;
    auto decoded = std::make_shared<StoreList>();
    // A list that fails halfway is dropped whole and kept as foreign. Only complete lists enter
    // lists_, so a second reference to a bad one is examined again and ends the same way.
    if (!Items(*list, *decoded, problem)) return Foreign(value, "a List`1 of strings " + problem);
    lists_.emplace(ref.index, decoded);
    return decoded;
  }

  // Shares ownership of the whole graph, because the value may refer to further nodes in it and
  // outlives the decoder.
  std::shared_ptr<const StoreForeignValue> Foreign(const NrbfValue& value, std::string kind) {
    return std::make_shared<const StoreForeignValue>(
        StoreForeignValue{shared_, value, std::move(kind)});
  }

  // The list's items, or false with what makes it no list that .NET could have written.
  bool Items(const NrbfClass& list, StoreList& result, std::string& problem) {
    const NrbfMember* items = list.Find("_items");
    const NrbfMember* size = list.Find("_size");
    const std::int32_t* count = size ? size->value.As<std::int32_t>() : nullptr;
    if (!count) {
      problem = "without an Int32 _size";
      return false;
    }
    const NrbfArray* array = items ? graph_.ArrayAt(items->value) : nullptr;
    // A null array is accepted only with a count of 0. The loop below then never runs, and so
    // never touches the null pointer.
    if (!array && !(items && items->value.isNull() && *count == 0)) {
      problem = "without an _items array";
      return false;
    }
    const std::size_t capacity = array ? array->elements.size() : 0;
    // The array may be longer than the list: a _size of 3 in 4 slots reads the first three, while
    // 5 in 4 slots is refused. This also keeps the reserve below within the size of an array that
    // was really read.
    if (*count < 0 || static_cast<std::size_t>(*count) > capacity) {
      problem = fmt::format("that claims {} items in {} slots", *count, capacity);
      return false;
    }
    result.reserve(static_cast<std::size_t>(*count));
    for (std::int32_t i = 0; i < *count; ++i) {
      const NrbfValue& item = array->elements[static_cast<std::size_t>(i)];
      // The store's lists hold strings only; a null item (which .NET lists allow) reads empty.
      if (item.isNull()) {
        result.emplace_back();
        continue;
      }
      const std::string* text = graph_.StringAt(item);
      if (!text) {
        problem = fmt::format("whose item {} is {}", i, graph_.Describe(item));
        return false;
      }
      result.push_back(*text);
    }
    return true;
  }

  // Must be declared before graph_, which is bound to the object it points to: members are
  // initialised in order of declaration.
  std::shared_ptr<const NrbfGraph> shared_;
  const NrbfGraph& graph_;
  std::map<std::uint32_t, std::shared_ptr<StoreList>> lists_;  // node index -> decoded list
};

}  // namespace

// Throws on a repeated id, as a .NET dictionary cannot hold a key twice. The root is set last,
// when everything it refers to has been added.
NrbfGraph ValueStoreFile::ToGraph(std::span<const StoreFileEntry> entries, std::int32_t version) {
  NrbfGraph graph;
  std::unordered_set<std::string> ids;
  std::map<const StoreList*, NrbfRef> lists;
  // Per graph read: its nodes already copied here.
  std::map<const NrbfGraph*, std::map<std::uint32_t, NrbfRef>> imported;
  // The same name serves as the pair's class, the array's element type and, with "[]" added, the
  // type of the KeyValuePairs member; the three must agree.
  const std::string pairName = PairName();

  auto list = [&](const std::shared_ptr<StoreList>& items) -> NrbfValue {
    if (!items) return {};
    // Lists are recognised by address, not by content: two equal but separate lists give two
    // nodes. The entries own the lists during the whole call, so an address cannot be reused.
    if (const auto it = lists.find(items.get()); it != lists.end()) return it->second;
    // As a List<string> built by single additions: the item array is as long as the capacity.
    std::vector<NrbfValue> slots;
    // A .NET list grows to 4 slots and then doubles, so five names take 8 slots, the last three of
    // them null. The capacity must not be below the item count, as the loop writes by index.
    slots.resize(static_cast<std::size_t>(engine::DotNetCollections::ListCapacity(items->size())));
    for (std::size_t i = 0; i < items->size(); ++i) slots[i] = graph.AddString((*items)[i]);
    const NrbfRef array = graph.Add(NrbfArray::Single(NrbfTypeInfo::String(), std::move(slots)));
    // The same number serves as _size and _version, since a list built only by additions counts
    // one change for each: five names give 5 and 5.
    const auto size = static_cast<std::int32_t>(items->size());
    NrbfClass c;
    c.name = ListName();
    c.members = {
        Member("_items", NrbfTypeInfo::StringArray(), array),
        Member("_size", NrbfTypeInfo::Primitive(NrbfPrimitiveType::Int32), NrbfPrimitive(size)),
        Member("_version", NrbfTypeInfo::Primitive(NrbfPrimitiveType::Int32), NrbfPrimitive(size)),
    };
    const NrbfRef ref = graph.Add(std::move(c));
    lists.emplace(items.get(), ref);
    return ref;
  };

  std::vector<NrbfValue> pairs;
  pairs.reserve(entries.size());
  for (const StoreFileEntry& entry : entries) {
    if (!ids.insert(entry.id).second)
      throw engine::NrbfError(engine::NrbfErrorCode::InvalidGraph,
                              fmt::format("the store id \"{}\" appears twice", entry.id));
    const NrbfValue value = std::visit(
        [&](const auto& v) -> NrbfValue {
          using T = std::decay_t<decltype(v)>;
          // The first three branches cover null, lists and foreign values; what remains is bool,
          // Int32, Single and Double, each written as a primitive of its own type. A foreign value
          // without a graph is written as null.
          if constexpr (std::is_same_v<T, std::monostate>)
            return {};
          else if constexpr (std::is_same_v<T, std::shared_ptr<StoreList>>)
            return list(v);
          else if constexpr (std::is_same_v<T, std::shared_ptr<const StoreForeignValue>>)
            return v && v->graph ? graph.Import(*v->graph, v->value, imported[v->graph.get()])
                                 : NrbfValue();
          else
            return NrbfPrimitive(v);
        },
        entry.value);
    NrbfClass pair;
    pair.name = pairName;
    // KeyValuePair is a struct in .NET, and the graph has to mark it as one.
    pair.isValueType = true;
    pair.members = {Member("key", NrbfTypeInfo::String(), graph.AddString(entry.id)),
                    Member("value", NrbfTypeInfo::Object(), value)};
    pairs.emplace_back(graph.Add(std::move(pair)));
  }

  const std::string comparerName = ComparerName();
  NrbfClass comparer;
  comparer.name = comparerName;
  NrbfValue keyValuePairs;
  // With no entries the member stays null and no array is added, which is the form that the
  // decoder reads as an empty map.
  if (!entries.empty())
    keyValuePairs =
        graph.Add(NrbfArray::Single(NrbfTypeInfo::SystemClass(pairName), std::move(pairs)));

  NrbfClass dictionary;
  dictionary.name = DictionaryName();
  dictionary.members = {
      Member("Version", NrbfTypeInfo::Primitive(NrbfPrimitiveType::Int32), NrbfPrimitive(version)),
      Member("Comparer", NrbfTypeInfo::SystemClass(comparerName), graph.Add(std::move(comparer))),
      Member("HashSize", NrbfTypeInfo::Primitive(NrbfPrimitiveType::Int32),
             NrbfPrimitive(engine::DotNetCollections::DictionaryHashSize(entries.size()))),
      Member("KeyValuePairs", NrbfTypeInfo::SystemClass(pairName + "[]"), keyValuePairs),
  };
  graph.root = graph.Add(std::move(dictionary));
  return graph;
}

StoreFileContents ValueStoreFile::FromGraph(std::shared_ptr<const NrbfGraph> graph) {
  return Decoder(std::move(graph)).Run();
}

// These are the names that the store's loader compares with the kinds it expects, so both sides
// must use the same spelling. A foreign value answers with the description made when it was
// decoded, and an empty pointer reads "null" like monostate.
std::string ValueStoreFile::KindOf(const StoreFileValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return "null";
        else if constexpr (std::is_same_v<T, bool>)
          return "Boolean";
        else if constexpr (std::is_same_v<T, std::int32_t>)
          return "Int32";
        else if constexpr (std::is_same_v<T, float>)
          return "Single";
        else if constexpr (std::is_same_v<T, double>)
          return "Double";
        else if constexpr (std::is_same_v<T, std::shared_ptr<StoreList>>)
          return v ? "List`1" : "null";
        else
          return v ? v->kind : "null";
      },
      value);
}

std::vector<std::uint8_t> ValueStoreFile::Encode(std::span<const StoreFileEntry> entries,
                                                 std::int32_t version) {
  return engine::NrbfWriter::Write(ToGraph(entries, version));
}

// The graph goes into shared ownership because foreign values among the entries keep it alive
// after this call. Bytes that hold some other graph than a store map throw.
StoreFileContents ValueStoreFile::Decode(std::span<const std::uint8_t> bytes) {
  return FromGraph(std::make_shared<const NrbfGraph>(engine::NrbfReader::Read(bytes)));
}

}  // namespace game
