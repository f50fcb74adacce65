#include "game/flow/TransitionManager.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Device.h"
#include "engine/input/Screen.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenGroup.h"

namespace game {

using engine::AbstractTween;
using engine::Camera;
using engine::GameObject;
using engine::Log;
using engine::Random;
using engine::Vector3;

namespace {

// The world point in front of the main camera, just past its near plane, that shows the screen
// point (x, y). Without a camera nobody sees the curtain; the figures then stay on screen
// coordinates rather than failing.
Vector3 ScreenToWorld(float x, float y) {
  // Looked up on each call rather than stored, since a scene change can replace the main camera
  // while the manager lives on.
  Camera* camera = Camera::main();
  if (!camera) return {x, y, 0.0f};
  return camera->ScreenToWorldPoint({x, y, camera->nearClipPlane() + 0.1f});
}

}  // namespace

void TransitionManager::Reflect(engine::TypeBuilder<TransitionManager>& t) {
  t.Field("FatsoTransitors", &TransitionManager::FatsoTransitors)
      // Ten times the usual curtain; every figure is an object made before the first scene.
      .Field("NumberOfFatsoTransitors", &TransitionManager::NumberOfFatsoTransitors)
      .Range(0, 3000)
      .Field("MobileNumberOfFatsoTransitors", &TransitionManager::MobileNumberOfFatsoTransitors)
      .Range(0, 3000)
      .Field("RandomScaleRangeMax", &TransitionManager::RandomScaleRangeMax)
      .Field("defaultTransitionTime", &TransitionManager::defaultTransitionTime)
      .Field("FatsoTemplate", &TransitionManager::FatsoTemplate)
      .Field("FatsoMaterial", &TransitionManager::FatsoMaterial)
      .Field("ScenesDirectory", &TransitionManager::ScenesDirectory);
}

int TransitionManager::numberOfFatsos() const {
  return engine::Device::deviceType() == engine::DeviceType::Handheld
             ? MobileNumberOfFatsoTransitors
             : NumberOfFatsoTransitors;
}

void TransitionManager::Awake() {
  // The manager usually sits below the services root; only a root can be kept, and keeping the
  // root keeps the manager.
  engine::DontDestroyOnLoad(transform()->root()->gameObject());
  it = this;
  // Copies the per-scene setting into the static value that Transition() without arguments reads.
  DefaultTransitionTime = defaultTransitionTime;
  CreateFatsos();
}

void TransitionManager::CreateFatsos() {
  const int n = numberOfFatsos();
  Log::Info("Precreating " + std::to_string(n) + " fatsos for transitions");
  FatsoTransitors.clear();
  fatsoScales_.clear();
  if (n > 0 && !FatsoTemplate) {
    Log::Error("The TransitionManager on " + gameObject()->name() +
               " has no FatsoTemplate; its curtain has no figures");
    return;
  }
  FatsoTransitors.reserve(static_cast<std::size_t>(std::max(0, n)));
  for (int i = 0; i < n; ++i) {
    GameObject* fatso = engine::Instantiate(FatsoTemplate, transform());
    if (!fatso) break;
    fatso->set_tag("Untagged");
    fatso->set_name("TRANSITOR FATSO " + std::to_string(i));
    if (FatsoMaterial) {
      if (auto* renderer = fatso->GetComponentInChildren<engine::Renderer>(true))
        renderer->set_sharedMaterial(FatsoMaterial);
    }
    const float scale = Random::Range(3.0f, RandomScaleRangeMax);
    fatso->transform()->set_localScale({scale, scale, scale});
    fatsoScales_.push_back(scale);
    // Removed at once: the figure is ours alone, and a body left until the end of the frame
    // would still be stepped once.
    if (auto* body = fatso->GetComponent<engine::Rigidbody2D>()) engine::DestroyImmediate(body);
    if (auto* collider = fatso->GetComponent<engine::CircleCollider2D>())
      engine::DestroyImmediate(collider);
    fatso->SetActive(false);
    FatsoTransitors.emplace_back(fatso);
  }
  ParkFatsos();
}

void TransitionManager::ParkFatsos() {
  // The height is drawn from the screen's width, as the curtain always has; on a landscape
  // screen some figures wait above it, which the flight in hides.
  const int width = engine::Screen::width();
  for (const auto& fatso : FatsoTransitors) {
    if (!fatso) continue;
    const auto y = static_cast<float>(Random::Range(0, width));
    // The x of -100 lies to the left of the screen's edge, so the flight in starts from outside
    // the view.
    fatso->transform()->set_position(ScreenToWorld(-100.0f, y));
  }
}

void TransitionManager::FitFatsosToView() {
  // The curtain's count and sizes were chosen for a 16:9 view 16 units high. A larger view (a
  // portrait window, where the width is kept and the height grows) needs figures larger by the
  // root of the area ratio to cover it as densely; a smaller one keeps the figures as drawn.
  constexpr float kReferenceArea = 16.0f * (16.0f * 16.0f / 9.0f);
  float factor = 1.0f;
  if (const Camera* camera = Camera::main()) {
    const float height = 2.0f * camera->orthographicSize();
    const float area = height * height * camera->aspect();
    if (std::isfinite(area) && area > kReferenceArea) factor = std::sqrt(area / kReferenceArea);
  }
  for (std::size_t i = 0; i < FatsoTransitors.size() && i < fatsoScales_.size(); ++i) {
    if (!FatsoTransitors[i]) continue;
    const float scale = fatsoScales_[i] * factor;
    FatsoTransitors[i]->transform()->set_localScale({scale, scale, scale});
  }
}

void TransitionManager::RunHalf(float duration, bool in, std::function<void()> onComplete) {
  std::shared_ptr<engine::TweenGroup> group = engine::TweenGroup::Make();
  // One draw for the whole half: all figures leave the same way.
  const float way = Random::value();
  if (in) {
    FitFatsosToView();
    ParkFatsos();
  }
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  for (const auto& fatso : FatsoTransitors) {
    if (!fatso) continue;
    fatso->SetActive(true);
    const auto x = static_cast<float>(Random::Range(0, width));
    const auto y = static_cast<float>(Random::Range(0, height));
    const Vector3 onScreen = ScreenToWorld(x, y);
    Vector3 target = onScreen;
    if (!in) {
      target = way > 0.5f ? onScreen * -20.0f
                          : Vector3(20.0f, static_cast<float>(Random::Range(-10, 10)),
                                    fatso->transform()->position().z);
    }
    std::shared_ptr<engine::Tween> tween = engine::Tween::Make(
        fatso->transform(), Random::Range(duration / 2.0f, duration),
        engine::TweenConfig().Position(target).SetEaseType(engine::EaseType::QuartInOut));
    if (!in) {
      engine::Ref<GameObject> leaving = fatso;
      tween->onComplete.Add([leaving](AbstractTween&) {
        if (leaving) leaving->SetActive(false);
      });
    }
    group->Insert(0.0f, std::move(tween));
  }
  group->onComplete.Add([onComplete = std::move(onComplete)](AbstractTween&) { onComplete(); },
                        this);
  group->Play();
}

// The action text only completes the log line. On null the callers do nothing further, so without
// a manager no scene is loaded and onLoaded is not called.
TransitionManager* TransitionManager::Current(const char* action) {
  TransitionManager* manager = it.get().get();
  if (!manager) Log::Error(std::string("No TransitionManager to run ") + action);
  return manager;
}

void TransitionManager::TransitionToScene(const std::string& sceneToLoad) {
  TransitionToScene(sceneToLoad, std::function<void()>());
}

void TransitionManager::TransitionToScene(const std::string& sceneToLoad,
                                          std::function<void()> onLoaded) {
  TransitionToScene(sceneToLoad, std::move(onLoaded), std::string(), std::function<void()>());
}

// The duration is ignored: scene transitions take kSceneHalfSeconds for each half.
void TransitionManager::TransitionToScene(const std::string& sceneToLoad, float) {
  TransitionToScene(sceneToLoad, std::function<void()>());
}

void TransitionManager::TransitionToScene(const std::string& sceneToLoad, float,
                                          std::function<void()> onLoaded) {
  TransitionToScene(sceneToLoad, std::move(onLoaded));
}

void TransitionManager::TransitionToScene(const std::string& sceneToLoad,
                                          std::function<void()> onLoaded,
                                          const std::string& fallbackScene,
                                          std::function<void()> onFallbackLoaded) {
  if (TransitionManager* manager = Current("a transition to the scene"))
    manager->RunSceneTransition(sceneToLoad, std::move(onLoaded), fallbackScene,
                                std::move(onFallbackLoaded));
}

void TransitionManager::Transition() {
  // The time is that of one half, so the full curtain takes up to twice as long.
  Transition(DefaultTransitionTime);
}

void TransitionManager::Transition(float duration) {
  if (TransitionManager* manager = Current("a curtain")) manager->RunTransition(duration);
}

bool TransitionManager::IsTransitionRunning() {
  const TransitionManager* manager = it.get().get();
  return manager != nullptr && manager->running_;
}

bool TransitionManager::Begin(const std::string& what) {
  if (running_) {
    Log::Info("A curtain is running; " + what + " is not started");
    return false;
  }
  running_ = true;
  OnTransitionStart->Invoke();
  return true;
}

void TransitionManager::Finish() {
  // Cleared first, so that a listener of the finish may start the next curtain.
  running_ = false;
  OnTransitionFinish->Invoke();
}

void TransitionManager::RunSceneTransition(std::string sceneToLoad, std::function<void()> onLoaded,
                                           std::string fallbackScene,
                                           std::function<void()> onFallbackLoaded) {
  if (!Begin("the transition to the scene \"" + sceneToLoad + "\"")) return;
  // The scene's file is read while the curtain closes, not in the frame that loads it.
  engine::SceneManager::Preload(sceneToLoad);
  RunHalf(
      kSceneHalfSeconds, true,
      [this, sceneToLoad = std::move(sceneToLoad), onLoaded = std::move(onLoaded),
       fallbackScene = std::move(fallbackScene), onFallbackLoaded = std::move(onFallbackLoaded)] {
        OnTransitionMiddle->Invoke();
        StartRoutine(
            LoadSceneBehindCurtain(sceneToLoad, onLoaded, fallbackScene, onFallbackLoaded));
      });
}

void TransitionManager::RunTransition(float duration) {
  if (!Begin("a curtain without a scene change")) return;
  RunHalf(duration, true, [this, duration] {
    OnTransitionMiddle->Invoke();
    RunHalf(duration, false, [this] { Finish(); });
  });
}

engine::Routine TransitionManager::LoadSceneBehindCurtain(std::string sceneToLoad,
                                                          std::function<void()> onLoaded,
                                                          std::string fallbackScene,
                                                          std::function<void()> onFallbackLoaded) {
  Camera* oldCamera = Camera::main();
  const bool hadCamera = oldCamera != nullptr;
  const Vector3 oldCameraPosition = hadCamera ? oldCamera->transform()->position() : Vector3();

  std::shared_ptr<engine::AsyncOperation> load =
      engine::SceneManager::LoadSceneAsync(sceneToLoad, engine::LoadSceneMode::Single);
  co_await load;
  if (load->failed() && !fallbackScene.empty() && fallbackScene != sceneToLoad) {
    // Still covered: the fallback comes up behind the same curtain.
    Log::Error("Unable to load the scene \"" + sceneToLoad + "\": " + load->error());
    Log::Error("Loading the scene \"" + fallbackScene + "\" instead");
    sceneToLoad = std::move(fallbackScene);
    onLoaded = std::move(onFallbackLoaded);
    load = engine::SceneManager::LoadSceneAsync(sceneToLoad, engine::LoadSceneMode::Single);
    co_await load;
  }
  if (load->failed()) {
    // The old scene is still there: uncover it rather than leave the player behind a curtain.
    Log::Error("Unable to load the scene \"" + sceneToLoad + "\": " + load->error());
    RunHalf(kSceneHalfSeconds, false, [this] { Finish(); });
    co_return;
  }

  std::vector<engine::Scene> others;
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
    engine::Scene scene = engine::SceneManager::GetSceneAt(i);
    if (scene.name() != sceneToLoad) others.push_back(scene);
  }
  std::shared_ptr<engine::AsyncOperation> lastUnload;
  for (const engine::Scene& scene : others)
    lastUnload = engine::SceneManager::UnloadSceneAsync(scene);
  if (lastUnload) co_await lastUnload;

  if (Camera* camera = Camera::main(); camera && hadCamera) {
    engine::Transform* cameraTransform = camera->transform();
    const Vector3 newPosition = cameraTransform->position();
    cameraTransform->set_position(oldCameraPosition);
    engine::Tween::To(
        cameraTransform, kCameraGlideSeconds,
        engine::TweenConfig().Position(newPosition).SetEaseType(engine::EaseType::Linear));
  }
  co_await engine::WaitSeconds(kAfterGlideStartSeconds);

  if (onLoaded) onLoaded();
  RunHalf(kSceneHalfSeconds, false, [this, sceneToLoad] {
    Finish();
    Log::Info("Loaded new scene: " + sceneToLoad);
  });
}

}  // namespace game
