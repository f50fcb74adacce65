#pragma once
// A layout element whose sizes come from its children: a speech bubble that is as large as
// what it holds, optionally with one side following the other through AspectRatio.
//
// The layout pass calls CalculateLayoutInputHorizontal once per pass, children first; it works
// out all four sizes there, so that a parent group reads finished heights as well. The
// children's current rectangles count, whatever their active state. Main thread only.

#include "engine/core/Object.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "game/ui/AspectMode.h"

namespace game {

class BubbleChildLayout : public engine::UIBehaviour, public engine::ILayoutElement {
  BM_COMPONENT(BubbleChildLayout, engine::UIBehaviour)

 public:
  // The values reported to the layout system.
  float _minHeight = 0.0f;
  float _minWidth = 0.0f;
  float _preferredHeight = 0.0f;
  float _preferredWidth = 0.0f;
  AspectMode AspectType = AspectMode::None;
  // Factor from the driving size to the driven one.
  float AspectRatio = 1.0f;
  // Also report the driving size itself.
  bool SetBoth = false;
  // The element's own rectangle, looked up on first use.
  engine::Ref<engine::RectTransform> m_Rect;

  engine::RectTransform& rectTransform();

  void CalculateLayoutInputHorizontal() override;
  // The horizontal pass has set the heights already.
  void CalculateLayoutInputVertical() override {}

  float minWidth() const override { return _minWidth; }
  float preferredWidth() const override { return _preferredWidth; }
  float flexibleWidth() const override { return 0.0f; }
  float minHeight() const override { return _minHeight; }
  float preferredHeight() const override { return _preferredHeight; }
  float flexibleHeight() const override { return 0.0f; }
  int layoutPriority() const override { return 1; }
};

}  // namespace game
