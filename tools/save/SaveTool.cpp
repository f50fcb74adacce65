/*
 * Dumps a save file as text or decodes it and encodes it again. Run picks the command by its first
 * argument and the argument count, and both commands load through Read, which finds the format by
 * trying the decoders in turn. The format found then decides which dump function or encoder is
 * used.
 */
#include "save/SaveTool.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <variant>

#include <fmt/format.h>

#include "engine/io/AtomicFile.h"
#include "game/progress/PlayerDataFile.h"
#include "game/progress/ValueStoreFile.h"

namespace savetool {
namespace {

constexpr const char* kUsage =
    "usage: blubbermere-save dump FILE | blubbermere-save rewrite IN OUT";

// Escapes quotes, backslashes and newlines so that a value stays on one output line: a"b becomes
// "a\"b". Other characters, control characters among them, pass unchanged.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// A text of the player data, which .NET may have left null.
std::string Text(const std::string& s, bool readAsNull) {
  // The flag counts only while the text is empty, which tells null from "". A text that has since
  // been filled is quoted even if the flag is still set.
  return readAsNull && s.empty() ? "null" : Quote(s);
}

// What a save file turned out to hold.
struct Contents {
  // After a successful Read exactly one of store and player is set; Run relies on this when it
  // dereferences player because store is empty.
  std::optional<game::StoreFileContents> store;
  std::optional<game::PlayerData> player;
  std::vector<game::PlayerDataFile::BrokenEntry> broken;  // of the player data's list
};

// Tries both formats; `error` says why neither fits.
std::optional<Contents> Read(const std::string& file, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!engine::AtomicFile::Read(file, &bytes, &error)) return std::nullopt;
  Contents contents;
  try {
    // A throw from Decode leaves store empty, so the attempt at player data below starts from
    // untouched contents.
    contents.store = game::ValueStoreFile::Decode(bytes);
    return contents;
  } catch (const std::exception& storeError) {
    // Nested in the handler so that storeError is still in scope: if this decoder fails too, the
    // message gives both reasons.
    try {
      contents.player = game::PlayerDataFile::Decode(bytes, &contents.broken);
      return contents;
    } catch (const std::exception& playerError) {
      error = fmt::format("neither a value store ({}) nor player data ({})", storeError.what(),
                          playerError.what());
      return std::nullopt;
    }
  }
}

void DumpStore(const std::string& file, const game::StoreFileContents& store, std::ostream& out) {
  out << file << ": a value store with " << store.entries.size() << " entries\n";
  for (const game::StoreFileEntry& e : store.entries) {
    out << "  " << Quote(e.id) << " ";
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // The type is compared after decay because v arrives as a const reference. The final
          // else takes whatever alternative is left, the list of strings.
          if constexpr (std::is_same_v<T, std::monostate>)
            out << "null";
          else if constexpr (std::is_same_v<T, bool>)
            out << "Boolean " << (v ? "true" : "false");
          else if constexpr (std::is_same_v<T, std::int32_t>)
            out << "Int32 " << v;
          else if constexpr (std::is_same_v<T, float>)
            out << "Single " << fmt::format("{}", v);
          else if constexpr (std::is_same_v<T, double>)
            out << "Double " << fmt::format("{}", v);
          else if constexpr (std::is_same_v<T, std::shared_ptr<const game::StoreForeignValue>>)
            out << "(kept as written, unused by the game) " << (v ? v->kind : "null");
          else {
            out << "List`1 [";
            // A null list pointer stops the loop at once and prints as [], the same as an empty
            // list.
            for (std::size_t i = 0; v && i < v->size(); ++i)
              out << (i ? ", " : "") << Quote((*v)[i]);
            out << "]";
          }
        },
        e.value);
    out << "\n";
  }
}

void DumpPlayer(const std::string& file, const game::PlayerData& data,
                const std::vector<game::PlayerDataFile::BrokenEntry>& broken, std::ostream& out) {
  // An absent level list counts as zero entries, so the loop below never dereferences it.
  const std::size_t count = data.Stage1Levels ? data.Stage1Levels->size() : 0;
  out << file << ": player data with " << count << " campaign entries\n";
  out << "  settings: AudioIsMuted "
      << (data.Settings ? (data.Settings->AudioIsMuted ? "true" : "false") : "(none)") << "\n";
  for (std::size_t i = 0; i < count; ++i) {
    const auto& level = (*data.Stage1Levels)[i];
    if (!level) {
      std::string why = "empty";
      // A missing level is looked up by its list position among the entries the decoder reported
      // as broken; without a match it was simply empty.
      for (const auto& b : broken)
        if (b.index == i) why = "unreadable: " + b.reason;
      out << fmt::format("  {:2} ({})\n", i, why);
      continue;
    }
    out << fmt::format("  {:2} {:8} {} scene {}\n", i, level->IsUnlocked ? "unlocked" : "locked",
                       Text(level->LevelName, level->levelNameIsNull),
                       Text(level->SceneName, level->sceneNameIsNull));
  }
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 2 && args[0] == "dump") {
    std::string error;
    const auto contents = Read(args[1], error);
    if (!contents) {
      err << "blubbermere-save: " << args[1] << ": " << error << "\n";
      return 1;
    }
    if (contents->store)
      DumpStore(args[1], *contents->store, out);
    else
      DumpPlayer(args[1], *contents->player, contents->broken, out);
    return 0;
  }
  if (args.size() == 3 && args[0] == "rewrite") {
    std::string error;
    const auto contents = Read(args[1], error);
    if (!contents) {
      err << "blubbermere-save: " << args[1] << ": " << error << "\n";
      return 1;
    }
    // The output keeps the format that Read recognised. Encoding is finished before the output
    // file is touched.
    const std::vector<std::uint8_t> bytes = contents->store
                                                ? game::ValueStoreFile::Encode(*contents->store)
                                                : game::PlayerDataFile::Encode(*contents->player);
    if (!engine::AtomicFile::Write(args[2], bytes, &error)) {
      err << "blubbermere-save: " << args[2] << ": " << error << "\n";
      return 1;
    }
    return 0;
  }
  // An unknown command and a wrong number of arguments both end here with 2, while a failed read
  // or write returns 1.
  err << "blubbermere-save: " << kUsage << "\n";
  return 2;
}

}  // namespace savetool
