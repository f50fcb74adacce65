/*
 * Converts the player data to and from the object graph of .NET's binary format, with the engine's
 * reader and writer handling the bytes. Saving goes from PlayerData through Encoder to a graph and
 * then to bytes, and loading takes the reverse path through Decoder. Both sides keep a map of
 * entries already handled, so an entry shared by several list slots stays one object across a
 * round trip. While loading, a fault inside one list entry costs that entry alone, but a fault in
 * the root, the list itself or the settings throws and yields no data.
 */
#include "game/progress/PlayerDataFile.h"

#include <map>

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

// The decoder compares the parsed type name with this; the encoder builds its name through
// DotNetTypeName::Generic, which is given the name without the arity suffix.
constexpr std::string_view kList = "System.Collections.Generic.List`1";

// The storage a C# compiler makes for an auto-property.
std::string BackingField(std::string_view property) {
  return fmt::format("<{}>k__BackingField", property);
}

// Ends the whole decode. A fault confined to one list entry throws Broken instead, which List
// catches.
[[noreturn]] void InvalidKind(const std::string& message) {
  throw engine::NrbfError(engine::NrbfErrorCode::InvalidKind, "invalid kind: " + message);
}

NrbfMember Member(std::string name, NrbfTypeInfo type, NrbfValue value) {
  return NrbfMember{std::move(name), std::move(type), std::move(value)};
}

// A class of the game, in no namespace or in any, from any library.
bool IsGameClass(const NrbfClass& c, std::string_view name) {
  // Generic and array types are refused even when the base name fits, so "LevelData[]" does not
  // pass as "LevelData".
  const auto parsed = DotNetTypeName::Parse(c.name);
  if (!parsed || !parsed->arguments.empty() || !parsed->arraySuffix.empty()) return false;
  const std::string_view full = parsed->name;
  // The character before the suffix must be a dot: "Foo.LevelData" passes, while "MyLevelData"
  // fails because a 'y' stands there. The strict size comparison keeps that index from running
  // below zero.
  return full == name || (full.size() > name.size() && full.ends_with(name) &&
                          full[full.size() - name.size() - 1] == '.');
}

// A property's storage, under the compiler's name or the plain one.
const NrbfMember* Property(const NrbfClass& c, std::string_view property) {
  // The backing-field name wins when a class holds both forms. LevelData's own fields are written
  // under plain names, so they are normally found by the second lookup.
  if (const NrbfMember* m = c.Find(BackingField(property))) return m;
  return c.Find(property);
}

// Builds the graph bottom-up: a child is added first, and the reference Add returns becomes the
// parent's member value. An encoder serves one Run, which moves the graph out.
class Encoder {
 public:
  NrbfGraph Run(const PlayerData& data) {
    const std::string library(PlayerDataFile::kLibrary);
    // Used both as the declared type of the root's member and as the name of the list's class, so
    // the two agree.
    const std::string listName = DotNetTypeName::Generic("System.Collections.Generic.List",
                                                         {DotNetTypeName::Of("LevelData", library)})
                                     .ToString();
    NrbfClass root;
    root.name = "PlayerData";
    root.library = library;
    root.members = {
        Member(BackingField("Stage1Levels"), NrbfTypeInfo::SystemClass(listName),
               List(data.Stage1Levels.get(), listName, library)),
        Member(BackingField("Settings"), NrbfTypeInfo::Class("Settings", library),
               Settings(data.Settings.get(), library)),
    };
    graph_.root = graph_.Add(std::move(root));
    return std::move(graph_);
  }

 private:
  NrbfValue List(const LevelList* levels, const std::string& listName, const std::string& library) {
    if (!levels) return {};
    // As a List<LevelData> built by single additions: the item array is as long as the capacity.
    std::vector<NrbfValue> slots(
        static_cast<std::size_t>(engine::DotNetCollections::ListCapacity(levels->size())));
    // Slots past the last entry keep their default null value. A .NET list doubles its capacity
    // from 4, so 43 entries occupy 64 slots, the last 21 of them null.
    for (std::size_t i = 0; i < levels->size(); ++i) slots[i] = Level((*levels)[i].get(), library);
    const NrbfRef items =
        graph_.Add(NrbfArray::Single(NrbfTypeInfo::Class("LevelData", library), std::move(slots)));
    // Also serves as _version, because each addition to a .NET list raises its version by one.
    const auto size = static_cast<std::int32_t>(levels->size());
    NrbfClass list;
    list.name = listName;
    list.members = {
        Member("_items", NrbfTypeInfo::Class("LevelData[]", library), items),
        Member("_size", NrbfTypeInfo::Primitive(NrbfPrimitiveType::Int32), NrbfPrimitive(size)),
        Member("_version", NrbfTypeInfo::Primitive(NrbfPrimitiveType::Int32), NrbfPrimitive(size)),
    };
    return graph_.Add(std::move(list));
  }

  NrbfValue Level(const LevelData* level, const std::string& library) {
    if (!level) return {};
    // Sharing is judged by address, not by content: one entry held at indices 2 and 5 gives one
    // node with two references, while two separate entries with equal texts give two nodes.
    if (const auto it = levels_.find(level); it != levels_.end()) return it->second;
    NrbfClass c;
    c.name = "LevelData";
    c.library = library;
    c.members = {
        Member("IsUnlocked", NrbfTypeInfo::Primitive(NrbfPrimitiveType::Boolean),
               NrbfPrimitive(level->IsUnlocked)),
        Member("SceneName", NrbfTypeInfo::String(), Text(level->SceneName, level->sceneNameIsNull)),
        Member("LevelName", NrbfTypeInfo::String(), Text(level->LevelName, level->levelNameIsNull)),
    };
    const NrbfRef ref = graph_.Add(std::move(c));
    levels_.emplace(level, ref);
    return ref;
  }

  NrbfValue Text(const std::string& text, bool readAsNull) {
    // The flag alone is not enough. A name that was read as null but has since been filled in must
    // be written as a string, or the new text would be lost.
    if (readAsNull && text.empty()) return {};
    return graph_.AddString(text);
  }

  // Within this class the bare name Settings means this method, so the type has to be written as
  // game::Settings.
  NrbfValue Settings(const game::Settings* settings, const std::string& library) {
    if (!settings) return {};
    NrbfClass c;
    c.name = "Settings";
    c.library = library;
    c.members = {Member(BackingField("AudioIsMuted"),
                        NrbfTypeInfo::Primitive(NrbfPrimitiveType::Boolean),
                        NrbfPrimitive(settings->AudioIsMuted))};
    return graph_.Add(std::move(c));
  }

  NrbfGraph graph_;
  std::map<const LevelData*, NrbfRef> levels_;
};

// An element of the list that cannot be an entry; the element reads as null.
struct Broken {
  // Broken does not derive from std::exception, so the handler in List has to name it.
  std::string reason;
};

// Keeps a reference to the graph, which must outlive the decoder.
class Decoder {
 public:
  Decoder(const NrbfGraph& graph, std::vector<PlayerDataFile::BrokenEntry>* broken)
      : graph_(graph), broken_(broken) {}

  PlayerData Run() {
    const NrbfClass* root = graph_.ClassAt(graph_.root);
    if (!root || !IsGameClass(*root, "PlayerData"))
      InvalidKind("the root is " + graph_.Describe(graph_.root) + ", not a PlayerData");
    const NrbfMember* levels = Property(*root, "Stage1Levels");
    const NrbfMember* settings = Property(*root, "Settings");
    // A missing member is an error, whereas a member that is present but null is accepted and
    // gives a null pointer in PlayerData.
    if (!levels) InvalidKind("the PlayerData has no Stage1Levels");
    if (!settings) InvalidKind("the PlayerData has no Settings");
    PlayerData data;
    data.Stage1Levels = List(levels->value);
    data.Settings = Settings(settings->value);
    return data;
  }

 private:
  std::shared_ptr<LevelList> List(const NrbfValue& value) {
    if (value.isNull()) return nullptr;
    const NrbfClass* list = graph_.ClassAt(value);
    const auto name = list ? DotNetTypeName::Parse(list->name) : std::nullopt;
    // Only the number of type arguments is checked here; whether the elements are LevelData is
    // decided one by one in Level.
    if (!name || !name->Is(kList) || name->arguments.size() != 1)
      InvalidKind("Stage1Levels is " + graph_.Describe(value) + ", not a List`1");
    const NrbfMember* items = list->Find("_items");
    const NrbfMember* size = list->Find("_size");
    const std::int32_t* count = size ? size->value.As<std::int32_t>() : nullptr;
    if (!count) InvalidKind("Stage1Levels has no Int32 _size");
    const NrbfArray* array = items ? graph_.ArrayAt(items->value) : nullptr;
    // A null _items is accepted only together with a count of 0; the loop below then never touches
    // the array.
    if (!array && !(items && items->value.isNull() && *count == 0))
      InvalidKind("Stage1Levels has no _items array");
    const std::size_t capacity = array ? array->elements.size() : 0;
    // Checked before reserving and indexing. A count of 5 over 4 slots throws, while 3 over 4 is
    // fine and the fourth slot is ignored. The negative test comes first because the cast would
    // turn -1 into a huge number.
    if (*count < 0 || static_cast<std::size_t>(*count) > capacity)
      InvalidKind(fmt::format("Stage1Levels claims {} entries in {} slots", *count, capacity));
    auto result = std::make_shared<LevelList>();
    result->reserve(static_cast<std::size_t>(*count));
    for (std::int32_t i = 0; i < *count; ++i) {
      const NrbfValue& element = array->elements[static_cast<std::size_t>(i)];
      try {
        result->push_back(Level(element, i));
      } catch (const Broken& b) {
        if (broken_) broken_->push_back({static_cast<std::size_t>(i), b.reason});
        // The null holds the place, so later entries keep their index and the index in the report
        // matches the position in the result.
        result->push_back(nullptr);
      }
    }
    return result;
  }

  std::shared_ptr<LevelData> Level(const NrbfValue& value, std::int32_t index) {
    if (value.isNull()) return nullptr;
    const NrbfClass* c = graph_.ClassAt(value);
    if (!c || !IsGameClass(*c, "LevelData"))
      throw Broken{fmt::format("entry {} of Stage1Levels is {}, not a LevelData", index,
                               graph_.Describe(value))};
    const NrbfRef ref = *value.ref();
    // Slots that refer to the same node get the same LevelData, so unlocking it through one slot
    // shows in the others.
    if (const auto it = levels_.find(ref.index); it != levels_.end()) return it->second;
    auto level = std::make_shared<LevelData>();
    level->IsUnlocked = Bool(*c, "IsUnlocked", index);
    level->SceneName = Text(*c, "SceneName", index, level->sceneNameIsNull);
    level->LevelName = Text(*c, "LevelName", index, level->levelNameIsNull);
    // Recorded only once all three fields were read. A broken entry therefore never enters the
    // map, and each slot referring to it is reported under its own index.
    levels_.emplace(ref.index, level);
    return level;
  }

  bool Bool(const NrbfClass& c, std::string_view field, std::int32_t index) {
    const NrbfMember* m = Property(c, field);
    const bool* b = m ? m->value.As<bool>() : nullptr;
    if (!b)
      throw Broken{fmt::format("{} of entry {} is {}, not a Boolean", field, index,
                               m ? graph_.Describe(m->value) : "missing")};
    return *b;
  }

  std::string Text(const NrbfClass& c, std::string_view field, std::int32_t index, bool& isNull) {
    const NrbfMember* m = Property(c, field);
    if (!m) throw Broken{fmt::format("entry {} of Stage1Levels has no {}", index, field)};
    // Passed back so that a later save can write null again. A null text is valid; only a missing
    // member or a value of another kind breaks the entry.
    isNull = m->value.isNull();
    if (isNull) return {};
    const std::string* s = graph_.StringAt(m->value);
    if (!s)
      throw Broken{fmt::format("{} of entry {} is {}, not a string", field, index,
                               graph_.Describe(m->value))};
    return *s;
  }

  std::shared_ptr<game::Settings> Settings(const NrbfValue& value) {
    if (value.isNull()) return nullptr;
    const NrbfClass* c = graph_.ClassAt(value);
    if (!c || !IsGameClass(*c, "Settings"))
      InvalidKind("the Settings are " + graph_.Describe(value) + ", not a Settings");
    const NrbfMember* muted = Property(*c, "AudioIsMuted");
    const bool* b = muted ? muted->value.As<bool>() : nullptr;
    // Unlike a bad flag in a list entry, this fails the whole decode, the campaign list included.
    if (!b)
      InvalidKind("AudioIsMuted of the Settings is " +
                  (muted ? graph_.Describe(muted->value) : std::string("missing")) +
                  ", not a Boolean");
    auto settings = std::make_shared<game::Settings>();
    settings->AudioIsMuted = *b;
    return settings;
  }

  const NrbfGraph& graph_;
  // Null when the caller wants no report; broken entries still read as null then.
  std::vector<PlayerDataFile::BrokenEntry>* broken_;
  std::map<std::uint32_t, std::shared_ptr<LevelData>> levels_;  // node index -> entry
};

}  // namespace

NrbfGraph PlayerDataFile::ToGraph(const PlayerData& data) {
  return Encoder().Run(data);
}

PlayerData PlayerDataFile::FromGraph(const NrbfGraph& graph, std::vector<BrokenEntry>* broken) {
  return Decoder(graph, broken).Run();
}

std::vector<std::uint8_t> PlayerDataFile::Encode(const PlayerData& data) {
  return engine::NrbfWriter::Write(ToGraph(data));
}

PlayerData PlayerDataFile::Decode(std::span<const std::uint8_t> bytes,
                                  std::vector<BrokenEntry>* broken) {
  // Malformed bytes throw from the reader, before the graph's shape is examined.
  return FromGraph(engine::NrbfReader::Read(bytes), broken);
}

}  // namespace game
