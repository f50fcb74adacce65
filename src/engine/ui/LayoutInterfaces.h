#pragma once
// The interfaces through which components take part in layout, as the reference engine has
// them. A component joins by deriving from UIBehaviour (or another component) and from one or
// more of these:
//
//   class BubbleChildLayout : public engine::UIBehaviour, public engine::ILayoutElement {
//     BM_COMPONENT(BubbleChildLayout, engine::UIBehaviour)
//    public:
//     void CalculateLayoutInputHorizontal() override;
//     ...
//   };
//
// The UI pass of every frame (and LayoutRebuilder::ForceRebuildLayoutImmediate) calls them on
// enabled components of active objects below a canvas, in this order:
//   1. CalculateLayoutInputHorizontal of every ILayoutElement, children before parents;
//   2. SetLayoutHorizontal of every ILayoutController, parents before children (on one object
//      the ILayoutSelfControllers first, then the others, such as layout groups);
//   3. CalculateLayoutInputVertical, children before parents;
//   4. SetLayoutVertical, parents before children.
// So the widths are known everywhere before any height is worked out: an element whose height
// depends on its width (wrapped text) reads its width in step 3.
//
// The size getters may be called at any time after the matching Calculate call of the pass
// and until the next one; a value below 0 means "not set" and is skipped by LayoutUtility.

namespace engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;

  // Work out the horizontal values (min/preferred/flexible width) now; the children's
  // horizontal values are ready.
  virtual void CalculateLayoutInputHorizontal() = 0;
  // Work out the vertical values; every width of the pass has been set already.
  virtual void CalculateLayoutInputVertical() = 0;

  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  // How much of the surplus width this element takes, relative to its siblings.
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  // Where several elements on one object report a value, the highest priority wins (ties: the
  // largest value). Graphics and layout groups report 0, LayoutElement 1 by default.
  virtual int layoutPriority() const = 0;
};

// Sets the sizes and positions of rectangles: its own (ILayoutSelfController) or its
// children's (ILayoutGroup). Called top-down, horizontal before vertical.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// Places the children of its object.
class ILayoutGroup : public ILayoutController {};

// Sizes its own object's rectangle (ContentSizeFitter); runs before the groups on that object.
class ILayoutSelfController : public ILayoutController {};

// An element that a layout group leaves out when ignoreLayout() is true (only while the
// ignoring component is enabled).
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
