#pragma once
// Engine-internal: the storage of one scene. Game code uses Scene and SceneManager.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class GameObject;

class SceneData {
 public:
  enum class State {
    Building,  // being read; objects exist but run no hooks
    Loaded,    // live
    Store,     // the template store and other never-running holders
  };

  SceneData(std::uint32_t handle, std::string name, std::string path, State state)
      : handle(handle), name(std::move(name)), path(std::move(path)), state(state) {}

  Scene handle_() const { return Scene(handle, name); }
  bool live() const { return state == State::Loaded; }

  std::uint32_t handle;
  std::string name;
  std::string path;
  State state;
  std::vector<std::unique_ptr<GameObject>> roots;
};

}  // namespace engine
