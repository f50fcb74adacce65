#include "game/flow/LevelLoader.h"

#include <algorithm>
#include <utility>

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

void LevelLoader::BuildCustomLevel(const LevelData&) {
  // The custom level file reader fills the scene from the entry's LevelName here.
}

}  // namespace game
