#pragma once
// The game-wide settings object (one per run, in the services): after every scene load it puts
// versionTag into the scene's version tag (the text of the object named "version tag text"),
// or hides the tag's plate (that object's parent) when versionTag is empty. OpenMerePage opens
// the game's web page, whose address is a setting, in the system browser (engine::WebBrowser,
// which opens https addresses only).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"

namespace game {

class MereSettings : public engine::Component {
  BM_COMPONENT(MereSettings, engine::Component)

 public:
  static inline engine::Static<engine::Ref<MereSettings>> it;

  static constexpr const char* kVersionTagObject = "version tag text";

  std::string versionTag = "BETA";
  // The game's web page; no default.
  std::string merePageUrl;

  // Opens merePageUrl; without one, or with one the browser bridge refuses, a log line says so.
  void OpenMerePage();

  // Listens for scene loads.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The version tag of the scene just loaded.
  void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);

 private:
  bool subscribed_ = false;
};

}  // namespace game
