// The liquid pass drawing a crowd of N blobs into a 1280x720 frame with the GL backend, for
// N = 1,000, 4,000 and 16,000.
//
// It needs a display; scripts/bench.sh gives it a virtual one with Mesa's software GL when
// there is none, as in
//   xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 liquid_pass_bench
// Without a display (or without OpenGL 3.3) every benchmark skips with the one-line reason.
//
// The crowd is circles of radius 0.25 (MeshRenderer with the materials "Liquid" and
// "LiquidTouched", as the game's dudes are drawn) spread evenly over a mound that rises from
// the bottom of an orthographic view of size 7.5 and covers about half of it. The mound keeps its
// outline for every N, so that the liquid covers the same pixels and more blobs only pile deeper:
// what grows with N is the cost of the blobs, not of the screen they cover. A tenth of them, those
// nearest a spot on the mound's slope where food would land, are on the touched layer.
//
// A measured frame is a whole Runtime frame (the render system builds the draw list, the backend
// fills the fields and composites them) and then glFinish: Mesa's software GL rasterises on its
// own threads after the calls return, and only the finish makes the time cover the pixels.
// The frames are not shown: the window is hidden, and a swap under Xvfb is a copy to the X
// server that would weigh on the liquid and the baseline alike.
//
// BM_FrameWithoutLiquid draws the same world with the liquid layers culled from the camera,
// which leaves the clear, the walk over the renderers and the finish. At the end the program
// prints, for each N, the median frame, the median frame without liquid and their difference:
// the liquid's own share.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Window.h"
#include "engine/scenefile/Content.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kViewSize = 7.5f;
constexpr float kRadius = 0.25f;
constexpr int kWarmUpFrames = 3;  // shaders build and buffers grow in the first frames
const Color kGround(0.36f, 0.58f, 0.84f, 1.0f);

// The mound: from the bottom of the view up to 11 units at its middle, flat-topped like a pile
// that has spread.
constexpr float kMoundHalfWidth = 12.5f;
constexpr float kMoundFloor = -7.2f;
constexpr float kMoundHeight = 11.0f;
const Vector2 kFoodSpot(-5.0f, 3.0f);

float MoundTop(float x) {
  const float t = x / kMoundHalfWidth;
  return kMoundFloor + kMoundHeight * (1.0f - t * t * t * t);
}

struct Blob {
  Vector2 position;
  bool touched = false;
};

// The same crowd on every run, so that every repetition draws the same picture.
std::vector<Blob> Crowd(int count) {
  std::vector<Blob> blobs;
  blobs.reserve(static_cast<std::size_t>(count));
  std::uint32_t seed = 20240611u;
  auto uniform = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  while (static_cast<int>(blobs.size()) < count) {
    const float x = (2.0f * uniform() - 1.0f) * kMoundHalfWidth;
    const float y = kMoundFloor + uniform() * kMoundHeight;
    if (y <= MoundTop(x)) blobs.push_back({{x, y}});
  }
  std::vector<Blob*> byDistance;
  for (Blob& b : blobs) byDistance.push_back(&b);
  const auto nearer = [](const Blob* a, const Blob* b) {
    return Vector2::Distance(a->position, kFoodSpot) < Vector2::Distance(b->position, kFoodSpot);
  };
  const auto tenth = byDistance.begin() + count / 10;
  std::nth_element(byDistance.begin(), tenth, byDistance.end(), nearer);
  for (auto it = byDistance.begin(); it != tenth; ++it) (*it)->touched = true;
  return blobs;
}

// One window for the whole program, opened by the first run: the backend of every run draws
// into it, so it must outlive them all.
std::unique_ptr<Window> g_window;
std::string g_windowError;

Window* SharedWindow() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    WindowSettings settings;
    settings.title = "liquid_pass_bench";
    settings.width = kWidth;
    settings.height = kHeight;
    settings.hidden = true;
    settings.vsync = false;
    settings.resizable = false;
    g_window = Window::Open(settings, &g_windowError);
  }
  return g_window.get();
}

// A Runtime with the project's content, the GL backend drawing into the shared window, a camera
// and the crowd. Made afresh for every run: a Runtime is one per process, and each run should
// start from the same state.
class LiquidWorld {
 public:
  // Null with `error` set when there is nothing to draw with.
  static std::unique_ptr<LiquidWorld> Make(int blobs, std::string& error) {
    Window* window = SharedWindow();
    if (!window) {
      error = g_windowError;
      return nullptr;
    }
    std::unique_ptr<LiquidWorld> world(new LiquidWorld());
    if (!world->Build(*window, blobs, error)) return nullptr;
    return world;
  }

  ~LiquidWorld() {
    if (runtime_) runtime_->GetSystem<InputSystem>().SetBackend(nullptr);
    // The backend goes with the Runtime, before the window it draws into.
    runtime_.reset();
  }

  void set_drawsLiquid(bool draws) {
    const RenderSystem& render = RenderSystem::Get();
    const std::uint32_t liquid = (1u << render.liquidLayer()) | (1u << render.touchedLiquidLayer());
    camera_->set_cullingMask(draws ? LayerMask::Everything() : LayerMask(~liquid));
  }

  void Frame() {
    clock_->Advance(1.0 / 60.0);
    runtime_->Frame();
    gl_->Finish();
  }

  const RenderSystem::FrameStats& stats() const { return RenderSystem::Get().lastFrameStats(); }
  int drawCalls() const { return gl_->stats().drawCalls; }

  // The share of the last frame's pixels that are not the ground: the liquid's coverage.
  double Covered(std::string& error) const {
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    if (!gl_->ReadFrame(pixels, w, h, error)) return -1.0;
    const Color32 ground = kGround;
    auto far = [](int a, int b) { return std::abs(a - b) > 4; };
    const auto covered = std::count_if(pixels.begin(), pixels.end(), [&](const Color32& p) {
      return far(p.r, ground.r) || far(p.g, ground.g) || far(p.b, ground.b);
    });
    return static_cast<double>(covered) / static_cast<double>(pixels.size());
  }

 private:
  LiquidWorld() = default;

  bool Build(Window& window, int blobs, std::string& error) {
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
    // The frame is 1280x720 whatever the window system made of the hidden window.
    gl_->OverrideFrameSize(kWidth, kHeight);
    gl_->set_presents(false);
    RenderSystem::Get().SetBackend(std::move(backend));

    GameObject* eye = GameObject::Create("Main Camera");
    eye->set_tag("MainCamera");
    eye->transform()->set_position({0.0f, 0.0f, -10.0f});
    camera_ = eye->AddComponent<Camera>();
    camera_->set_orthographicSize(kViewSize);
    camera_->set_backgroundColor(kGround);

    const Asset<Material> liquid = Asset<Material>::Load("Liquid", error);
    const Asset<Material> touched = Asset<Material>::Load("LiquidTouched", error);
    if (!liquid || !touched) return false;
    const int liquidLayer = RenderSystem::Get().liquidLayer();
    const int touchedLayer = RenderSystem::Get().touchedLiquidLayer();
    for (const Blob& b : Crowd(blobs)) {
      GameObject* go = GameObject::Create("dude");
      go->set_layer(b.touched ? touchedLayer : liquidLayer);
      go->transform()->set_position({b.position.x, b.position.y, 0.0f});
      auto* r = go->AddComponent<MeshRenderer>();
      r->set_radius(kRadius);
      r->set_sharedMaterial(b.touched ? touched : liquid);
    }
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
    return true;
  }

  ScriptedInput input_;
  ManualClock* clock_ = nullptr;
  std::unique_ptr<Runtime> runtime_;
  GLRenderBackend* gl_ = nullptr;
  Camera* camera_ = nullptr;
};

void RunFrames(benchmark::State& state, bool drawsLiquid) {
  const int blobs = static_cast<int>(state.range(0));
  std::string error;
  std::unique_ptr<LiquidWorld> world = LiquidWorld::Make(blobs, error);
  if (!world) {
    state.SkipWithError(error.c_str());
    return;
  }
  world->set_drawsLiquid(drawsLiquid);
  world->Frame();  // the first frame of a changed mask sizes the draw list anew

  using Clock = std::chrono::steady_clock;
  Clock::duration drawing{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    world->Frame();
    drawing += Clock::now() - start;
  }

  const double seconds = std::chrono::duration<double>(drawing).count();
  const double frames = static_cast<double>(state.iterations());
  state.counters["ms_per_frame"] = 1000.0 * seconds / frames;
  if (drawsLiquid) state.counters["blobs_per_s"] = blobs * frames / seconds;
  state.counters["draw_calls"] = world->drawCalls();
  const double covered = world->Covered(error);
  if (covered < 0.0) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.counters["covered"] = covered;
  // A frame that lost its liquid would time as fast, and wrongly.
  const RenderSystem::FrameStats& stats = world->stats();
  if (drawsLiquid && (stats.liquidGroups != 2 || stats.liquidBlobs != blobs))
    state.SkipWithError("the liquid pass did not draw every blob in its two groups");
}

void BM_LiquidFrame(benchmark::State& state) {
  RunFrames(state, true);
}

void BM_FrameWithoutLiquid(benchmark::State& state) {
  RunFrames(state, false);
}

void Crowds(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(4000)->Arg(16000)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LiquidFrame)->Apply(Crowds);
BENCHMARK(BM_FrameWithoutLiquid)->Apply(Crowds);

// Keeps each run's median frame (or its only measurement, without repetitions) while
// printing as usual.
class ShareReporter : public benchmark::ConsoleReporter {
 public:
  // A reporter made here does not see --benchmark_color; colour codes would garble a log.
  ShareReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (median || single)
        frames_[{run.run_name.function_name, std::stoi(run.run_name.args)}] =
            run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintShares() const {
    for (const auto& [key, liquid] : frames_) {
      const auto& [name, blobs] = key;
      if (name != "BM_LiquidFrame") continue;
      const auto without = frames_.find({"BM_FrameWithoutLiquid", blobs});
      if (without == frames_.end()) continue;
      const double share = liquid - without->second;
      std::printf(
          "%6d blobs: frame %.2f ms, without liquid %.2f ms, liquid %.2f ms "
          "(%.0f blobs per ms of liquid)\n",
          blobs, liquid, without->second, share, share > 0.0 ? blobs / share : 0.0);
    }
  }

 private:
  std::map<std::pair<std::string, int>, double> frames_;  // by name and number of blobs
};

}  // namespace

int main(int argc, char** argv) {
  Log::SetConsoleLevel(LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ShareReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintShares();
  g_window.reset();
  return 0;
}
