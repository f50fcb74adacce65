/*
 * Builds a small palette around a base colour and paints one entry of it onto the components found
 * on the object. GetRandomHarmonicColors only computes, while SetRandomHarmonicColor draws a fresh
 * palette, picks from it and applies the pick. Start does this once and, if asked to, subscribes
 * to scene changes, which repeat it until OnDestroy unsubscribes.
 */
#include "game/effects/RandomHarmonicColorSetter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace game {

namespace {

// More colours than this are not made: a palette is for a handful of backgrounds.
constexpr int kMaxColors = 1024;

}  // namespace

void RandomHarmonicColorSetter::Reflect(engine::TypeBuilder<RandomHarmonicColorSetter>& t) {
  t.Field("BaseColor", &RandomHarmonicColorSetter::BaseColor)
      .Field("ChangeColorOnSceneChange", &RandomHarmonicColorSetter::ChangeColorOnSceneChange)
      .Operation("SetRandomHarmonicColor", &RandomHarmonicColorSetter::SetRandomHarmonicColor);
}

std::vector<engine::Color> RandomHarmonicColorSetter::GetRandomHarmonicColors(
    int numberOfColors, const engine::Color& baseColor) {
  // A negative count gives an empty palette instead of a huge reserve.
  const int n = std::clamp(numberOfColors, 0, kMaxColors);
  float hue = 0.0f, saturation = 0.0f, value = 0.0f;
  // Only the hue is varied below. A white or grey base has saturation 0, so every colour made from
  // it is that same white or grey.
  engine::Color::RGBToHSV(baseColor, hue, saturation, value);
  const float h = hue * 360.0f;
  std::vector<engine::Color> colors;
  colors.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // For three colours n / 2 is 1, so index 0 lies near the base and indices 1 and 2 near its
    // complement.
    const bool nearBase = i < n / 2;
    const float r = nearBase ? static_cast<float>(engine::Random::Range(-20, 20))
                             : static_cast<float>(engine::Random::Range(-45, 45));
    const float degrees = nearBase ? h + r : h + 180.0f + r;
    // A base hue of 120 degrees with r = -20 gives 100 / 360, about 0.28. For a base of 270 the
    // complement runs from 405 to 494 degrees, so each of those colours ends at 1.
    engine::Color c =
        engine::Color::HSVToRGB(std::clamp(degrees / 360.0f, 0.0f, 1.0f), saturation, value);
    // Hue, saturation and value carry no alpha, so the base's is put back.
    c.a = baseColor.a;
    colors.push_back(c);
  }
  return colors;
}

void RandomHarmonicColorSetter::SetRandomHarmonicColor() {
  const std::vector<engine::Color> colors = GetRandomHarmonicColors(3, BaseColor);
  // Index 0 or 1: the second complementary colour is never used.
  const engine::Color color = colors[static_cast<std::size_t>(engine::Random::Range(0, 2))];
  engine::GameObject* go = gameObject();
  // The checks are independent: an object with several of these components has them all set to the
  // same colour.
  if (auto* image = go->GetComponent<engine::Image>()) image->set_color(color);
  if (auto* sprite = go->GetComponent<engine::SpriteRenderer>()) sprite->set_color(color);
  if (auto* mesh = go->GetComponent<engine::MeshRenderer>())
    for (const engine::Asset<engine::Material>& material : mesh->sharedMaterials())
      if (material) material->SetColor("_Color", color);
  if (auto* camera = go->GetComponent<engine::Camera>()) camera->set_backgroundColor(color);
}

void RandomHarmonicColorSetter::Start() {
  SetRandomHarmonicColor();
  if (ChangeColorOnSceneChange && !subscribed_) {
    engine::SceneManager::activeSceneChanged().Add(
        this, &RandomHarmonicColorSetter::OnActiveSceneChanged);
    subscribed_ = true;
  }
}

void RandomHarmonicColorSetter::OnDestroy() {
  // Pairs with the Add in Start, so that the event does not call a component that is gone.
  if (subscribed_)
    engine::SceneManager::activeSceneChanged().Remove(
        this, &RandomHarmonicColorSetter::OnActiveSceneChanged);
  subscribed_ = false;
}

void RandomHarmonicColorSetter::OnActiveSceneChanged(engine::Scene, engine::Scene) {
  SetRandomHarmonicColor();
}

}  // namespace game
