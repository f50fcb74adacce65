#pragma once
// The rectangle of a UI element, placed against its parent's rectangle by anchors and a pivot,
// as the reference engine's RectTransform.
//
// The engine's Transform is final and stays the one truth for position, rotation and scale, so
// a RectTransform is a component beside it: it keeps anchorMin, anchorMax, pivot,
// anchoredPosition and sizeDelta and places the Transform's local x and y from them. Game code
// may move UI with Transform::position or SetParent like any object. The RectTransform
// remembers the anchor reference point it last placed the Transform from, and whenever it
// refreshes (any setter here, the UI pass of every frame, ForceUpdateRectTransforms) it first
// takes anchoredPosition = localPosition.xy - that old reference, then places the Transform
// from the new reference. So a resize of the parent keeps anchoredPosition, and a move made
// through the Transform is adopted as a new anchoredPosition.
//
// With P the parent's rect() in the parent's local space (for an object whose parent has no
// RectTransform, or a root object, a zero-size rect at the origin):
//   size             = (anchorMax - anchorMin) * P.size + sizeDelta
//   anchor reference = P.min + P.size * (anchorMin + (anchorMax - anchorMin) * pivot)
//   localPosition.xy = anchor reference + anchoredPosition
//   rect()           = (-pivot * size, size) in the object's local space
// (products are per component). rect() is worked out from the parents on every call, so it is
// right at once after any change above; the Transform of the children follows at once when a
// setter here changes this rect, and at the next UI pass (for elements below an enabled canvas)
// when an ancestor's rect changes some other way (the screen, a canvas scaler).
//
// Moving an object under another parent keeps what the Transform kept: after
// SetParent(p, true) the world position stays and anchoredPosition is worked out anew against
// the new parent; after SetParent(p, false) the local position stays (the reference engine
// would keep anchoredPosition instead; the two agree whenever both parents' anchor references
// are at their origin, as for centred anchors and pivots).
//
// A new RectTransform has sizeDelta (100, 100), anchors (0.5, 0.5) and pivot (0.5, 0.5), and
// leaves its Transform where it is. Graphics, controls and layout components add one when their
// object has none (RectTransform::Of). Main thread only.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class RectTransform final : public Component {
  BM_COMPONENT(RectTransform, Component)

 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  // The object's RectTransform, added when it has none.
  static RectTransform& Of(GameObject& go);
  // The RectTransform of the object's parent, or null.
  RectTransform* parentRect() const;

  // Normalised points of the parent's rectangle that the corners are anchored to; equal
  // anchors give a fixed size, different ones stretch with the parent.
  Vector2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(const Vector2& anchor);
  Vector2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(const Vector2& anchor);
  // The normalised point of the own rectangle that anchoredPosition places and that the
  // object turns and scales about.
  Vector2 pivot() const { return pivot_; }
  void set_pivot(const Vector2& pivot);
  // The pivot's offset from the anchor reference point, in the parent's local units. Reading it
  // sees a move made through the Transform since the last refresh.
  Vector2 anchoredPosition() const;
  void set_anchoredPosition(const Vector2& position);
  // The size beyond what the anchors give: the whole size with equal anchors.
  Vector2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(const Vector2& size);
  // The lower-left and upper-right corners relative to the anchors' corners.
  Vector2 offsetMin() const;
  void set_offsetMin(const Vector2& offset);
  Vector2 offsetMax() const;
  void set_offsetMax(const Vector2& offset);

  // In the object's local space: the pivot at the origin.
  Rect rect() const;

  // Lower-left, upper-left, upper-right, lower-right: in the object's local space, and through
  // the Transform's localToWorldMatrix (rotation and scale included).
  void GetLocalCorners(Vector3 (&corners)[4]) const;
  void GetWorldCorners(Vector3 (&corners)[4]) const;

  // Sets sizeDelta so that the size along the axis becomes `size`, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the rectangle to one edge of the parent, `inset` from it and `size` long along
  // that axis; the other axis is kept.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Adopts Transform moves and places this object and its descendants against their parents'
  // rectangles now, rather than at the next UI pass. Inactive descendants are left for later.
  void ForceUpdateRectTransforms();

 private:
  Vector2 ParentSize() const;
  Rect ParentRect() const;
  // The anchor reference and the own rect for a parent rect `parent`.
  Vector2 ReferenceIn(const Rect& parent) const;
  Rect RectIn(const Rect& parent) const;
  // Brings anchoredPosition_ up to date with the Transform (moves and parent changes).
  void Adopt(const Rect& parent);
  // Places the Transform from the current reference and anchoredPosition_.
  void Place(const Rect& parent);
  // Records the rect and tells the object's UIBehaviours when it changed; true then.
  bool NoteRect(const Rect& rect);
  // A change of the stored values: adopt first, change, place, then the children.
  template <class F>
  void Change(F&& change);
  // Adopt and place this object and its descendants (inactive ones on request) against the
  // parent rect `parent`.
  void Refresh(bool includeInactive, const Rect& parent);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 anchoredPosition_{0.0f, 0.0f};

  // What the Transform was last placed from and to; unbound until first needed.
  bool bound_ = false;
  Vector2 reference_{0.0f, 0.0f};
  Vector2 placed_{0.0f, 0.0f};
  ObjectId referenceParent_{};
  Rect lastRect_{};
  bool lastRectKnown_ = false;
};

}  // namespace engine
