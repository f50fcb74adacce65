/*
 * Resolves one layout size of an object from the ILayoutElement components on it. The per-axis
 * getters choose which property to read and hand it to GetLayoutProperty, which walks the
 * components once and keeps a running winner; the preferred size makes that walk twice and takes
 * the larger result. Nothing is cached here, so a call sees what the elements report at that
 * moment.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float LayoutUtility::GetLayoutProperty(const RectTransform& rect,
                                       const std::function<float(const ILayoutElement&)>& property,
                                       float defaultValue, const ILayoutElement** source) {
  if (source) *source = nullptr;
  float value = defaultValue;
  // The lowest int lets the first usable value replace defaultValue even when it is smaller.
  int maxPriority = std::numeric_limits<int>::min();
  for (const auto& c : rect.gameObject()->components()) {
    const auto* element = dynamic_cast<const ILayoutElement*>(c.get());
    if (!element || !c->isActiveAndEnabled()) continue;
    const int priority = element->layoutPriority();
    if (priority < maxPriority) continue;
    const float prop = property(*element);
    // A negative value means "not set here".
    if (prop < 0.0f) continue;
    // The bar rises only after a usable value, so a high-priority element reporting -1 does not
    // shut out the rest: priorities 1, 1, 2 with values 30, 50, -1 give 50.
    if (priority > maxPriority) {
      value = prop;
      maxPriority = priority;
      if (source) *source = element;
    } else if (prop > value) {
      value = prop;
      if (source) *source = element;
    }
  }
  return value;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return axis == 0 ? GetLayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                   : GetLayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

// The two sizes may come from different elements: a min of 80 on one and a preferred 50 on another
// give 80.
float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  if (axis == 0)
    return std::max(GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f),
                    GetLayoutProperty(
                        rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f));
  return std::max(GetLayoutProperty(
                      rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f),
                  GetLayoutProperty(
                      rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return axis == 0 ? GetLayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                   : GetLayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

}  // namespace engine
