#pragma once
// Moves the player between levels: brings up a campaign or custom level from its entry, goes
// on to the next entry of the current stage after a win, restarts the current level, and
// announces every level it has brought up through OnLevelLoaded (the level controller resets
// its per-level counters on it). Scene changes go through the TransitionManager's curtain.
//
// Lives for the whole run (the services template holds it); a later loader replaces an earlier
// one in `it`. The campaign position is LvlOrder::CurrentStage() and LvlOrder::CurrentLevel.
// While a scene change is under way (a curtain runs, or a reset waits to reload) its operations
// leave everything as it is: one change at a time. Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Template.h"
#include "game/editor/file/PlaceableObjectTypes.h"
#include "game/progress/LevelData.h"

namespace game {

class LevelSerializable;

class LevelLoader : public engine::Component {
  BM_COMPONENT(LevelLoader, engine::Component)

 public:
  // The scene that custom levels are built in.
  static constexpr const char* kCustomLevelScene = "CustomLevel";
  // The scene the player returns to past the end of a stage.
  static constexpr const char* kMainMenuScene = "00_mainMenu";
  // Between announcing a reset and reloading the scene.
  static constexpr float kResetDelaySeconds = 0.75f;
  // How far below the middle of the view the message about a level that cannot be loaded
  // stands, in halves of the view's height.
  static constexpr float kMessageBelowMiddle = 0.4f;

  // Raised with the entry of every level brought up; handlers are called in the order they
  // subscribed and stay until their owners remove them.
  engine::Event<std::shared_ptr<LevelData>> OnLevelLoaded;
  // The placeable object templates of custom levels and the depth of the objects a custom level
  // file places; set per scene.
  std::vector<engine::Template> spawnables;
  float objectsZ = 0.0f;
  // The custom level waiting for its scene to load; set only between the start of its
  // transition and that load. Run state, not a setting: not reflected.
  std::shared_ptr<LevelData> currentLevel;
  // The in-world message (an object whose first text below it is set) that tells the player, in
  // the main menu, that a level could not be loaded: put below the middle of the view, and shrunk
  // to fit a narrow one when it is a UI rectangle. Set per scene; without it the log alone says so.
  engine::Template templateMessage;

  static inline engine::Static<engine::Ref<LevelLoader>> it;

  // A custom level entry (empty scene name) opens kCustomLevelScene, builds the level there once
  // it has loaded and leaves LvlOrder::CurrentLevel as it is; a level that cannot be opened
  // (CustomLevelProblem) is logged and nothing happens. A campaign entry makes CurrentLevel its
  // index in the current stage (0 when the stage does not hold that very entry object) and opens
  // its scene. Either way the entry is announced once the scene is up, behind the curtain. A
  // scene that cannot be loaded brings up the main menu behind the same curtain instead, with
  // templateMessage naming the level; nothing is announced then.
  void GoToLevel(std::shared_ptr<LevelData> levelData);
  // Advances LvlOrder::CurrentLevel and brings up that entry; past the end of the stage (or
  // from a negative index) logs two error lines and returns to the main menu, leaving the index
  // past the end.
  void GoToNextLevel();
  // Announces the current campaign entry at once, then reloads the active scene by its own name
  // kResetDelaySeconds later, directly, without the curtain; a custom level's scene comes back
  // with its level built again.
  void ResetLevel();
  // Raises OnLevelLoaded with `levelData` when it has handlers.
  void HandleLevelLoaded(std::shared_ptr<LevelData> levelData);
  // The custom level on screen, built again at every load of its scene; null in other scenes.
  const std::shared_ptr<LevelData>& PlayingCustomLevel() const { return playingLevel_; }

  // A curtain runs, or the loader in use waits to reload the scene for a reset. Whatever would
  // change the scene now is dropped: the shortcut keys, the menu actions, the level buttons.
  static bool SceneChangeUnderWay();

  // The levels folder below the application's data folder, written with the backslashes the
  // level files were first named with; LevelsFolder() joins it with the platform's separators.
  static inline engine::Static<std::string> saveLocation{"\\levels\\"};
  // Every level file ends so; a level named N is the file N + levelFileEnding.
  static inline engine::Static<std::string> levelFileEnding{".xml"};
  // Files whose name holds this are tool side files, never levels.
  static inline engine::Static<std::string> metaString{".meta"};

  // The application's data folder joined with saveLocation.
  static std::filesystem::path LevelsFolder();
  // One unlocked entry with an empty scene name (the mark of a custom level) per level file in
  // the levels folder, by file name. Only plain files ending in levelFileEnding count: not
  // subfolders, not links (which could lead out of the folder), not names holding metaString.
  // A missing or unreadable folder is logged and lists nothing.
  static LevelList ListCustomLevels();

  // Writes the placed objects `gos` (each with a SerializableSceneObject at its root) as the
  // level named `fileName`, replacing its file atomically. A name that would leave the levels
  // folder (LevelName) is refused and nothing is written; false with the reason, said to the
  // player, in `error`.
  bool Save(const std::vector<engine::GameObject*>& gos, const std::string& fileName,
            std::string* error = nullptr);
  // Builds the level named `location` into the active scene at the depth objectsZ: the created
  // objects, exits first, then the plain objects, then the entries. A level that cannot be
  // opened (CustomLevelProblem) is logged with its file and the reason and creates nothing.
  std::optional<std::vector<engine::GameObject*>> Load(const std::string& location,
                                                       std::string* error = nullptr);
  // Why the level named `location` cannot be opened (a refused name, a missing or broken file,
  // a level the game does not play, a kind without a template), logged with the file; nullopt
  // when it can.
  std::optional<std::string> CustomLevelProblem(const std::string& location) const;
  // The first template of spawnables whose SerializableSceneObject has the kind, or none.
  engine::Template GetKindTemplate(PlaceableObjectTypes goType) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnCustomLevelSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  void BuildCustomLevel(const LevelData& levelData);
  // Reads the level named `location` into `level` when the game can build it; else logs and
  // returns why not.
  std::optional<std::string> OpenCustomLevel(const std::string& location,
                                             LevelSerializable& level) const;
  engine::Routine ReloadActiveScene();
  // Says, and logs, that `what` is dropped when a scene change is under way.
  static bool Refused(const std::string& what);
  // In the main menu that came up instead of the level.
  void ShowLevelNotLoaded(const LevelData& levelData);

  // The custom level on screen, built again whenever its scene reloads.
  std::shared_ptr<LevelData> playingLevel_;
  bool resetPending_ = false;
};

}  // namespace game
