/*
 * Keeps the version tag of each loaded scene in step with the settings and opens the web page on
 * request. Awake subscribes to scene loads, OnSceneLoaded does the work for each one, and
 * OnDestroy ends the subscription and withdraws `it`.
 */
#include "game/effects/MereSettings.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/net/WebBrowser.h"
#include "engine/ui/Text.h"

namespace game {

void MereSettings::Reflect(engine::TypeBuilder<MereSettings>& t) {
  t.Field("versionTag", &MereSettings::versionTag)
      .Field("merePageUrl", &MereSettings::merePageUrl)
      .Operation("OpenMerePage", &MereSettings::OpenMerePage);
}

void MereSettings::Awake() {
  // A repeated Awake must not add the handler a second time.
  if (subscribed_) return;
  engine::SceneManager::sceneLoaded().Add(this, &MereSettings::OnSceneLoaded);
  subscribed_ = true;
}

void MereSettings::Start() {
  it = this;
}

void MereSettings::OnDestroy() {
  // Without this the event would keep a handler bound to a destroyed object.
  if (subscribed_) engine::SceneManager::sceneLoaded().Remove(this, &MereSettings::OnSceneLoaded);
  subscribed_ = false;
  if (it.get().get() == this) it = nullptr;
}

void MereSettings::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  const std::vector<std::string> names = engine::SceneManager::Names();
  const auto at = std::find(names.begin(), names.end(), scene.name());
  // The position in the scene list, or -1 for a scene that is not in it.
  const long index = at == names.end() ? -1 : static_cast<long>(at - names.begin());
  engine::Log::Info("now in level " + std::to_string(index));

  engine::GameObject* tag = engine::GameObject::Find(kVersionTagObject);
  // A scene without a version tag is left alone.
  if (!tag) return;
  if (versionTag.empty()) {
    if (engine::Transform* plate = tag->transform()->parent())
      plate->gameObject()->SetActive(false);
    return;
  }
  auto* text = tag->GetComponent<engine::Text>();
  // Sets the text only when it differs.
  if (text && text->text() != versionTag) text->set_text(versionTag);
}

void MereSettings::OpenMerePage() {
  if (merePageUrl.empty()) {
    engine::Log::Warning("MereSettings: no web page is set, nothing to open");
    return;
  }
  engine::WebBrowser::Open(merePageUrl);
}

}  // namespace game
