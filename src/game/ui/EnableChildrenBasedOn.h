#pragma once
// Shows or hides all direct children of its object after every scene load, by the scene's
// name: hidden in the black-listed scenes, or shown only in the white-listed ones; with both
// lists on, the white list decides.
//
// Lives on an object kept across scene loads; it listens to scene loads while enabled.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace game {

class EnableChildrenBasedOn : public engine::Component {
  BM_COMPONENT(EnableChildrenBasedOn, engine::Component)

 public:
  bool useBlackList = true;
  std::vector<std::string> disableInScenes;
  bool useWhiteList = false;
  std::vector<std::string> enableInScenes;

  void OnEnable() override;
  void OnDisable() override;

  void EnableChildren();
  void DisableChildren();

 private:
  void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  void SetChildrenActive(bool active);

  bool listening_ = false;
};

}  // namespace game
