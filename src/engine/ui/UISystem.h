#pragma once
// The engine system of the UI toolkit. One per Runtime, made when the first Canvas (or
// EventSystem) is enabled, or by Get().
//
// Each frame:
//   BeginFrame (after the InputSystem has sampled, before Start and Update): runs the event
//     processor, so that clicks, selection and their listeners happen before game code reads
//     the pointer in Update.
//   Draw (after LateUpdate, before the RenderSystem draws): the UI pass, UpdateCanvases().
//
// Main thread only.

#include <functional>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class Canvas;

class UISystem final : public System {
 public:
  UISystem();
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  // The current Runtime's system, or null (also without a Runtime); never makes one.
  static UISystem* Find();
  // The current Runtime's system, made on first use. Needs a Runtime.
  static UISystem& Get();

  // After input sampling (InputSystem::kOrder -1000) and before drawing (RenderSystem::kOrder
  // 1000); one order serves both phases.
  static constexpr int kOrder = 900;
  int order() const override { return kOrder; }
  void BeginFrame() override;
  void Draw() override;

  // What BeginFrame runs: the EventSystem's pointer and key processing. The EventSystem sets it
  // when it is enabled and sets an empty function when it is disabled or destroyed; the
  // callable must not outlive what it captures. One processor at a time: setting one replaces
  // the last. An exception it throws is logged and the frame goes on.
  void SetEventProcessor(std::function<void()> processor);
  bool hasEventProcessor() const { return static_cast<bool>(eventProcessor_); }

  // The UI pass: for every enabled root canvas, in the order they were enabled, its
  // CanvasScaler and its root rectangle (screen size, camera); then the layout pass of each root
  // canvas's tree; then every active RectTransform below them is placed against its parent
  // (adopting Transform moves). Cost in proportion to the number of active UI elements.
  void UpdateCanvases();

  // Enabled canvases on active objects, root and nested, in the order they were enabled.
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  // Engine-internal: kept by Canvas's OnEnable and OnDisable.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

 private:
  std::vector<Canvas*> canvases_;
  std::function<void()> eventProcessor_;
  bool updating_ = false;
};

}  // namespace engine
