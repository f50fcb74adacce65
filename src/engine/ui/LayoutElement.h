#pragma once
// Overrides the layout sizes of its object: any of the six sizes set to 0 or more replaces the
// value of the object's other layout elements (graphics, layout groups) of lower priority; a
// value below 0 (the default, -1) leaves that size to them. With ignoreLayout the object is left
// out of its parent's layout group altogether and keeps the rectangle it has.

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutElement final : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
  BM_COMPONENT(LayoutElement, UIBehaviour)

 public:
  bool ignoreLayout() const override { return ignoreLayout_; }
  void set_ignoreLayout(bool ignore) { ignoreLayout_ = ignore; }

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}

  float minWidth() const override { return minWidth_; }
  void set_minWidth(float value) { minWidth_ = value; }
  float minHeight() const override { return minHeight_; }
  void set_minHeight(float value) { minHeight_ = value; }
  float preferredWidth() const override { return preferredWidth_; }
  void set_preferredWidth(float value) { preferredWidth_ = value; }
  float preferredHeight() const override { return preferredHeight_; }
  void set_preferredHeight(float value) { preferredHeight_ = value; }
  float flexibleWidth() const override { return flexibleWidth_; }
  void set_flexibleWidth(float value) { flexibleWidth_ = value; }
  float flexibleHeight() const override { return flexibleHeight_; }
  void set_flexibleHeight(float value) { flexibleHeight_ = value; }
  // Default 1, above the graphics' and groups' 0.
  int layoutPriority() const override { return layoutPriority_; }
  void set_layoutPriority(int priority) { layoutPriority_ = priority; }

 private:
  bool ignoreLayout_ = false;
  float minWidth_ = -1.0f;
  float minHeight_ = -1.0f;
  float preferredWidth_ = -1.0f;
  float preferredHeight_ = -1.0f;
  float flexibleWidth_ = -1.0f;
  float flexibleHeight_ = -1.0f;
  int layoutPriority_ = 1;
};

}  // namespace engine
