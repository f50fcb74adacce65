/*
 * Fades the alpha of renderers and UI elements in an object tree and searches such trees by name
 * or tag. The four finders each wrap their test in a lambda for FindFirst or FindAll, which both
 * run on the recursive Walk. The fades keep no state of their own: each call blends from the alpha
 * that the object has now, so a gradual fade comes from calling them repeatedly.
 */
#include "game/vantor/VantorExtensions.h"

#include <algorithm>
#include <functional>

#include "engine/render/Renderer.h"
#include "engine/ui/CanvasRenderer.h"

namespace game::vantor {

namespace {

constexpr float kMaxAlpha = 0.6f;

// Pre-order over the whole tree, inactive objects included; `visit` returns false to stop.
bool Walk(engine::GameObject* go, const std::function<bool(engine::GameObject*)>& visit) {
  // The object is visited before its children, which is why a search can return the parent itself.
  if (!visit(go)) return false;
  // A false from any depth is passed up through every level, so nothing more is visited once a
  // search has its match.
  for (const auto& child : go->children())
    if (!Walk(child.get(), visit)) return false;
  return true;
}

engine::GameObject* FindFirst(engine::GameObject* parent,
                              const std::function<bool(const engine::GameObject&)>& matches) {
  if (!parent) return nullptr;
  engine::GameObject* found = nullptr;
  Walk(parent, [&](engine::GameObject* go) {
    if (!matches(*go)) return true;
    found = go;
    return false;
  });
  return found;
}

std::optional<std::vector<engine::GameObject*>> FindAll(
    engine::GameObject* parent, const std::function<bool(const engine::GameObject&)>& matches) {
  if (!parent) return std::nullopt;
  std::vector<engine::GameObject*> found;
  Walk(parent, [&](engine::GameObject* go) {
    if (matches(*go)) found.push_back(go);
    return true;
  });
  if (found.empty()) return std::nullopt;
  return found;
}

// The standard lit material's opaque-with-cutout and blended setups.
void UseOpaqueSetup(engine::Material& m) {
  m.SetFloat("_Mode", 0.0f);
  m.SetInt("_SrcBlend", 1);
  m.SetInt("_DstBlend", 0);
  m.SetInt("_ZWrite", 1);
  m.EnableKeyword("_ALPHATEST_ON");
  m.DisableKeyword("_ALPHABLEND_ON");
  m.EnableKeyword("_ALPHAPREMULTIPLY_ON");
}

// Touches the same seven settings as UseOpaqueSetup, so a material that switches either way keeps
// nothing of the other setup.
void UseFadeSetup(engine::Material& m) {
  m.SetFloat("_Mode", 2.0f);
  m.SetInt("_SrcBlend", 5);
  m.SetInt("_DstBlend", 10);
  m.SetInt("_ZWrite", 0);
  m.DisableKeyword("_ALPHATEST_ON");
  m.EnableKeyword("_ALPHABLEND_ON");
  m.DisableKeyword("_ALPHAPREMULTIPLY_ON");
}

}  // namespace

void VantorExtensions::ChangeTransparency(engine::GameObject* gameObject, float to,
                                          float lerp_alpha) {
  if (!gameObject) return;
  for (engine::Renderer* renderer : gameObject->GetComponentsInChildren<engine::Renderer>(true)) {
    engine::Material& material = renderer->material();
    engine::Color color = material.color();
    const float f = lerp_alpha;
    // lerp_alpha weighs the old alpha: with to 0, lerp_alpha 0.9 and an alpha of 0.5 the result is
    // 0.45. The clamp returns kMaxAlpha itself for anything above it, which is what makes the
    // exact comparison below work.
    const float e = std::clamp((1.0f - f) * to + f * color.a, 0.0f, kMaxAlpha);
    if (e == kMaxAlpha)
      UseOpaqueSetup(material);
    else
      UseFadeSetup(material);
    // Both setups get the same queue, so crossing 0.6 does not move the material to another one.
    material.set_renderQueue(3000);
    color.a = e;
    material.set_color(color);
  }
}

void VantorExtensions::SetUIAlpha(engine::GameObject* go_, float newAlpha, float alphaLerp) {
  if (!go_) return;
  for (engine::CanvasRenderer* element :
       go_->GetComponentsInChildren<engine::CanvasRenderer>(false)) {
    // Here the factor weighs the new alpha, the reverse of ChangeTransparency: alphaLerp 1 jumps
    // to newAlpha and 0 changes nothing.
    element->SetAlpha(newAlpha * alphaLerp + (1.0f - alphaLerp) * element->GetAlpha());
  }
}

engine::GameObject* VantorExtensions::FindChildObjectByName(engine::GameObject* parent,
                                                            std::string_view name) {
  return FindFirst(parent, [&](const engine::GameObject& go) { return go.name() == name; });
}

engine::GameObject* VantorExtensions::FindChildObjectByTag(engine::GameObject* parent,
                                                           std::string_view tag) {
  return FindFirst(parent, [&](const engine::GameObject& go) { return go.CompareTag(tag); });
}

std::optional<std::vector<engine::GameObject*>> VantorExtensions::FindChildObjectsByTag(
    engine::GameObject* parent, std::string_view tag) {
  return FindAll(parent, [&](const engine::GameObject& go) { return go.CompareTag(tag); });
}

std::optional<std::vector<engine::GameObject*>> VantorExtensions::FindChildObjectsByName(
    engine::GameObject* parent, std::string_view name) {
  return FindAll(parent, [&](const engine::GameObject& go) { return go.name() == name; });
}

}  // namespace game::vantor
