#pragma once
// Sizes its own object's rectangle to the layout size of what is on it (a layout group's
// children, a text's lines), per axis, keeping the anchors: the content of a scroll view grows
// with its items. It runs in the layout pass before the layout groups on its object, so the
// group places the children in the fitted size. Fitting along an axis with stretched anchors
// works but fights the parent; the reference engine warns about it, this one allows it.

#include "engine/core/EnumInfo.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class ContentSizeFitter final : public UIBehaviour, public ILayoutSelfController {
  BM_COMPONENT(ContentSizeFitter, UIBehaviour)

 public:
  // Values as in the reference engine.
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  FitMode horizontalFit() const { return horizontalFit_; }
  void set_horizontalFit(FitMode fit) { horizontalFit_ = fit; }
  FitMode verticalFit() const { return verticalFit_; }
  void set_verticalFit(FitMode fit) { verticalFit_ = fit; }

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  void FitAlongAxis(int axis);

  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
};

BM_ENUM(ContentSizeFitter::FitMode, Unconstrained, MinSize, PreferredSize)

}  // namespace engine
