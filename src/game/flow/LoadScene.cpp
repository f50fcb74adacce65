/*
 * Requests the configured scene from Start; with an empty name it logs an error and stays in the
 * current scene.
 */
#include "game/flow/LoadScene.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace game {

void LoadScene::Reflect(engine::TypeBuilder<LoadScene>& t) {
  t.Field("sceneNameToLoad", &LoadScene::sceneNameToLoad);
}

void LoadScene::Start() {
  if (sceneNameToLoad.empty()) {
    engine::Log::Error("LoadScene on " + gameObject()->name() + " has no scene to load");
    return;
  }
  engine::SceneManager::LoadScene(sceneNameToLoad);
}

}  // namespace game
