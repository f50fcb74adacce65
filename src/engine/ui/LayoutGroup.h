#pragma once
// Layout groups place the children of their object, as the reference engine's do.
//
// The children laid out are the direct children in sibling order that are active, not marked
// for destruction (Destroy was called, also with a delay; they stay in the tree until then),
// have a RectTransform and are not ignored by an enabled ILayoutIgnorer
// (LayoutElement::ignoreLayout). A group sets each child's anchors to its parent's upper-left
// corner and its anchoredPosition (and, along an axis it controls, its sizeDelta); it leaves the
// child's pivot, rotation and scale alone.
//
// HorizontalLayoutGroup puts the children side by side from the left (VerticalLayoutGroup:
// stacked from the top), `spacing` apart, inside `padding`. Along that axis each child gets
// its min size, grown towards its preferred size as far as the group's width allows, and then
// a share of what is left in proportion to its flexible size; when no child is flexible the
// row as a whole is placed by childAlignment. Across, each child fills the inner height up to
// its preferred size (all of it when flexible) and is placed by childAlignment.
// childControlWidth/Height: the group sets the child's size from its layout sizes
// (LayoutUtility); otherwise the child keeps its sizeDelta, which then counts as its min and
// preferred size. childForceExpandWidth/Height make every child at least 1 flexible.
// childScaleWidth/Height count the child's localScale in its size. reverseArrangement lays
// the children out from the last.
//
// A group is also an ILayoutElement: its min, preferred and flexible sizes are its children's
// together with padding and spacing, so groups nest and a ContentSizeFitter can size a group's
// object to its content.

#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
  BM_COMPONENT(LayoutGroup, UIBehaviour)

 public:
  const RectOffset& padding() const { return padding_; }
  void set_padding(const RectOffset& padding) { padding_ = padding; }
  // Where the children sit when they take less room than the group has. Default UpperLeft.
  TextAnchor childAlignment() const { return childAlignment_; }
  void set_childAlignment(TextAnchor alignment) { childAlignment_ = alignment; }

  // Gathers the children to lay out (see above); derived groups call it first.
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override {}
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}

  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }
  int layoutPriority() const override { return 0; }

  // The children gathered by the last CalculateLayoutInputHorizontal.
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

 protected:
  // 0 left/top .. 1 right/bottom along the axis (0 horizontal, 1 vertical).
  float GetAlignmentOnAxis(int axis) const;
  // Where content of that size (without padding) starts along the axis, by childAlignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Anchors the child to the group's upper-left corner and puts its edge `pos` from the
  // group's left/top edge; the size used for placing is sizeDelta times scaleFactor.
  static void SetChildAlongAxisWithScale(RectTransform& child, int axis, float pos,
                                         float scaleFactor);
  // The same, setting the child's size along the axis first.
  static void SetChildAlongAxisWithScale(RectTransform& child, int axis, float pos, float size,
                                         float scaleFactor);

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> rectChildren_;
  float totalMin_[2] = {0.0f, 0.0f};
  float totalPreferred_[2] = {0.0f, 0.0f};
  float totalFlexible_[2] = {0.0f, 0.0f};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  BM_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)

 public:
  // Between neighbouring children, in the group's units. Default 0.
  float spacing() const { return spacing_; }
  void set_spacing(float spacing) { spacing_ = spacing; }
  // Default true.
  bool childForceExpandWidth() const { return childForceExpandWidth_; }
  void set_childForceExpandWidth(bool expand) { childForceExpandWidth_ = expand; }
  bool childForceExpandHeight() const { return childForceExpandHeight_; }
  void set_childForceExpandHeight(bool expand) { childForceExpandHeight_ = expand; }
  // Default true.
  bool childControlWidth() const { return childControlWidth_; }
  void set_childControlWidth(bool control) { childControlWidth_ = control; }
  bool childControlHeight() const { return childControlHeight_; }
  void set_childControlHeight(bool control) { childControlHeight_ = control; }
  // Default false.
  bool childScaleWidth() const { return childScaleWidth_; }
  void set_childScaleWidth(bool scale) { childScaleWidth_ = scale; }
  bool childScaleHeight() const { return childScaleHeight_; }
  void set_childScaleHeight(bool scale) { childScaleHeight_ = scale; }
  // Default false.
  bool reverseArrangement() const { return reverseArrangement_; }
  void set_reverseArrangement(bool reverse) { reverseArrangement_ = reverse; }

 protected:
  // Totals along the axis; isVertical says which axis the children are lined up on.
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool childForceExpand,
                     float& min, float& preferred, float& flexible) const;

  float spacing_ = 0.0f;
  bool childForceExpandWidth_ = true;
  bool childForceExpandHeight_ = true;
  bool childControlWidth_ = true;
  bool childControlHeight_ = true;
  bool childScaleWidth_ = false;
  bool childScaleHeight_ = false;
  bool reverseArrangement_ = false;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  BM_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  BM_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

}  // namespace engine
