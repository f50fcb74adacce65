#pragma once
// The game-wide settings object (one per run, in the services): after every scene load it puts
// versionTag into the scene's version tag (the text of the object named "version tag text"),
// or hides the tag's plate (that object's parent) when versionTag is empty. OpenMerePage opens
// the game's web page, whose address is a setting, in the system browser.

#include <functional>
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
  // Opens an address in the system browser; true when it could be handed over. Tests replace
  // it. The default runs xdg-open with the address as its one argument, never through a shell.
  using PageOpener = std::function<bool(const std::string& url)>;
  static inline engine::Static<PageOpener> pageOpener{PageOpener{}};

  static constexpr const char* kVersionTagObject = "version tag text";

  std::string versionTag = "BETA";
  // The game's web page; no default. Only an http or https address is opened.
  std::string merePageUrl;

  // Opens merePageUrl; an empty or malformed address is logged and not opened.
  void OpenMerePage();
  // Whether `url` is an http(s) address made only of the characters an address may hold, so
  // that nothing in it can act as an option or a command for the program that opens it.
  static bool IsSafePageAddress(const std::string& url);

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
