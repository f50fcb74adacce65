/*
 * Turns the registered cameras and renderers into draw lists for the backend, frame by frame. Draw
 * is the main path: it simulates, sorts the cameras, then for each one builds a view and a draw
 * list, draws it, and passes the picture through that camera's screen effects; overlays and
 * pending screenshots come last. The registries hold plain pointers, so a component has to be
 * removed before it dies. One draw list and one set of statistics are shared by the camera and
 * overlay passes: the list is cleared for each pass, while the counts add up until the next Draw
 * resets them.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenEffect.h"
#include "engine/render/Texture2D.h"

namespace engine {

// One entry of a camera's draw order: a renderer, or a liquid group.
struct RenderSystem::Item {
  // The sort keys, compared in the order layerValue, order, touched, distance, serial.
  int layerValue = 0;
  int order = 0;
  int touched = 0;  // the touched liquid draws over the normal one at the same place
  // Depth along the camera's forward direction; the larger value is farther away and draws first.
  // The overlay pass leaves it at 0.
  float distance = 0.0f;
  std::uint64_t serial = 0;
  // Null for a liquid group; BuildDrawList tells the two kinds of item apart by this pointer.
  const Renderer* renderer = nullptr;
  // Index into BuildDrawList's groups, meaningful only when renderer is null. An index stays right
  // while that vector grows, where a pointer would not.
  int group = -1;
};

// The liquid renderers that share one layer and one shared material, gathered for one camera and
// composited together. It lives only as long as one BuildDrawList call.
struct RenderSystem::Group {
  int layer = 0;
  const Material* shared = nullptr;
  const Material* composite = nullptr;  // null: no liquid shader to be had
  // Factor on each blob quad's size about its centre; kept above zero, with 1 standing in for a
  // zero or negative material value.
  float blobScale = 1.0f;
  // Only the members whose grown bounds touch the camera's view, so it can end up empty.
  std::vector<const Renderer*> members;
  // The group's place in the draw order, merged from its visible members as they are found.
  Item item;
};

namespace {

constexpr const char* kBlobShader = "LiquidBlob";

// Rounds the edges rather than the width and height, so cameras that share an edge also share the
// pixel column. In a frame 101 wide, halves split at 0.5 meet at lround(50.5) = 51: the left gets
// 51 pixels, the right 50, with no gap or overlap. An inverted rect gives size 0, never a negative
// one.
PixelRect ViewportOf(const Camera& camera, int width, int height) {
  const Rect r = camera.rect();
  const int x0 = static_cast<int>(std::lround(r.xMin() * static_cast<float>(width)));
  const int y0 = static_cast<int>(std::lround(r.yMin() * static_cast<float>(height)));
  const int x1 = static_cast<int>(std::lround(r.xMax() * static_cast<float>(width)));
  const int y1 = static_cast<int>(std::lround(r.yMax() * static_cast<float>(height)));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Overlay canvases are laid out in the screen's pixels, which the frame (a drawable that may have
// more pixels than the window) shows whole.
Vector2 OverlayScreenSize(int frameWidth, int frameHeight) {
  // Before the screen has a size, the frame's own size stands in, at least 1, because OverlayView
  // divides by the height.
  return {Screen::width() > 0 ? static_cast<float>(Screen::width())
                              : static_cast<float>(std::max(1, frameWidth)),
          Screen::height() > 0 ? static_cast<float>(Screen::height())
                               : static_cast<float>(std::max(1, frameHeight))};
}

}  // namespace

// Starting with the null backend, and falling back to it in SetBackend, keeps backend_ non-null,
// so the other methods use it without a check.
RenderSystem::RenderSystem() : backend_(std::make_unique<NullRenderBackend>()) {}

RenderSystem::~RenderSystem() {
  // The runtime destroys every object before its systems; a renderer that is still registered
  // here (a test's leftover) must not call back into a system that is gone.
  for (Renderer* r : renderers_) r->registered_ = false;
}

RenderSystem* RenderSystem::Find() {
  Runtime* runtime = Runtime::instance();
  return runtime ? runtime->FindSystem<RenderSystem>() : nullptr;
}

RenderSystem& RenderSystem::Get() {
  return Runtime::current().GetSystem<RenderSystem>();
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
  // The assignment destroys the previous backend, so this must not happen while a frame is being
  // drawn.
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
  // A backend that draws needs the images' pixels: decoding starts as their files are read.
  Texture2D::decodeAhead = backend_->drawsPixels();
}

void RenderSystem::RequestScreenshot(std::filesystem::path file, ScreenshotCallback done) {
  // Only queues the request. Several requests made before the same frame are all served from that
  // one picture.
  screenshots_.push_back({std::move(file), std::move(done)});
}

int RenderSystem::liquidLayer() const {
  // The name is looked up on each call, so BuildDrawList asks once before its loop rather than for
  // each renderer.
  const int named = LayerMask::NameToLayer("MetaBalls");
  return named >= 0 ? named : 8;
}

int RenderSystem::touchedLiquidLayer() const {
  const int named = LayerMask::NameToLayer("MetaBallsTouched");
  return named >= 0 ? named : 9;
}

void RenderSystem::AddCamera(Camera& camera) {
  // Adding a camera twice leaves one entry. The order of this list matters: it decides between
  // cameras of equal depth.
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
    cameras_.push_back(&camera);
}

void RenderSystem::RemoveCamera(Camera& camera) {
  std::erase(cameras_, &camera);
}

void RenderSystem::AddRenderer(Renderer& renderer) {
  // The flag makes a repeated add harmless; a second entry would draw the renderer twice and leave
  // registryIndex_ pointing at only one of them.
  if (renderer.registered_) return;
  renderer.registered_ = true;
  renderer.registryIndex_ = renderers_.size();
  renderers_.push_back(&renderer);
  if (renderer.simulated_) simulated_.push_back(&renderer);
}

void RenderSystem::RemoveRenderer(Renderer& renderer) {
  if (!renderer.registered_) return;
  renderer.registered_ = false;
  // Swap-and-pop keeps removal cheap for crowds of thousands; draw order never depends on the
  // registry's order.
  const std::size_t i = renderer.registryIndex_;
  // The last renderer takes the freed slot and learns its new index: removing index 1 of 4 moves
  // the one at 3 to 1. When the removed renderer is itself the last, it replaces itself and is
  // then popped.
  if (i < renderers_.size() && renderers_[i] == &renderer) {
    renderers_[i] = renderers_.back();
    renderers_[i]->registryIndex_ = i;
    renderers_.pop_back();
  }
  if (renderer.simulated_) std::erase(simulated_, &renderer);
}

void RenderSystem::Simulate() {
  // By index: a renderer may be removed while another simulates (a particle system stopping
  // itself), which only ever shortens the list.
  for (std::size_t i = 0; i < simulated_.size(); ++i) simulated_[i]->Simulate();
}

// Returns a copy, so a camera that is enabled or disabled while the frame is drawn does not
// disturb the loop over it. Lower depth draws first, and the stable sort keeps registration order
// between equals.
std::vector<Camera*> RenderSystem::CamerasInDrawOrder() const {
  std::vector<Camera*> ordered;
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) ordered.push_back(c);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return ordered;
}

std::vector<ScreenEffect*> RenderSystem::EffectsOf(const Camera& camera) const {
  std::vector<ScreenEffect*> effects;
  for (ScreenEffect* e : camera.gameObject()->GetComponents<ScreenEffect>())
    if (e->isActiveAndEnabled()) effects.push_back(e);
  return effects;
}

// The matrices apply from right to left: world to camera first, then the projection for the
// viewport's shape. An empty viewport uses aspect 1 to avoid dividing by zero.
CameraView RenderSystem::ViewOf(const Camera& camera, int frameWidth, int frameHeight) const {
  CameraView view;
  view.viewport = ViewportOf(camera, frameWidth, frameHeight);
  const float aspect = view.viewport.height > 0 ? static_cast<float>(view.viewport.width) /
                                                      static_cast<float>(view.viewport.height)
                                                : 1.0f;
  view.viewProjection = camera.ProjectionFor(aspect) * camera.worldToCameraMatrix();
  view.inverseViewProjection = view.viewProjection.inverse();
  // An orthographic size is half the visible height, so a viewport 1080 pixels high at size 5
  // gives 1080 / 10 = 108 pixels per unit.
  view.pixelsPerUnit =
      static_cast<float>(view.viewport.height) / (2.0f * camera.orthographicSize());
  view.time = Time::time();
  return view;
}

// Prefers the renderer's own material, then the layer's default, and returns null when neither has
// a liquid shader. BuildDrawList answers null by drawing the members one by one.
const Material* RenderSystem::LiquidMaterialFor(int layer, const Material& shared) {
  if (shared.shader()->isLiquid()) return &shared;
  const Asset<Material> fallback =
      DefaultMaterial(layer == touchedLiquidLayer() ? "LiquidTouched" : "Liquid");
  return fallback->shader()->isLiquid() ? fallback.get() : nullptr;
}

const Material* RenderSystem::BlobMaterial() {
  // The load is tried once, whether it succeeds or not, so a missing shader is logged once instead
  // of every frame. After a failure this keeps returning null.
  if (!blobMaterialTried_) {
    blobMaterialTried_ = true;
    std::string error;
    Asset<Shader> shader = Asset<Shader>::Load(kBlobShader, error);
    if (shader) {
      auto material = std::make_shared<Material>(shader);
      material->set_name(kBlobShader);
      blobMaterial_ = Asset<Material>(kBlobShader, material);
    } else {
      Log::Error(fmt::format("The liquid pass has no blob shader ({}); liquid renderers are "
                             "drawn one by one",
                             error));
    }
  }
  return blobMaterial_.get();
}

// Made on first use and then kept, so a reference stored in a draw list stays valid while the
// system lives.
const Material& RenderSystem::FallbackMaterial() {
  if (!fallbackMaterial_) {
    fallbackMaterial_ = std::make_shared<Material>();
    fallbackMaterial_->set_name("Default");
  }
  return *fallbackMaterial_;
}

// Swaps the material for this draw only; the renderer keeps its own. Its shared material must not
// be null here.
const Material& RenderSystem::MaterialToDraw(const Renderer& renderer) {
  const Material& material = *renderer.sharedMaterial();
  return backend_->IsSupported(*material.shader()) ? material : FallbackMaterial();
}

CameraView RenderSystem::OverlayView(int frameWidth, int frameHeight) {
  const Vector2 screen = OverlayScreenSize(frameWidth, frameHeight);
  CameraView view;
  view.viewport = {0, 0, frameWidth, frameHeight};
  // Depth does not matter on the screen: any z an overlay element may have is inside the range.
  view.viewProjection = Matrix4x4::Ortho(0.0f, screen.x, 0.0f, screen.y, -1.0e6f, 1.0e6f);
  view.inverseViewProjection = view.viewProjection.inverse();
  // Frame pixels per screen pixel: a frame 2160 high for a screen 1080 high gives 2.
  view.pixelsPerUnit = static_cast<float>(frameHeight) / screen.y;
  view.time = Time::time();
  return view;
}

void RenderSystem::BuildOverlayDrawList(int frameWidth, int frameHeight, DrawList& out) {
  out.Clear();
  const Vector2 size = OverlayScreenSize(frameWidth, frameHeight);
  Bounds screen;
  // The huge z range makes the test below depend on x and y alone.
  screen.SetMinMax({0.0f, 0.0f, -1e30f}, {size.x, size.y, 1e30f});
  std::vector<Item> items;
  for (const Renderer* r : renderers_) {
    if (!r->isScreenOverlay() || !screen.Intersects(r->bounds())) continue;
    Item item;
    item.layerValue = r->sortingLayerValue();
    item.order = r->sortingOrder();
    item.serial = r->serial();
    item.renderer = r;
    items.push_back(item);
  }
  // No distance key, unlike the camera order: overlays lie flat on the screen, and serial settles
  // ties.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
    if (a.order != b.order) return a.order < b.order;
    return a.serial < b.serial;
  });
  for (const Item& item : items) {
    item.renderer->AppendGeometry(out, MaterialToDraw(*item.renderer));
    ++stats_.renderers;
    ++stats_.overlays;
  }
  // Added rather than assigned, because the camera passes have already counted their steps into
  // the same statistics.
  stats_.drawSteps += static_cast<int>(out.steps().size());
}

// Works in three stages: collect the visible renderers and gather liquid ones into groups, sort
// both kinds together, then append them to the list in that order. Nothing is drawn here; the
// caller hands the list to the backend.
void RenderSystem::BuildDrawList(const Camera& camera, int frameWidth, int frameHeight,
                                 DrawList& out) {
  out.Clear();
  const PixelRect viewport = ViewportOf(camera, frameWidth, frameHeight);
  const float aspect = viewport.height > 0
                           ? static_cast<float>(viewport.width) / static_cast<float>(viewport.height)
                           : 1.0f;
  Vector3 lo, hi;
  camera.ViewBox(aspect, lo, hi);
  Bounds view;
  view.SetMinMax(lo, hi);
  const Vector3 eye = camera.transform()->position();
  const Vector3 forward = camera.transform()->rotation() * Vector3::forward;
  const LayerMask mask = camera.cullingMask();
  const int liquid = liquidLayer();
  const int touched = touchedLiquidLayer();

  std::vector<Item> items;
  std::vector<Group> groups;
  for (const Renderer* r : renderers_) {
    const int layer = r->gameObject()->layer();
    if (!mask.Contains(layer) || r->isScreenOverlay() || !r->DrawnBy(camera)) continue;
    Bounds b = r->bounds();
    const bool isLiquid = layer == liquid || layer == touched;
    Group* group = nullptr;
    if (isLiquid) {
      // Groups are matched by the material's address, so two equal materials that are separate
      // objects form two groups and their blobs do not merge.
      const Material* shared = r->sharedMaterial().get();
      for (Group& g : groups)
        if (g.layer == layer && g.shared == shared) group = &g;
      if (!group) {
        Group g;
        g.layer = layer;
        g.shared = shared;
        g.composite = LiquidMaterialFor(layer, *shared);
        const float scale = g.composite ? g.composite->GetFloat("_BlobScale") : 1.0f;
        g.blobScale = scale > 0.0f ? scale : 1.0f;
        // Starting values that any member beats: the keys merged by minimum start at the top, and
        // distance, merged by maximum, starts at the bottom.
        g.item.layerValue = INT32_MAX;
        g.item.order = INT32_MAX;
        g.item.distance = -INFINITY;
        g.item.serial = UINT64_MAX;
        g.item.touched = layer == touched ? 1 : 0;
        groups.push_back(std::move(g));
        // This pointer is good only for the current renderer, since the next push_back may move
        // the groups. It is found again for each one.
        group = &groups.back();
      }
      // A blob is drawn larger than its renderer, so the view test needs the grown box. Otherwise
      // a blob reaching in from outside the view would vanish as its renderer's own edge left the
      // screen.
      b.extents = Vector3(b.extents.x * group->blobScale, b.extents.y * group->blobScale,
                          b.extents.z);
    }
    if (!view.Intersects(b)) continue;
    Item item;
    item.layerValue = r->sortingLayerValue();
    item.order = r->sortingOrder();
    item.distance = Vector3::Dot(b.center - eye, forward);
    item.serial = r->serial();
    item.renderer = r;
    if (!group) {
      items.push_back(item);
      continue;
    }
    group->members.push_back(r);
    Item& g = group->item;
    // Layer and order are compared as a pair and taken together from one member. Members at (2, 0)
    // and (1, 5) place the group at (1, 5), not at (1, 0), a place no member has.
    if (std::pair(item.layerValue, item.order) < std::pair(g.layerValue, g.order)) {
      g.layerValue = item.layerValue;
      g.order = item.order;
    }
    g.distance = std::max(g.distance, item.distance);
    g.serial = std::min(g.serial, item.serial);
  }
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // A group is made before its first member's view test, so it may have none to draw.
    if (groups[i].members.empty()) continue;
    Item item = groups[i].item;
    item.group = static_cast<int>(i);
    items.push_back(item);
  }
  // Touched is compared before distance, so at the same layer and order the touched liquid draws
  // after ordinary renderers too, however near they are. Serial comes last, so ties do not depend
  // on the registry's order, which changes with removals.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
    if (a.order != b.order) return a.order < b.order;
    if (a.touched != b.touched) return a.touched < b.touched;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.serial < b.serial;
  });

  const Material* blobs = nullptr;
  bool blobsTried = false;
  for (const Item& item : items) {
    if (item.renderer) {
      item.renderer->AppendGeometry(out, MaterialToDraw(*item.renderer));
      ++stats_.renderers;
      continue;
    }
    Group& group = groups[static_cast<std::size_t>(item.group)];
    // Looked up once per list, and only when a group is reached, so scenes without liquid never
    // load the blob shader. Support is asked anew each time because the backend can be replaced.
    if (!blobsTried) {
      blobsTried = true;
      blobs = BlobMaterial();
      if (blobs && !backend_->IsSupported(*blobs->shader())) blobs = nullptr;
    }
    // Members were gathered in registry order, which removals shuffle; sorting by serial gives the
    // same list for the same scene.
    std::sort(group.members.begin(), group.members.end(),
              [](const Renderer* a, const Renderer* b) { return a->serial() < b->serial(); });
    if (!blobs || !group.composite || !backend_->IsSupported(*group.composite->shader())) {
      // Uses the fallback directly rather than MaterialToDraw, since a member's own material may
      // carry the liquid shader, which is meant for compositing a field and not for a plain
      // renderer.
      for (const Renderer* r : group.members) r->AppendGeometry(out, FallbackMaterial());
      stats_.renderers += static_cast<int>(group.members.size());
      continue;
    }
    ++stats_.liquidGroups;
    out.BeginLiquid(*group.composite, *blobs);
    const float s = group.blobScale;
    for (const Renderer* r : group.members) {
      Vector3 corners[4];
      if (!r->BlobQuad(corners)) continue;
      const Vector3 c = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
      // The weight travels in the vertex alpha as a byte: 0.5 becomes lround(127.5) = 128.
      // Clamping first keeps values outside 0..1 from wrapping around.
      const Color32 weight(255, 255, 255,
                           static_cast<std::uint8_t>(
                               std::lround(std::clamp(r->BlobWeight(), 0.0f, 1.0f) * 255.0f)));
      // Scales a corner about the blob's centre: with s = 2, a corner at c + (1, 1) moves to c +
      // (2, 2).
      auto at = [&](int i) { return c + (corners[i] - c) * s; };
      // The coordinates run from -1 to 1 across the quad, with (0, 0) at the centre, so their
      // length is the radius the falloff needs, whatever the quad's size or rotation.
      out.AddQuad(Vertex(at(0), weight, {-1.0f, -1.0f}), Vertex(at(1), weight, {1.0f, -1.0f}),
                  Vertex(at(2), weight, {1.0f, 1.0f}), Vertex(at(3), weight, {-1.0f, 1.0f}));
      ++stats_.liquidBlobs;
    }
  }
  stats_.drawSteps += static_cast<int>(out.steps().size());
}

// Chains the effects, each reading the previous one's output. It takes over the temporary passed
// in: each step releases its source, so the caller must release only the returned texture and no
// longer use the one it gave.
std::shared_ptr<RenderTexture> RenderSystem::RunEffects(const std::vector<ScreenEffect*>& effects,
                                                        std::shared_ptr<RenderTexture> image) {
  std::shared_ptr<RenderTexture> source = std::move(image);
  for (ScreenEffect* effect : effects) {
    // Asked again here because an earlier effect in the chain may have switched this one off since
    // the list was made.
    if (!effect->isActiveAndEnabled()) continue;
    auto destination = RenderTexture::GetTemporary(source->width(), source->height());
    // Lets Blit report a failed material back to this loop, as the effect calls it from inside
    // OnRenderImage.
    runningEffect_ = effect;
    effectFailed_ = false;
    try {
      effect->OnRenderImage(*source, *destination);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("{} in {}.OnRenderImage on '{}'", e.what(), effect->type().name,
                             effect->name()),
                 effect);
      effectFailed_ = true;
    }
    runningEffect_ = nullptr;
    if (effectFailed_ && effect->enabled()) {
      Log::Error(fmt::format("{} on '{}' is switched off: it could not draw", effect->type().name,
                             effect->name()),
                 effect);
      effect->set_enabled(false);
    }
    // Reached when the effect failed or switched itself off while running. Its destination may be
    // unfinished, so the source is copied over it and the chain goes on as if the effect were
    // absent.
    if (!effect->enabled()) backend_->Blit(*source, destination.get(), nullptr, -1, nullptr);
    RenderTexture::ReleaseTemporary(source);
    source = std::move(destination);
  }
  return source;
}

// With a material it returns false if the backend could not draw it, but the destination still
// receives a plain copy of the source. The source stays set as the material's "_MainTex"
// afterwards.
bool RenderSystem::Blit(Texture& source, RenderTexture& destination, Material* material,
                        int pass) {
  if (!material) return backend_->Blit(source, &destination, nullptr, -1, nullptr);
  material->SetTexture("_MainTex", source);
  if (backend_->Blit(source, &destination, material, pass, nullptr)) return true;
  if (runningEffect_) effectFailed_ = true;
  backend_->Blit(source, &destination, nullptr, -1, nullptr);
  return false;
}

void RenderSystem::Prewarm() {
  if (!backend_->drawsPixels()) return;
  prewarming_ = true;
  Draw();
  prewarming_ = false;
}

// The order matters: simulation comes before the draw lists read bounds and geometry, effects
// finish before overlays so these stay unaffected, and the screenshot is read last, before
// EndFrame.
void RenderSystem::Draw() {
  if (!prewarming_) Simulate();
  stats_ = {};
  const std::vector<Camera*> cameras = CamerasInDrawOrder();

  if (!backend_->drawsPixels()) {
    // Effects still run headless, so that whatever they keep moves on as in a drawn frame.
    for (Camera* camera : cameras) {
      const std::vector<ScreenEffect*> effects = EffectsOf(*camera);
      if (effects.empty()) continue;
      auto image = RenderTexture::GetTemporary(Screen::width(), Screen::height());
      // The result is released at once; only the effects' own state matters here.
      RenderTexture::ReleaseTemporary(RunEffects(effects, image));
    }
    if (!screenshots_.empty() && !prewarming_) TakeScreenshot();
    return;
  }

  backend_->BeginFrame();
  const int w = backend_->frameWidth();
  const int h = backend_->frameHeight();
  // Pooled pictures of the old size would no longer match requests for the new one, so they are
  // dropped.
  if (w != frameWidth_ || h != frameHeight_) {
    RenderTexture::ReleaseUnusedTemporaries();
    frameWidth_ = w;
    frameHeight_ = h;
  }
  backend_->SetTarget(nullptr);
  backend_->Clear({0, 0, w, h}, Color::black);
  for (Camera* camera : cameras) {
    ++stats_.cameras;
    const CameraView view = ViewOf(*camera, w, h);
    const std::vector<ScreenEffect*> effects = EffectsOf(*camera);
    std::shared_ptr<RenderTexture> image;
    const CameraClearFlags clear = camera->clearFlags();
    const bool keeps = clear == CameraClearFlags::Depth || clear == CameraClearFlags::Nothing;
    if (!effects.empty()) {
      image = RenderTexture::GetTemporary(w, h);
      // A camera that does not clear draws over what earlier cameras left. With effects it draws
      // into a separate texture with undefined contents, so the frame so far is copied there
      // first.
      if (keeps) backend_->CopyFrame(*image);
      backend_->SetTarget(image.get());
    } else {
      backend_->SetTarget(nullptr);
    }
    if (!keeps) backend_->Clear(view.viewport, camera->backgroundColor());
    BuildDrawList(*camera, w, h, list_);
    backend_->Draw(view, list_);
    if (image) {
      std::shared_ptr<RenderTexture> result = RunEffects(effects, image);
      // The target goes back to the frame, since the effects drew into textures, and the finished
      // picture is placed through the camera's viewport.
      backend_->SetTarget(nullptr);
      backend_->Blit(*result, nullptr, nullptr, -1, &view.viewport);
      RenderTexture::ReleaseTemporary(result);
    }
  }
  backend_->SetTarget(nullptr);
  BuildOverlayDrawList(w, h, list_);
  if (!list_.empty()) backend_->Draw(OverlayView(w, h), list_);
  if (!screenshots_.empty() && !prewarming_) TakeScreenshot();
  backend_->EndFrame();
}

void RenderSystem::TakeScreenshot() {
  std::vector<Color32> pixels;
  int w = 0, h = 0;
  std::string error;
  // One read serves all the requests, so if it fails, they all fail with the same error.
  if (!backend_->ReadFrame(pixels, w, h, error)) {
    FailScreenshot(error);
    return;
  }
  // The queue is emptied before any callback runs, so a callback may request another screenshot
  // without disturbing this loop; that one waits for a later frame.
  std::vector<Screenshot> requests = std::move(screenshots_);
  screenshots_.clear();
  for (Screenshot& request : requests) {
    ScreenshotResult result;
    result.file = request.file;
    // Each request writes its own file, and a failed write does not stop the others.
    result.ok = PngFile::Write(request.file, w, h, pixels, result.error);
    if (result.ok)
      Log::Info(fmt::format("Screenshot written to {} ({} x {})", request.file.string(), w, h));
    else
      Log::Error(fmt::format("Screenshot failed: {}", result.error));
    // Stored before the callback, so lastScreenshot() already shows this result when the callback
    // asks.
    lastScreenshot_ = result;
    if (request.done) request.done(result);
  }
}

void RenderSystem::FailScreenshot(const std::string& error) {
  // Taken out of the queue first, as in TakeScreenshot, so a callback that tries again queues for
  // a later frame instead of extending this loop.
  std::vector<Screenshot> requests = std::move(screenshots_);
  screenshots_.clear();
  for (Screenshot& request : requests) {
    ScreenshotResult result{request.file, false,
                            fmt::format("{}: {}", request.file.string(), error)};
    Log::Error(fmt::format("Screenshot failed: {}", result.error));
    lastScreenshot_ = result;
    if (request.done) request.done(result);
  }
}

}  // namespace engine
