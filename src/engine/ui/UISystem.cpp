#include "engine/ui/UISystem.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

UISystem* UISystem::Find() {
  Runtime* runtime = Runtime::instance();
  return runtime ? runtime->FindSystem<UISystem>() : nullptr;
}

UISystem& UISystem::Get() {
  // Canvases are renderers: the drawing system comes with this one, so that the first UI pass
  // and the first canvas find it in place.
  RenderSystem::Get();
  return Runtime::current().GetSystem<UISystem>();
}

void UISystem::BeginFrame() {
  if (!eventProcessor_) return;
  // A copy: the processor may replace itself (an EventSystem disabled by a click).
  const std::function<void()> processor = eventProcessor_;
  try {
    processor();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{} while processing UI events", e.what()));
  }
}

void UISystem::Draw() {
  UpdateCanvases();
}

void UISystem::SetEventProcessor(std::function<void()> processor) {
  eventProcessor_ = std::move(processor);
}

void UISystem::UpdateCanvases() {
  // A layout callback asking for the canvases again would lay out a half-done pass.
  if (updating_) return;
  updating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{updating_};

  std::vector<Ref<Canvas>> roots;
  for (Canvas* c : canvases_)
    if (c->isRootCanvas()) roots.emplace_back(c);

  for (const Ref<Canvas>& ref : roots) {
    Canvas* canvas = ref.get();
    if (!canvas) continue;
    if (auto* scaler = canvas->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
      scaler->Handle();
    canvas->UpdateRootRect();
  }
  for (const Ref<Canvas>& ref : roots)
    if (Canvas* canvas = ref.get()) LayoutRebuilder::Rebuild(canvas->rectTransform());
  for (const Ref<Canvas>& ref : roots)
    if (Canvas* canvas = ref.get()) canvas->rectTransform().ForceUpdateRectTransforms();
}

void UISystem::AddCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
    canvases_.push_back(&canvas);
}

void UISystem::RemoveCanvas(Canvas& canvas) {
  std::erase(canvases_, &canvas);
}

}  // namespace engine
