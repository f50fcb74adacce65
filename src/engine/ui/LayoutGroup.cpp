/*
 * Works out how much room a group needs and then places its children in it. The horizontal
 * calculation gathers the children once, and the later steps of the pass reuse that list.
 * CalcAlongAxis turns the children's sizes into min, preferred and flexible totals for an axis;
 * SetChildrenAlongAxis compares those totals with the rectangle's real size and writes the
 * children's rects. The totals of an axis must therefore be calculated before that axis is set.
 * The horizontal and vertical groups differ only in the isVertical flag they pass.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Tests every component, since any of them may implement ILayoutIgnorer; a disabled one does not
// count, and one enabled ignorer that says yes is enough.
bool Ignored(const GameObject& go) {
  for (const auto& c : go.components())
    if (auto* ignorer = dynamic_cast<const ILayoutIgnorer*>(c.get()))
      if (c->enabled() && ignorer->ignoreLayout()) return true;
  return false;
}

float Padding(const RectOffset& padding, int axis) {
  return static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
}

}  // namespace

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
  t.Property("padding", &LayoutGroup::padding, &LayoutGroup::set_padding)
      .Property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::set_childAlignment);
}

// Rebuilds the list from scratch, in sibling order. The pointers are not owned and are refreshed
// only here, so a child added later is not placed until the next horizontal calculation.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  for (const auto& child : gameObject()->children()) {
    // A child being destroyed stays in the tree until the frame ends; laying it out would show
    // old and new items side by side for that frame.
    if (!child->activeInHierarchy() || child->destroyRequested()) continue;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt || Ignored(*child)) continue;
    rectChildren_.push_back(rt);
  }
}

// Reads the anchor as a cell of a 3 by 3 grid numbered row by row: value 5 is column 2 and row 1,
// which gives 1.0 horizontally and 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment_);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Shares the unused room out by the alignment. With a width of 200, left padding 10, total padding
// 20, content 100 and centre alignment, the surplus is 80 and the start 10 + 40 = 50. Content
// larger than the group makes the surplus negative, so centred content starts before the padding
// edge.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float requiredSpace = requiredSpaceWithoutPadding + Padding(padding_, axis);
  const float availableSpace = rectTransform().rect().size()[axis];
  const float surplusSpace = availableSpace - requiredSpace;
  const float start = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
  return start + surplusSpace * GetAlignmentOnAxis(axis);
}

// Index 0 feeds the width getters and index 1 the height getters, which is how a parent group sees
// this one.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

// Changes the position on one axis only, though the anchors are set for both. The pivot turns an
// edge into an anchored position: pos 10, size 40, pivot 0.5 and scale 1 give 30 along x and -30
// along y.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform& child, int axis, float pos,
                                             float scaleFactor) {
  child.set_anchorMin(Vector2::up);
  child.set_anchorMax(Vector2::up);
  Vector2 position = child.anchoredPosition();
  const float size = child.sizeDelta()[axis];
  const float pivot = child.pivot()[axis];
  // Down from the top edge along y: the anchors sit at the group's upper-left corner.
  position[axis] =
      axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1.0f - pivot) * scaleFactor;
  child.set_anchoredPosition(position);
}

// The size is stored unscaled; scaleFactor only affects how far the pivot lies from the edge.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform& child, int axis, float pos, float size,
                                             float scaleFactor) {
  child.set_anchorMin(Vector2::up);
  child.set_anchorMax(Vector2::up);
  Vector2 sizeDelta = child.sizeDelta();
  sizeDelta[axis] = size;
  child.set_sizeDelta(sizeDelta);
  Vector2 position = child.anchoredPosition();
  const float pivot = child.pivot()[axis];
  position[axis] =
      axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1.0f - pivot) * scaleFactor;
  child.set_anchoredPosition(position);
}

// --- HorizontalOrVerticalLayoutGroup ----------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
  using G = HorizontalOrVerticalLayoutGroup;
  t.Property("spacing", &G::spacing, &G::set_spacing)
      .Property("childForceExpandWidth", &G::childForceExpandWidth, &G::set_childForceExpandWidth)
      .Property("childForceExpandHeight", &G::childForceExpandHeight,
                &G::set_childForceExpandHeight)
      .Property("childControlWidth", &G::childControlWidth, &G::set_childControlWidth)
      .Property("childControlHeight", &G::childControlHeight, &G::set_childControlHeight)
      .Property("childScaleWidth", &G::childScaleWidth, &G::set_childScaleWidth)
      .Property("childScaleHeight", &G::childScaleHeight, &G::set_childScaleHeight)
      .Property("reverseArrangement", &G::reverseArrangement, &G::set_reverseArrangement);
}

// Returns unscaled sizes; callers apply the child's scale. Forced expansion comes last, so it also
// reaches children whose size is not controlled: a flexible size of 0 becomes 1, while 3 stays 3.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis,
                                                    bool controlSize, bool childForceExpand,
                                                    float& min, float& preferred,
                                                    float& flexible) const {
  if (!controlSize) {
    min = child.sizeDelta()[axis];
    preferred = min;
    flexible = 0.0f;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (childForceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = Padding(padding(), axis);
  const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
  const bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
  const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;

  // Starting from the padding means an empty group still reports its padding as min and preferred
  // size.
  float totalMin = combinedPadding;
  float totalPreferred = combinedPadding;
  float totalFlexible = 0.0f;
  // Across the line the largest child decides; along it the children add up.
  const bool alongOtherAxis = isVertical != (axis == 1);
  for (RectTransform* child : rectChildren()) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (useScale) {
      const float scale = child->transform()->localScale()[axis];
      min *= scale;
      preferred *= scale;
      flexible *= scale;
    }
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // The loop added spacing after every child, so the last one is taken off: three children of 50
  // with spacing 10 and padding 20 give 20 + 180 - 10 = 190. Without children there is none to
  // remove.
  if (!alongOtherAxis && !rectChildren().empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  // Keeps preferred from falling below min, which the interpolation in SetChildrenAlongAxis relies
  // on.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Needs the child list and, along the line, the totals that CalcAlongAxis stored for this axis;
// the group's own size is read fresh, as its parent may just have set it.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const float size = rectTransform().rect().size()[axis];
  const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
  const bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
  const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
  const float alignment = GetAlignmentOnAxis(axis);
  const std::vector<RectTransform*>& children = rectChildren();
  const int count = static_cast<int>(children.size());

  // Reversal only changes the visiting order. That matters along the line, where the position
  // accumulates, but not across it, where each child is placed on its own.
  auto each = [&](auto&& visit) {
    if (reverseArrangement_)
      for (int i = count - 1; i >= 0; --i) visit(*children[i]);
    else
      for (int i = 0; i < count; ++i) visit(*children[i]);
  };

  const bool alongOtherAxis = isVertical != (axis == 1);
  if (alongOtherAxis) {
    const float innerSize = size - Padding(padding(), axis);
    each([&](RectTransform& child) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      const float scale = useScale ? child.transform()->localScale()[axis] : 1.0f;
      // With size 100, padding 20, min 30 and preferred 50, a child gets 50, or the full inner 80
      // when flexible. A min of 90 wins over the inner size for a flexible child, which then
      // overlaps the padding.
      const float required = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
      const float start = GetStartOffset(axis, required * scale);
      if (controlSize) {
        SetChildAlongAxisWithScale(child, axis, start, required, scale);
      } else {
        // An uncontrolled child keeps its size and is aligned inside the room reserved for it: 30
        // wide in a cell of 80, centred, it moves in by 25.
        const float offsetInCell = (required - child.sizeDelta()[axis]) * alignment;
        SetChildAlongAxisWithScale(child, axis, start + offsetInCell, scale);
      }
    });
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float itemFlexibleMultiplier = 0.0f;
  const float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0.0f) {
    // Surplus either shifts the whole row, when nothing is flexible, or is divided: 60 left over
    // with flexible sizes 1 and 2 gives 20 per unit, so 20 and 40. The padding is subtracted for
    // GetStartOffset because that method adds it again.
    if (GetTotalFlexibleSize(axis) == 0.0f)
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - Padding(padding(), axis));
    else if (GetTotalFlexibleSize(axis) > 0.0f)
      itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  float minMaxLerp = 0.0f;
  // Says how far every child grows from min to preferred: totals of 100 and 200 in a group of 150
  // give 0.5. Equal totals are skipped to avoid dividing by zero. Below the total min the factor
  // stays 0, so children keep their min size and run past the group's end.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                                (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
  each([&](RectTransform& child) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    const float scale = useScale ? child.transform()->localScale()[axis] : 1.0f;
    float childSize = Mathf::Lerp(min, preferred, minMaxLerp);
    // The multiplier is above 0 only when the group exceeds its preferred total, so flexible room
    // comes on top of the preferred size.
    childSize += flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
    } else {
      const float offsetInCell = (childSize - child.sizeDelta()[axis]) * alignment;
      SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
    }
    // Advances by the whole cell, scaled as in the totals, even when an uncontrolled child fills
    // only part of it.
    pos += childSize * scale + spacing_;
  });
}

// --- HorizontalLayoutGroup and VerticalLayoutGroup ----------------------------------------------

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& /*t*/) {}

// The base call must come first, because CalcAlongAxis reads the list it gathers.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}

// Axis 1 runs across a horizontal group, so the tallest child decides the height.
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
  CalcAlongAxis(1, false);
}

void HorizontalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, false);
}

void HorizontalLayoutGroup::SetLayoutVertical() {
  SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& /*t*/) {}

// Here axis 0 runs across the stack, so the widest child decides the width.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical() {
  CalcAlongAxis(1, true);
}

void VerticalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, true);
}

// The heights are shared out along the stack, using the totals from CalculateLayoutInputVertical.
void VerticalLayoutGroup::SetLayoutVertical() {
  SetChildrenAlongAxis(1, true);
}

}  // namespace engine
