#pragma once
// The tags a project defines. Objects may only carry defined tags, as in the editor the game
// was designed with; "Untagged" and the engine's own tags always exist.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Tags {
 public:
  static bool IsDefined(std::string_view tag);
  static void Define(std::string tag);
  static std::vector<std::string> All();
  static void Reset();
};

}  // namespace engine
