#pragma once
// Between placed scene objects and the level record of their file.
//
// Record numbers the exits in the order of `gos` and makes one record per object from its kind,
// its world x and y (not its depth) and the z angle of its world rotation; an entry names the
// number of the exit its Teleporter sends to, or -1 when it has none among `gos`.
// Build places a record's objects from their kinds' templates at the depth `z`, turned from the
// template's own orientation: the exits first, then the plain objects, then the entries, each
// connected to the exit of its index. Build checks everything first and creates nothing when it
// cannot build the whole level.
//
// The Teleporter belongs to level play, which stands on this layer; its exit field is reached
// through the reflection table by the names the scene files use ("Teleporter", "teleportOut").

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "game/editor/file/LevelSerializable.h"
#include "game/editor/file/LevelXml.h"

namespace game {

class CustomLevelFile {
 public:
  // What an entry without an exit names.
  static constexpr std::int32_t kNoExit = LevelXml::kNoExit;

  using KindTemplate = std::function<engine::Template(PlaceableObjectTypes)>;

  // nullopt (with the reason in `error`) when an object is not placeable or stands where a
  // file cannot say (a coordinate or angle that is not a finite number).
  static std::optional<LevelSerializable> Record(const std::vector<engine::GameObject*>& gos,
                                                 std::string* error);
  // The created objects in creation order; nullopt (with the reason in `error`) when a kind has
  // no template, and then nothing is created.
  static std::optional<std::vector<engine::GameObject*>> Build(const LevelSerializable& level,
                                                               const KindTemplate& templates,
                                                               float z, std::string* error);

  // The file of the level `name` in `folder`; nullopt (with the reason, for the player, in
  // `refusal`) when the name would not name a plain file of that folder.
  static std::optional<std::filesystem::path> FileOf(const std::filesystem::path& folder,
                                                     std::string_view name, std::string* refusal);
  // Writes `level` as `file`, replacing it atomically; the folder is made when missing. false
  // with the reason in `error`, and then any earlier file is as it was.
  static bool Write(const std::filesystem::path& file, const LevelSerializable& level,
                    std::string* error);
  // Reads `file`: a missing or unreadable file is a format error on line 0.
  static LevelRead Read(const std::filesystem::path& file);

  // The exit the entry's Teleporter sends to, or null.
  static engine::GameObject* ExitOf(const engine::GameObject& entry);
  // Points the entry's Teleporter at `exit` (null: at nothing); false without a Teleporter.
  static bool Connect(engine::GameObject& entry, engine::GameObject* exit);
};

}  // namespace game
