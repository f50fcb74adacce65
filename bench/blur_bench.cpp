// The blur screen effect on a 1280x720 frame with the GL backend, at the sizes the intro runs
// through (blurSize 0.5 to 5, two iterations at half size, as the intro's camera has it), and
// the same frame without the effect.
//
// It needs a display; scripts/bench.sh gives it a virtual one with Mesa's software GL when
// there is none. Without a display (or without OpenGL 3.3) every benchmark skips with the
// one-line reason.
//
// A measured frame is a whole Runtime frame (the camera draws a few sprites, the effect runs,
// the picture is copied to the frame) and then glFinish, so that the time covers the pixels
// Mesa rasterises on its own threads. BM_FrameWithoutBlur is the same frame with the effect
// switched off: the difference is the blur's own share.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/BlurOptimized.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "engine/scenefile/Content.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWarmUpFrames = 3;

std::unique_ptr<Window> g_window;
std::string g_windowError;

Window* SharedWindow() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    WindowSettings settings;
    settings.title = "blur_bench";
    settings.width = kWidth;
    settings.height = kHeight;
    settings.hidden = true;
    settings.vsync = false;
    settings.resizable = false;
    g_window = Window::Open(settings, &g_windowError);
  }
  return g_window.get();
}

// A Runtime with the content's shaders, the GL backend in the shared window, a camera with the
// blur and a grid of coloured squares to blur.
class BlurWorld {
 public:
  static std::unique_ptr<BlurWorld> Make(std::string& error) {
    Window* window = SharedWindow();
    if (!window) {
      error = g_windowError;
      return nullptr;
    }
    std::unique_ptr<BlurWorld> world(new BlurWorld());
    if (!world->Build(*window, error)) return nullptr;
    return world;
  }

  ~BlurWorld() {
    if (runtime_) runtime_->GetSystem<InputSystem>().SetBackend(nullptr);
    runtime_.reset();
  }

  BlurOptimized& blur() { return *blur_; }

  void Frame() {
    clock_->Advance(1.0 / 60.0);
    runtime_->Frame();
    gl_->Finish();
  }

 private:
  BlurWorld() = default;

  bool Build(Window& window, std::string& error) {
    RuntimeSettings settings;
    auto clock = std::make_unique<ManualClock>();
    clock_ = clock.get();
    settings.clock = std::move(clock);
    settings.seed = 12345;
    settings.contentPath = BM_CONTENT_DIR;
    settings.generatedContentPath = BM_GENERATED_CONTENT_DIR;
    runtime_ = std::make_unique<Runtime>(std::move(settings));
    RegisterRenderTypes();
    RegisterRenderAssets();
    scenefile::Content::Register(BM_CONTENT_DIR);
    input_.SetScreenSize(kWidth, kHeight);
    runtime_->GetSystem<InputSystem>().SetBackend(&input_);

    std::unique_ptr<GLRenderBackend> backend = GLRenderBackend::Create(window, &error);
    if (!backend) return false;
    gl_ = backend.get();
    gl_->OverrideFrameSize(kWidth, kHeight);
    gl_->set_presents(false);
    RenderSystem::Get().SetBackend(std::move(backend));

    GameObject* eye = GameObject::Create("Main Camera");
    eye->set_tag("MainCamera");
    eye->transform()->set_position({0.0f, 0.0f, -10.0f});
    auto* camera = eye->AddComponent<Camera>();
    camera->set_orthographicSize(5.0f);
    blur_ = eye->AddComponent<BlurOptimized>();
    blur_->set_blurIterations(2);
    blur_->set_downsample(1);

    const Asset<Sprite> white(
        "bench white", Sprite::Create(Texture2D::Create(100, 100), {}, {0.5f, 0.5f}, 100.0f));
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 7; ++j) {
        GameObject* go = GameObject::Create("square");
        go->transform()->set_position({-8.25f + 1.5f * i, -4.5f + 1.5f * j, 0.0f});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->set_sprite(white);
        r->set_color(Color(0.2f + 0.06f * i, 0.9f - 0.1f * j, 0.5f, 1.0f));
      }
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
    return true;
  }

  ScriptedInput input_;
  ManualClock* clock_ = nullptr;
  std::unique_ptr<Runtime> runtime_;
  GLRenderBackend* gl_ = nullptr;
  BlurOptimized* blur_ = nullptr;
};

void RunFrames(benchmark::State& state, bool blurs) {
  std::string error;
  std::unique_ptr<BlurWorld> world = BlurWorld::Make(error);
  if (!world) {
    state.SkipWithError(error.c_str());
    return;
  }
  world->blur().set_enabled(blurs);
  world->blur().set_blurSize(static_cast<float>(state.range(0)) / 10.0f);
  world->Frame();  // the sizes of this blur's temporary pictures are made here

  using Clock = std::chrono::steady_clock;
  Clock::duration drawing{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    world->Frame();
    drawing += Clock::now() - start;
  }
  state.counters["ms_per_frame"] = 1000.0 * std::chrono::duration<double>(drawing).count() /
                                   static_cast<double>(state.iterations());
  if (blurs && !world->blur().enabled()) state.SkipWithError("the blur switched itself off");
}

void BM_FrameWithBlur(benchmark::State& state) {
  RunFrames(state, true);
}

void BM_FrameWithoutBlur(benchmark::State& state) {
  RunFrames(state, false);
}

// blurSize in tenths.
BENCHMARK(BM_FrameWithBlur)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(50)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithoutBlur)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
