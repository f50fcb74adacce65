#pragma once
// The engine system that moves tweens. One per Runtime, made by the first Play (or by Get()), and
// destroyed with the runtime: the tweens it still holds are stopped then, so a pointer kept past
// the run reads as stopped and a new run starts with none.
//
// It ticks once a frame right after every component's Update, as a component's own Update would
// move its object: routines resumed after Update and every LateUpdate (a camera that follows a
// tweened object) see this frame's positions. Each tween advances by Time::deltaTime(), or Time::unscaledDeltaTime() when it
// asks for real time. Tweens played during a handler of this tick are ticked in the same pass.
//
// Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class AbstractTween;

class TweenSystem final : public System {
 public:
  TweenSystem() = default;
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The current runtime's system, made on first use. Needs a live Runtime.
  static TweenSystem& Get();
  // The system if the current runtime has one (and there is a runtime); never makes one.
  static TweenSystem* Find();

  static constexpr int kOrder = 800;
  int order() const override { return kOrder; }
  void Update() override;

  // For AbstractTween::Play: from now on the system keeps the tween alive and moves it.
  void Add(std::shared_ptr<AbstractTween> tween);
  // Tweens that have been played and have not finished (groups count once, not their members).
  std::size_t count() const;

 private:
  std::vector<std::shared_ptr<AbstractTween>> tweens_;
};

}  // namespace engine
