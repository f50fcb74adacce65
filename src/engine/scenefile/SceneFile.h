#pragma once
// Scene and template files: YAML lists of objects read through the reflection registry.
//
//   objects:                      # a scene file; a template file is one object map
//     - name: Ship
//       id: ship                  # lets fields of this file refer to it: "#ship"
//       tag: Untagged
//       layer: Ship               # a layer name (or number)
//       active: true
//       transform: {position: [0, 2, 0], rotation: 30, scale: [1, 1, 1]}
//       components:
//         - type: Rigidbody2D
//           mass: 4
//         - type: BoxCollider2D
//           enabled: false
//       children:
//         - name: Visual
//     - template: burger          # an instance of content/templates/burger.yaml
//       name: Burger 1            # keys given here override the template's
//       components:
//         - type: Attractor       # fields of the template's first Attractor
//           strengthMul: 20
//
// Every key is checked: an unknown key, a wrong type or a reference to a missing id throws
// ContentError with file, line and key; nothing of a broken file is kept.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace engine::scenefile {

class SceneFile {
 public:
  // Creates the file's objects in the scene being built (SceneManager's builder calls this).
  // `shownName` is the path used in messages.
  static void ReadScene(const std::filesystem::path& file, const std::string& shownName);
  // The same from text, for tests and tools.
  static void ReadSceneText(std::string_view yaml, const std::string& shownName);
  // Reads and parses the file on the background workers, for a ReadScene of it to come: that
  // call takes the parsed document (and any error, which it throws as it would have) instead
  // of reading the file itself.
  static void Preread(const std::filesystem::path& file, const std::string& shownName);
  // Builds a template's prototype tree in the template store and returns its root.
  static GameObject* ReadTemplate(const std::filesystem::path& file, const std::string& shownName);
  static GameObject* ReadTemplateText(std::string_view yaml, const std::string& shownName);
};

}  // namespace engine::scenefile
