#pragma once
// Copying object trees; Instantiate and the scene-file reader (template instances) use it.

#include <cstdint>
#include <unordered_map>

#include "engine/core/GameObject.h"

namespace engine::detail {

struct CopyOptions {
  bool appendCloneToName = true;  // "Burger" becomes "Burger(Clone)"
  bool wake = true;               // run Awake/OnEnable once the copy exists
  // Keep the original's world pose (true) or its local pose under the new parent (false).
  bool keepWorldPose = true;
};

inline std::uint64_t Key(ObjectId id) {
  return (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
}

// Original object or component (by Key) to its copy.
using CopyMap = std::unordered_map<std::uint64_t, ObjectId>;

// Copies `original` and its children below `parent` (or to the root of the scene new objects
// go to). Reflected fields are copied; references into the copied tree are remapped.
GameObject* CopyObjectTree(const GameObject& original, GameObject* parent,
                           const CopyOptions& options, CopyMap* map = nullptr);

}  // namespace engine::detail
