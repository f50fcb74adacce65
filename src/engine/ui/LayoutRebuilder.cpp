#include "engine/ui/LayoutRebuilder.h"

#include <exception>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// A layout callback of game code that throws loses its own step only, as a throwing hook does.
template <class F>
void Guarded(Component& c, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{} in the layout of '{}'", e.what(), c.name()), &c);
  }
}

bool Skipped(const GameObject& go) {
  return !go.activeSelf() || go.destroyRequested();
}

// Bottom-up: the children's sizes are what a parent's sizes are made of. Objects without a
// RectTransform are walked through, so that a plain grouping object does not hide its UI.
void Calculate(GameObject& go, bool horizontal) {
  for (std::size_t i = 0; i < go.children().size(); ++i) {
    GameObject& child = *go.children()[i];
    if (!Skipped(child)) Calculate(child, horizontal);
  }
  if (!go.GetComponent<RectTransform>()) return;
  std::vector<std::pair<Component*, ILayoutElement*>> elements;
  for (const auto& c : go.components())
    if (auto* e = dynamic_cast<ILayoutElement*>(c.get()); e && c->enabled())
      elements.emplace_back(c.get(), e);
  for (auto [c, e] : elements) {
    Guarded(*c, [&, e = e] {
      if (horizontal)
        e->CalculateLayoutInputHorizontal();
      else
        e->CalculateLayoutInputVertical();
    });
  }
}

// Top-down: a group places its children in its own final size, which its self controllers
// (a ContentSizeFitter) set first.
void Control(GameObject& go, bool horizontal) {
  if (go.GetComponent<RectTransform>()) {
    std::vector<std::pair<Component*, ILayoutController*>> self, others;
    for (const auto& c : go.components()) {
      auto* controller = dynamic_cast<ILayoutController*>(c.get());
      if (!controller || !c->enabled()) continue;
      (dynamic_cast<ILayoutSelfController*>(controller) ? self : others)
          .emplace_back(c.get(), controller);
    }
    for (const auto* list : {&self, &others})
      for (auto [c, controller] : *list)
        Guarded(*c, [&, controller = controller] {
          if (horizontal)
            controller->SetLayoutHorizontal();
          else
            controller->SetLayoutVertical();
        });
  }
  for (std::size_t i = 0; i < go.children().size(); ++i) {
    GameObject& child = *go.children()[i];
    if (!Skipped(child)) Control(child, horizontal);
  }
}

}  // namespace

void LayoutRebuilder::Rebuild(RectTransform& layoutRoot) {
  GameObject& root = *layoutRoot.gameObject();
  if (!root.activeInHierarchy()) return;
  Calculate(root, true);
  Control(root, true);
  Calculate(root, false);
  Control(root, false);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& layoutRoot) {
  Rebuild(layoutRoot);
  layoutRoot.ForceUpdateRectTransforms();
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& /*rect*/) {}

}  // namespace engine
