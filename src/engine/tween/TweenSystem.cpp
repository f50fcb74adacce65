/*
 * Holds played tweens by shared pointer and steps the running ones on each Update, in the order
 * they were added. Finished tweens stay listed until the sweep that ends Update, so count()
 * filters them out. The sweep and the destructor both reset driver_ when the system lets a tween
 * go.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/AbstractTween.h"

namespace engine {

TweenSystem::~TweenSystem() {
  for (const auto& tween : tweens_) {
    tween->Stop();
    tween->driver_ = AbstractTween::Driver::None;
  }
}

TweenSystem& TweenSystem::Get() {
  return Runtime::current().GetSystem<TweenSystem>();
}

TweenSystem* TweenSystem::Find() {
  Runtime* runtime = Runtime::instance();
  return runtime ? runtime->FindSystem<TweenSystem>() : nullptr;
}

void TweenSystem::Add(std::shared_ptr<AbstractTween> tween) {
  tween->driver_ = AbstractTween::Driver::System;
  tweens_.push_back(std::move(tween));
}

std::size_t TweenSystem::count() const {
  return static_cast<std::size_t>(std::count_if(
      tweens_.begin(), tweens_.end(), [](const auto& tween) { return !tween->isFinished(); }));
}

void TweenSystem::Update() {
  const long long frame = Time::frameCount();
  // By index: handlers play new tweens, which join this pass.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    // The copied pointer keeps the tween alive and valid while a handler's Add may reallocate the
    // list.
    const std::shared_ptr<AbstractTween> tween = tweens_[i];
    if (!tween->isRunning()) continue;
    // A tween whose playFrame_ is this frame ticks with 0, so time starts to pass for it on a
    // later frame.
    const double dt = tween->playFrame_ == frame ? 0.0
                      : tween->useUnscaledTime() ? Time::unscaledDeltaTime()
                                                 : Time::deltaTime();
    try {
      tween->Tick(dt);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("{} in a tween callback; the tween stops", e.what()));
      tween->Stop();
    } catch (...) {
      Log::Error("Unknown exception in a tween callback; the tween stops");
      tween->Stop();
    }
  }
  std::erase_if(tweens_, [](const auto& tween) {
    if (!tween->isFinished()) return false;
    tween->driver_ = AbstractTween::Driver::None;
    return true;
  });
}

}  // namespace engine
