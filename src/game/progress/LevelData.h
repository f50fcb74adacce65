#pragma once
// One campaign entry. Entries are shared objects: the stage lists hold references, so an
// entry unlocked through one list is unlocked in every list that holds it.

#include <memory>
#include <string>
#include <vector>

namespace game {

class LevelData {
 public:
  LevelData() = default;
  LevelData(bool isUnlocked, std::string sceneName, std::string levelName)
      : IsUnlocked(isUnlocked), SceneName(std::move(sceneName)), LevelName(std::move(levelName)) {}

  bool IsUnlocked = false;
  // The scene to load; empty for a custom level, whose file is found by LevelName.
  std::string SceneName;
  // The title the player sees; for a custom level its file name without folder and extension.
  std::string LevelName;

  // A .NET writer may leave either text null, which the game reads as empty. The player data
  // file keeps such a text null as long as it stays empty, so that .NET reads back what it wrote.
  bool sceneNameIsNull = false;
  bool levelNameIsNull = false;
};

// A stage: an ordered list of entries, itself shared (the current stage is one of the tables).
// A null element stands for an entry a file left empty.
using LevelList = std::vector<std::shared_ptr<LevelData>>;

}  // namespace game
