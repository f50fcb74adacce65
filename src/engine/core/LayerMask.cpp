/*
 * Maps layer names to bit positions through one shared table of 32 slots, seeded with defaults.
 * Lookups read the table at call time, so SetLayerName and ResetNames affect later lookups but not
 * masks already built.
 */
#include "engine/core/LayerMask.h"

#include "engine/core/Statics.h"

namespace engine {
namespace {

using Names = std::array<std::string, LayerMask::kLayerCount>;

Names DefaultNames() {
  Names names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

Static<Names>& names() {
  static Static<Names> n(DefaultNames());
  return n;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  const Names& n = names().get();
  // Empty slots are skipped, so an empty name gives -1 instead of slot 3; with duplicate names the
  // lowest index wins.
  for (int i = 0; i < kLayerCount; ++i)
    if (!n[i].empty() && n[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return names().get()[layer];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  LayerMask mask;
  for (std::string_view name : layerNames) {
    const int layer = NameToLayer(name);
    // "Water" and "UI" set bits 4 and 5, giving 0x30.
    if (layer >= 0) mask.value |= 1u << layer;
  }
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < kLayerCount) names().get()[layer] = std::move(name);
}

void LayerMask::ResetNames() {
  names().get() = DefaultNames();
}

}  // namespace engine
