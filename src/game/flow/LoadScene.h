#pragma once
// Loads another scene as soon as its own scene starts: directly, without the curtain. Used by
// scenes that only lead on to another one.

#include <string>

#include "engine/core/Component.h"

namespace game {

class LoadScene : public engine::Component {
  BM_COMPONENT(LoadScene, engine::Component)

 public:
  std::string sceneNameToLoad;

  void Start() override;
};

}  // namespace game
