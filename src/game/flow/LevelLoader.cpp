#include "game/flow/LevelLoader.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/LvlOrder.h"

namespace game {

using engine::Log;

void LevelLoader::Reflect(engine::TypeBuilder<LevelLoader>& t) {
  t.Field("OnLevelLoaded", &LevelLoader::OnLevelLoaded)
      .Field("spawnables", &LevelLoader::spawnables)
      .Field("objectsZ", &LevelLoader::objectsZ)
      .Operation("GoToNextLevel", &LevelLoader::GoToNextLevel)
      .Operation("ResetLevel", &LevelLoader::ResetLevel);
}

void LevelLoader::Awake() {
  it = this;
  // Only a root can be kept; keeping the services root keeps the loader below it.
  engine::DontDestroyOnLoad(transform()->root()->gameObject());
}

void LevelLoader::OnDestroy() {
  if (sceneHookSubscribed_)
    engine::SceneManager::sceneLoaded().Remove(this, &LevelLoader::OnCustomLevelSceneLoaded);
}

void LevelLoader::GoToLevel(std::shared_ptr<LevelData> levelData) {
  if (!levelData) {
    Log::Error("GoToLevel was given no level entry");
    return;
  }
  engine::Ref<LevelLoader> self(this);
  auto announce = [self, levelData] {
    if (self) self->HandleLevelLoaded(levelData);
  };

  if (levelData->SceneName.empty()) {
    TransitionManager::TransitionToScene(kCustomLevelScene, announce);
    currentLevel = levelData;
    if (!sceneHookSubscribed_) {
      engine::SceneManager::sceneLoaded().Add(this, &LevelLoader::OnCustomLevelSceneLoaded);
      sceneHookSubscribed_ = true;
    }
    return;
  }

  const LevelList& stage = *LvlOrder::CurrentStage();
  const auto found = std::find(stage.begin(), stage.end(), levelData);
  LvlOrder::CurrentLevel = found == stage.end() ? 0 : static_cast<int>(found - stage.begin());
  TransitionManager::TransitionToScene(levelData->SceneName, announce);
}

void LevelLoader::GoToNextLevel() {
  const int index = LvlOrder::CurrentLevel.get() + 1;
  LvlOrder::CurrentLevel = index;
  Log::Info("Next level to go to is: " + std::to_string(index));

  const LevelList& stage = *LvlOrder::CurrentStage();
  if (index < 0 || index >= static_cast<int>(stage.size())) {
    Log::Error("Unable to load next level: " + std::to_string(index) +
               ", level index out of bounds");
    Log::Error("Going to MainMenu instead");
    TransitionManager::TransitionToScene(kMainMenuScene);
    return;
  }
  GoToLevel(stage[static_cast<std::size_t>(index)]);
}

void LevelLoader::ResetLevel() {
  const LevelList& stage = *LvlOrder::CurrentStage();
  const int index = LvlOrder::CurrentLevel.get();
  // Past the end of the stage there is no entry to announce; the scene still restarts.
  if (index >= 0 && index < static_cast<int>(stage.size()))
    HandleLevelLoaded(stage[static_cast<std::size_t>(index)]);
  else
    Log::Warning("ResetLevel: no campaign entry at index " + std::to_string(index) +
                 " to announce");
  StartRoutine(ReloadActiveScene());
}

engine::Routine LevelLoader::ReloadActiveScene() {
  co_await engine::WaitSeconds(kResetDelaySeconds);
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

void LevelLoader::HandleLevelLoaded(std::shared_ptr<LevelData> levelData) {
  if (!OnLevelLoaded.empty()) OnLevelLoaded.Invoke(std::move(levelData));
}

void LevelLoader::OnCustomLevelSceneLoaded(engine::Scene, engine::LoadSceneMode) {
  // Once: later loads of the custom level scene (a reset, a reload after a loss) come up empty.
  engine::SceneManager::sceneLoaded().Remove(this, &LevelLoader::OnCustomLevelSceneLoaded);
  sceneHookSubscribed_ = false;
  if (currentLevel) BuildCustomLevel(*currentLevel);
  currentLevel.reset();
}

std::filesystem::path LevelLoader::LevelsFolder() {
  // The stored text carries Windows separators; only its folder names are joined here.
  std::filesystem::path folder = engine::Application::dataPath();
  std::string part;
  for (const char c : saveLocation.get() + "\\") {
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    if (!part.empty() && part != "." && part != "..") folder /= part;
    part.clear();
  }
  return folder;
}

LevelList LevelLoader::ListCustomLevels() {
  namespace fs = std::filesystem;
  const fs::path folder = LevelsFolder();
  LevelList levels;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) {
    Log::Warning("No custom levels: the levels folder " + folder.string() +
                 " cannot be read (" + error.message() + ")");
    return levels;
  }

  const std::string& ending = levelFileEnding.get();
  std::vector<std::string> names;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    // A link could lead out of the folder; a level is a plain file that lives in it.
    std::error_code statusError;
    if (!fs::is_regular_file(entries->symlink_status(statusError)) || statusError) continue;
    const std::string fileName = entries->path().filename().string();
    if (fileName.find(metaString.get()) != std::string::npos) continue;
    if (fileName.size() <= ending.size() ||
        fileName.compare(fileName.size() - ending.size(), ending.size(), ending) != 0)
      continue;
    names.push_back(fileName.substr(0, fileName.size() - ending.size()));
  }
  if (error)
    Log::Warning("The levels folder " + folder.string() + " could not be read to its end (" +
                 error.message() + ")");

  // The file system's own order differs between platforms; by name is the order players expect.
  std::sort(names.begin(), names.end());
  for (std::string& name : names)
    levels.push_back(std::make_shared<LevelData>(true, std::string(), std::move(name)));
  return levels;
}

void LevelLoader::BuildCustomLevel(const LevelData&) {
  // The custom level file reader fills the scene from the entry's LevelName here.
}

}  // namespace game
