#pragma once
// The layout sizes of a rectangle as layout groups and ContentSizeFitter read them: for each
// size, the value of the enabled ILayoutElement components on the object with the highest
// layoutPriority (among equal priorities the largest value), skipping values below 0; 0 when
// none reports one. The preferred size is at least the min size. The values are those of the
// last Calculate call of the layout pass (see LayoutInterfaces.h).
//
// Axis: 0 horizontal (widths), 1 vertical (heights).

#include <functional>

namespace engine {

class ILayoutElement;
class RectTransform;

class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);

  static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
  static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
  static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
  static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
  static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
  static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }

  // The rule above for any one property; `source` (when given) receives the element whose
  // value won, or null.
  static float GetLayoutProperty(const RectTransform& rect,
                                 const std::function<float(const ILayoutElement&)>& property,
                                 float defaultValue, const ILayoutElement** source = nullptr);
};

}  // namespace engine
