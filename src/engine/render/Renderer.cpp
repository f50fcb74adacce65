/*
 * Holds the state that renderers share: which material they draw with, where they sort and whether
 * they are in the RenderSystem's registry. One field, sharedMaterial_, stores either the shared
 * asset or the renderer's own copy, and ownMaterial_ tells which. Enabling registers the renderer;
 * disabling or destroying it takes it out again.
 */
#include "engine/render/Renderer.h"

#include <atomic>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

}  // namespace

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
  t.Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::set_sharedMaterial)
      .Property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::set_sortingLayerName)
      .Property("sortingOrder", &Renderer::sortingOrder, &Renderer::set_sortingOrder);
}

Renderer::Renderer() : serial_(NextSerial()) {}

// Uses Find, not Get, so that destroying a renderer late never makes a new RenderSystem.
Renderer::~Renderer() {
  if (registered_)
    if (RenderSystem* system = RenderSystem::Find()) system->RemoveRenderer(*this);
}

const Asset<Material>& Renderer::sharedMaterial() const {
  // Filled on first read, which is why the field is mutable; setting an empty asset therefore
  // brings the default back at the next read.
  if (!sharedMaterial_) sharedMaterial_ = DefaultMaterial(defaultMaterialName());
  return sharedMaterial_;
}

void Renderer::set_sharedMaterial(const Asset<Material>& material) {
  sharedMaterial_ = material;
  ownMaterial_ = false;
}

void Renderer::set_sharedMaterials(const std::vector<Asset<Material>>& materials) {
  set_sharedMaterial(materials.empty() ? Asset<Material>() : materials.front());
}

Material& Renderer::material() {
  if (!ownMaterial_) {
    // The copy replaces the shared asset in the same field, so from here on sharedMaterial()
    // returns the copy too.
    sharedMaterial_ = Material::Instance(*sharedMaterial());
    ownMaterial_ = true;
  }
  return *sharedMaterial_;
}

void Renderer::set_material(std::shared_ptr<Material> material) {
  if (!material) {
    set_sharedMaterial({});
    return;
  }
  // Copied before the move: within one call the pointer could be moved from before name() is read.
  const std::string name = material->name();
  sharedMaterial_ = Asset<Material>(name, std::move(material));
  ownMaterial_ = true;
}

void Renderer::set_sortingLayerName(const std::string& name) {
  RenderSystem* system = RenderSystem::Find();
  // The order of the tests matters: FirstUseOfUnknownSortingLayer records the name, so it must run
  // only for undefined ones. Without a RenderSystem nothing is recorded and every such call warns.
  if (ProjectSettings::SortingLayerValue(name) < 0 &&
      (!system || system->FirstUseOfUnknownSortingLayer(name)))
    Log::Warning(fmt::format("Sorting layer '{}' is not defined in the project; '{}' draws on "
                             "\"Default\"",
                             name, this->name()),
                 this);
  sortingLayerName_ = name;
}

// Looked up on each call from the stored name, so an undefined name is kept and takes effect once
// the project defines it.
int Renderer::sortingLayerValue() const {
  const int value = ProjectSettings::SortingLayerValue(sortingLayerName_);
  return value >= 0 ? value : ProjectSettings::SortingLayerValue("Default");
}

bool Renderer::isVisible() const {
  if (!isActiveAndEnabled()) return false;
  const Bounds b = bounds();
  if (isScreenOverlay()) {
    Bounds screen;
    // Depth does not matter on the screen.
    screen.SetMinMax({0.0f, 0.0f, -1e30f}, {static_cast<float>(Screen::width()),
                                            static_cast<float>(Screen::height()), 1e30f});
    return screen.Intersects(b);
  }
  const int layer = gameObject()->layer();
  for (const Camera* camera : Camera::allCameras()) {
    // One matching camera is enough; the mask and DrawnBy are tested before the view box is
    // computed.
    if (!camera->cullingMask().Contains(layer) || !DrawnBy(*camera)) continue;
    Vector3 lo, hi;
    camera->ViewBox(camera->aspect(), lo, hi);
    Bounds view;
    view.SetMinMax(lo, hi);
    if (view.Intersects(b)) return true;
  }
  return false;
}

// Counter-clockwise from the lower left, all at the centre's z: centre (2, 3) with extents (1,
// 0.5) gives (1, 2.5), (3, 2.5), (3, 3.5), (1, 3.5). A box with no width or height returns false,
// though the corners are still written.
bool Renderer::BlobQuad(Vector3 (&corners)[4]) const {
  const Bounds b = bounds();
  const Vector3 c = b.center;
  const Vector3 e = b.extents;
  corners[0] = {c.x - e.x, c.y - e.y, c.z};
  corners[1] = {c.x + e.x, c.y - e.y, c.z};
  corners[2] = {c.x + e.x, c.y + e.y, c.z};
  corners[3] = {c.x - e.x, c.y + e.y, c.z};
  return e.x > 0.0f && e.y > 0.0f;
}

void Renderer::OnEnable() {
  RenderSystem::Get().AddRenderer(*this);
}

void Renderer::OnDisable() {
  if (!registered_) return;
  if (RenderSystem* system = RenderSystem::Find()) system->RemoveRenderer(*this);
}

}  // namespace engine
