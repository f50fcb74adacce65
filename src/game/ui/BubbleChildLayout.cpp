/*
 * Derives layout sizes from the current rectangles of the direct children. One pass gathers the
 * smallest and the summed size on both axes, and AspectType then decides which of these reach the
 * four stored values that the getters report. The vertical pass adds nothing, so the horizontal
 * one has to run before any getter is read.
 */
#include "game/ui/BubbleChildLayout.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void BubbleChildLayout::Reflect(engine::TypeBuilder<BubbleChildLayout>& t) {
  t.Field("_minHeight", &BubbleChildLayout::_minHeight)
      .Field("_minWidth", &BubbleChildLayout::_minWidth)
      .Field("_preferredHeight", &BubbleChildLayout::_preferredHeight)
      .Field("_preferredWidth", &BubbleChildLayout::_preferredWidth)
      .Field("AspectType", &BubbleChildLayout::AspectType)
      .Field("AspectRatio", &BubbleChildLayout::AspectRatio)
      .Field("SetBoth", &BubbleChildLayout::SetBoth)
      .Field("m_Rect", &BubbleChildLayout::m_Rect);
}

engine::RectTransform& BubbleChildLayout::rectTransform() {
  // The qualified name reaches the base class's lookup; a plain call would find this method again
  // and never return.
  if (!m_Rect) m_Rect = &UIBehaviour::rectTransform();
  return *m_Rect;
}

void BubbleChildLayout::CalculateLayoutInputHorizontal() {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  float sumW = 0.0f;
  float sumH = 0.0f;
  float minW = kInfinity;
  float minH = kInfinity;
  bool anyChild = false;
  for (const auto& child : rectTransform().gameObject()->children()) {
    const engine::RectTransform* rect = child->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const engine::Rect r = rect->rect();
    sumW += r.width;
    sumH += r.height;
    minW = std::min(minW, r.width);
    minH = std::min(minH, r.height);
    anyChild = true;
  }
  // An empty bubble needs no room; an infinite minimum would push every sibling of the
  // enclosing layout group out of sight.
  if (!anyChild) minW = minH = 0.0f;

  switch (AspectType) {
    case AspectMode::None:
      _minWidth = minW;
      _minHeight = minH;
      _preferredWidth = sumW;
      _preferredHeight = sumH;
      break;
    // Children 2 and 3 wide with an AspectRatio of 0.5 give a minimum height of 1 and a preferred
    // height of 2.5. Without SetBoth the widths keep whatever they held before.
    case AspectMode::WidthControlsHeight:
      _minHeight = minW * AspectRatio;
      _preferredHeight = sumW * AspectRatio;
      if (SetBoth) {
        _minWidth = minW;
        _preferredWidth = sumW;
      }
      break;
    case AspectMode::HeightControlsWidth:
      // The ratio multiplies here too, so it is width per height in this mode and height per width
      // in the one above.
      _minWidth = minH * AspectRatio;
      _preferredWidth = sumH * AspectRatio;
      if (SetBoth) {
        _minHeight = minH;
        _preferredHeight = sumH;
      }
      break;
    default:
      engine::Log::Error("No AspectMode selected, this should never happen", this);
      break;
  }
}

}  // namespace game
