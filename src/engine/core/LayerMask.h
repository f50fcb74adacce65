#pragma once
// The 32 named layers of the project (content/project.yaml names them) and masks of layers.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  static constexpr int kLayerCount = 32;

  std::uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (value >> layer) & 1u;
  }
  static constexpr LayerMask Everything() { return LayerMask(0xffffffffu); }
  friend constexpr bool operator==(LayerMask, LayerMask) = default;

  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);

  // Project set-up; the scene-file reader calls it for every layer that project.yaml names.
  static void SetLayerName(int layer, std::string name);
  static void ResetNames();
};

}  // namespace engine
