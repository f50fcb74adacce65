#pragma once
// The format of "playerdata.fat": game::PlayerData as .NET's BinaryFormatter (MS-NRBF) writes
// the game's C# classes, so that the file reads the same in the game and in .NET.
//
// Root: class "PlayerData" of the game's library (written as kLibrary) with the members
// "<Stage1Levels>k__BackingField" (a List<LevelData>: "_items" of the list's capacity with
// nulls past the count, "_size", "_version") and "<Settings>k__BackingField" (a "Settings"
// with "<AudioIsMuted>k__BackingField"), the names a C# compiler gives the storage of
// auto-properties. Each "LevelData" has the fields IsUnlocked, SceneName and LevelName.
//
//   auto bytes = PlayerDataFile::Encode(data);
//   PlayerData read = PlayerDataFile::Decode(bytes);   // throws engine::NrbfError
//
// Stateless; safe from any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/NrbfGraph.h"
#include "game/progress/PlayerData.h"

namespace game {

class PlayerDataFile {
 public:
  // The library the game's classes are written in.
  static constexpr std::string_view kLibrary =
      "Blubbermere, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

  // An element of the campaign list that is no LevelData the game can use (a string, an entry
  // whose flag is no Boolean ...); it reads as null.
  struct BrokenEntry {
    std::size_t index;
    std::string reason;  // "entry 4 of Stage1Levels is a string, not a LevelData"
  };

  // The file for `data`. A null list or settings is written as null; an entry held twice is
  // written once and referred to; null entries stay null; a text read as null and still empty
  // is written as null.
  static std::vector<std::uint8_t> Encode(const PlayerData& data);
  // Reads a file written by the game or by .NET. Accepts the game's classes from any library
  // and member names with or without the backing-field form ("Stage1Levels"). An entry held
  // twice reads as one shared LevelData; a null SceneName or LevelName reads as empty (and is
  // marked so). A broken element of the list reads as null and is described in `broken`.
  // Throws engine::NrbfError: for broken bytes, and with InvalidKind ("invalid kind: the root
  // is ...") when the graph is not a PlayerData or its list or settings are broken.
  static PlayerData Decode(std::span<const std::uint8_t> bytes,
                           std::vector<BrokenEntry>* broken = nullptr);

  // The same at the level of the object graph, for tools and tests.
  static engine::NrbfGraph ToGraph(const PlayerData& data);
  static PlayerData FromGraph(const engine::NrbfGraph& graph,
                              std::vector<BrokenEntry>* broken = nullptr);
};

}  // namespace game
