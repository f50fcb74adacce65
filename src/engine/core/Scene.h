#pragma once
// A handle to a loaded scene. Cheap to copy; it keeps the scene's name, so that a handle to an
// unloaded scene still says which scene it was.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class SceneData;

class Scene {
 public:
  Scene() = default;

  const std::string& name() const { return name_; }
  const std::string& path() const;
  std::uint32_t handle() const { return handle_; }
  // The scene still exists (loaded, or being built by the loader).
  bool IsValid() const { return data() != nullptr; }
  bool isLoaded() const;
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const;

  friend bool operator==(const Scene& a, const Scene& b) { return a.handle_ == b.handle_; }

 private:
  friend class SceneManager;
  friend class SceneData;
  friend class Runtime;
  Scene(std::uint32_t handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  SceneData* data() const;

  std::uint32_t handle_ = 0;
  std::string name_;
};

}  // namespace engine
