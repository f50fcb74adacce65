#pragma once
// The engine system that draws: after LateUpdate it moves trails and particles on, then draws
// every enabled camera in order of depth into the backend, runs each camera's screen effects
// and shows the frame.
//
// One per Runtime, made on first use (`Runtime::current().GetSystem<RenderSystem>()`, or by
// the first camera or renderer that is enabled) with the NullRenderBackend: headless runs draw
// nothing but keep every component's state. The program that opens a window gives it the GL
// backend:
//   auto window = Window::Open(settings, &error);
//   auto backend = GLRenderBackend::Create(*window, &error);
//   runtime.GetSystem<RenderSystem>().SetBackend(std::move(backend));
// The window must outlive the backend: destroy the Runtime (or SetBackend(nullptr)) first.
//
// The overlay pass. After every camera has drawn and run its screen effects, the renderers that
// report isScreenOverlay() (screen-space overlay canvases) are drawn over the frame in order of
// sorting layer, sortingOrder and creation, through a view of screen pixels: x from 0 to
// Screen::width() left to right, y from 0 to Screen::height() bottom to top, whatever the
// cameras show. No camera draws them, and a camera draws a renderer only when its DrawnBy says
// so (a canvas placed in front of one camera belongs to that camera).
//
// The liquid pass. Renderers on the layers "MetaBalls" and "MetaBallsTouched" (8 and 9 when
// the project does not name them) are not drawn one by one: for each layer and shared material,
// every renderer's blob (its sprite's or shape's quad, grown by the material's "_BlobScale")
// adds a soft radial falloff, (1 - r^2)^2 times the blob's weight, into an offscreen field,
// and the material's shader (one with "#pragma liquid", such as content/shaders/Liquid.shader)
// composites the field over the picture: the liquid shows where the field passes
// "_Threshold", outlined in "_OutlineColor" for "_OutlineWidth" world units inside the edge,
// filled with "_Color" times "_MainTex" (a pattern whose coordinates are the world position
// transformed by the material's "_Rotation" matrix, then by the texture's scale and offset).
// A group whose material has no liquid shader uses the layer's default, "Liquid" or
// "LiquidTouched". Each group is one item of the draw order, placed at its backmost member's
// sorting layer and order; the touched layer's liquid draws over the normal one. When the
// field cannot be made (a broken blob or composite shader), the group's renderers are drawn
// one by one with the default shader instead.
//
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;
class Material;
class Renderer;
class RenderTexture;
class ScreenEffect;
class Texture;

struct ScreenshotResult {
  std::filesystem::path file;
  bool ok = false;
  std::string error;  // empty when ok
};

class RenderSystem final : public System {
 public:
  using ScreenshotCallback = std::function<void(const ScreenshotResult&)>;

  // What the last frame drew, for tests and the benchmark.
  struct FrameStats {
    int cameras = 0;
    int renderers = 0;      // drawn one by one
    int drawSteps = 0;      // draw calls of renderers and liquid composites
    int liquidGroups = 0;
    int liquidBlobs = 0;
    int overlays = 0;       // renderers drawn by the overlay pass (also counted in renderers)
  };

  RenderSystem();
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The current Runtime's system, or null (also without a Runtime); never makes one.
  static RenderSystem* Find();
  // The current Runtime's system, made on first use. Needs a Runtime.
  static RenderSystem& Get();

  // After every other system, so that drawing shows the frame's final state.
  static constexpr int kOrder = 1000;
  int order() const override { return kOrder; }
  void Draw() override;
  // Draws the frame once as Draw does, but moves nothing on (no particles, no trails) and takes
  // no screenshot, so that the backend builds its programs, uploads the textures and readies
  // what else the scene's first frame needs. For a loading screen: the program calls it once
  // the first scene is loaded, before the first frame; the picture shows until that frame's.
  void Prewarm();

  // The system owns the backend; null goes back to the null backend. Between frames only.
  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& backend() { return *backend_; }

  // Writes the next frame that is drawn to `file` as a PNG, then calls `done` (if given) with
  // the outcome, which is also logged and kept in lastScreenshot(). Headless, the request
  // fails at the next frame: nothing is drawn.
  void RequestScreenshot(std::filesystem::path file, ScreenshotCallback done = {});
  const std::optional<ScreenshotResult>& lastScreenshot() const { return lastScreenshot_; }

  const FrameStats& lastFrameStats() const { return stats_; }

  // The layers of the liquid pass.
  int liquidLayer() const;
  int touchedLiquidLayer() const;

  // Engine-internal: what one camera draws into a frame of that size, in drawing order.
  void BuildDrawList(const Camera& camera, int frameWidth, int frameHeight, DrawList& out);
  // Engine-internal: what the overlay pass draws into a frame of that size, in drawing order,
  // and the view it draws through.
  void BuildOverlayDrawList(int frameWidth, int frameHeight, DrawList& out);
  static CameraView OverlayView(int frameWidth, int frameHeight);
  // Engine-internal: Graphics::Blit comes through here.
  bool Blit(Texture& source, RenderTexture& destination, Material* material, int pass);

  // Engine-internal registries, kept by the components' OnEnable and OnDisable.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);
  void AddRenderer(Renderer& renderer);
  void RemoveRenderer(Renderer& renderer);
  std::size_t rendererCount() const { return renderers_.size(); }
  // Engine-internal: true the first time in this run that a renderer names this undefined
  // sorting layer, so that a scene repeating the mistake on many renderers logs it once.
  bool FirstUseOfUnknownSortingLayer(const std::string& name) {
    return unknownSortingLayers_.insert(name).second;
  }

 private:
  struct Item;
  struct Group;

  void Simulate();
  std::vector<Camera*> CamerasInDrawOrder() const;
  std::vector<ScreenEffect*> EffectsOf(const Camera& camera) const;
  std::shared_ptr<RenderTexture> RunEffects(const std::vector<ScreenEffect*>& effects,
                                            std::shared_ptr<RenderTexture> image);
  void TakeScreenshot();
  void FailScreenshot(const std::string& error);
  CameraView ViewOf(const Camera& camera, int frameWidth, int frameHeight) const;
  const Material* LiquidMaterialFor(int layer, const Material& shared);
  const Material* BlobMaterial();
  const Material& FallbackMaterial();
  // The renderer's material, or the fallback when the backend cannot run its shader.
  const Material& MaterialToDraw(const Renderer& renderer);

  std::unique_ptr<RenderBackend> backend_;
  std::vector<Camera*> cameras_;
  std::vector<Renderer*> renderers_;
  std::vector<Renderer*> simulated_;
  std::set<std::string, std::less<>> unknownSortingLayers_;
  DrawList list_;
  FrameStats stats_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;

  struct Screenshot {
    std::filesystem::path file;
    ScreenshotCallback done;
  };
  std::vector<Screenshot> screenshots_;
  std::optional<ScreenshotResult> lastScreenshot_;

  ScreenEffect* runningEffect_ = nullptr;
  bool effectFailed_ = false;

  Asset<Material> blobMaterial_;
  bool blobMaterialTried_ = false;
  bool prewarming_ = false;
  std::shared_ptr<Material> fallbackMaterial_;
};

}  // namespace engine
