#include "game/effects/MereSettings.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

extern char** environ;

namespace game {

namespace {

bool OpenWithXdgOpen(const std::string& url) {
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  // Reaped aside, so that the browser's start-up never holds up a frame.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

void MereSettings::Reflect(engine::TypeBuilder<MereSettings>& t) {
  t.Field("versionTag", &MereSettings::versionTag)
      .Field("merePageUrl", &MereSettings::merePageUrl)
      .Operation("OpenMerePage", &MereSettings::OpenMerePage);
}

void MereSettings::Awake() {
  if (subscribed_) return;
  engine::SceneManager::sceneLoaded().Add(this, &MereSettings::OnSceneLoaded);
  subscribed_ = true;
}

void MereSettings::Start() {
  it = this;
}

void MereSettings::OnDestroy() {
  if (subscribed_) engine::SceneManager::sceneLoaded().Remove(this, &MereSettings::OnSceneLoaded);
  subscribed_ = false;
  if (it.get().get() == this) it = nullptr;
}

void MereSettings::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  const std::vector<std::string> names = engine::SceneManager::Names();
  const auto at = std::find(names.begin(), names.end(), scene.name());
  const long index = at == names.end() ? -1 : static_cast<long>(at - names.begin());
  engine::Log::Info("now in level " + std::to_string(index));

  engine::GameObject* tag = engine::GameObject::Find(kVersionTagObject);
  if (!tag) return;
  if (versionTag.empty()) {
    if (engine::Transform* plate = tag->transform()->parent())
      plate->gameObject()->SetActive(false);
    return;
  }
  auto* text = tag->GetComponent<engine::Text>();
  if (text && text->text() != versionTag) text->set_text(versionTag);
}

bool MereSettings::IsSafePageAddress(const std::string& url) {
  const bool http = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!http || url.size() > 2048) return false;
  // No quotes, blanks or control characters: an address never needs them unescaped.
  const std::string allowed = "-._~:/?#[]@!$&()*+,;=%";
  return std::all_of(url.begin(), url.end(), [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || allowed.find(c) != std::string::npos;
  });
}

void MereSettings::OpenMerePage() {
  if (merePageUrl.empty()) {
    engine::Log::Warning("MereSettings: no web page is set, nothing to open");
    return;
  }
  if (!IsSafePageAddress(merePageUrl)) {
    engine::Log::Error("MereSettings: '" + merePageUrl +
                       "' is not an http or https address; it is not opened");
    return;
  }
  const PageOpener& opener = pageOpener.get();
  const bool opened = opener ? opener(merePageUrl) : OpenWithXdgOpen(merePageUrl);
  if (!opened)
    engine::Log::Error("MereSettings: the browser could not be started for " + merePageUrl);
}

}  // namespace game
