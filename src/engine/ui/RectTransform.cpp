/*
 * Computes a UI rectangle from anchors, pivot and size, and keeps the Transform's local x and y in
 * step with it. Setters go through Change and tree walks through Refresh; both first Adopt what
 * happened to the Transform, then Place it, report a changed rect through NoteRect and carry on
 * into the children. The last placement is remembered in reference_, placed_ and referenceParent_,
 * and comparing these with the Transform is how outside moves and a new parent are noticed.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  // anchoredPosition last: scene files and copies then place against the final anchors, although
  // every setter keeps the others' values and the order does not change the outcome.
  t.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
      .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
      .Property("anchoredPosition", &RectTransform::anchoredPosition,
                &RectTransform::set_anchoredPosition);
}

RectTransform& RectTransform::Of(GameObject& go) {
  if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
  return *go.AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  const Transform* parent = transform()->parent();
  return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// --- Geometry -------------------------------------------------------------------------------

Rect RectTransform::ParentRect() const {
  // Only the direct parent counts: under a plain object the zero-size rect makes the anchors add
  // nothing, and the size is sizeDelta alone.
  const RectTransform* parent = parentRect();
  return parent ? parent->rect() : Rect{};
}

Vector2 RectTransform::ParentSize() const {
  return ParentRect().size();
}

Vector2 RectTransform::ReferenceIn(const Rect& parent) const {
  // With a parent from x = -200 to 200, anchors 0 and 0.5 and pivot 0.5, x is -200 + 400 * 0.25 =
  // -100.
  return parent.min() + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

Rect RectTransform::RectIn(const Rect& parent) const {
  // With the same parent and anchors, a sizeDelta of -20 gives a width of 0.5 * 400 - 20 = 180, so
  // x runs from -90 to 90.
  const Vector2 size = (anchorMax_ - anchorMin_) * parent.size() + sizeDelta_;
  return Rect(-(pivot_ * size), size);
}

Rect RectTransform::rect() const {
  // Climbs the chain of parent RectTransforms on each call, so the cost grows with depth.
  return RectIn(ParentRect());
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
  const Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0.0f};
  corners[1] = {r.xMin(), r.yMax(), 0.0f};
  corners[2] = {r.xMax(), r.yMax(), 0.0f};
  corners[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
  GetLocalCorners(corners);
  const Matrix4x4& m = transform()->localToWorldMatrix();
  for (Vector3& c : corners) c = m.MultiplyPoint3x4(c);
}

// --- Keeping the Transform and the stored values together -------------------------------------

Vector2 RectTransform::anchoredPosition() const {
  const Vector2 local = transform()->localPosition();
  const Transform* parent = transform()->parent();
  const ObjectId parentId = parent ? parent->gameObject()->instanceId() : ObjectId{};
  // Unbound or under another parent, the stored reference does not apply, so the present parent is
  // measured instead. Nothing is stored here; that is left to Adopt.
  if (!bound_ || parentId != referenceParent_) return local - ReferenceIn(ParentRect());
  // Exact when nothing moved the Transform, so values read back as they were set.
  if (local == placed_) return anchoredPosition_;
  // Measured from the reference of the last placement, so a parent resize that has not been
  // applied yet is not mistaken for a move.
  return local - reference_;
}

void RectTransform::Adopt(const Rect& parent) {
  const Vector2 local = transform()->localPosition();
  const Transform* parentTransform = transform()->parent();
  const ObjectId parentId =
      parentTransform ? parentTransform->gameObject()->instanceId() : ObjectId{};
  if (bound_ && parentId == referenceParent_) {
    if (local != placed_) {
      // With reference 100 and placed 120, a Transform moved to 150 gives an anchored position of
      // 50; if the reference then becomes 130, Place puts it at 180.
      anchoredPosition_ = local - reference_;
      placed_ = local;
    }
    return;
  }
  // First use, or a new parent: the Transform's place is what SetParent kept, and the anchored
  // position is measured against the new parent from there.
  const bool reparented = bound_;
  bound_ = true;
  referenceParent_ = parentId;
  reference_ = ReferenceIn(parent);
  anchoredPosition_ = local - reference_;
  placed_ = local;
  // The first binding is silent. The fields are all updated before the callbacks, so a callback
  // that reads or sets this rectangle finds it already bound to the new parent.
  if (reparented && gameObject()->activeInHierarchy())
    for (UIBehaviour* b : gameObject()->GetComponents<UIBehaviour>()) b->OnTransformParentChanged();
}

// Adopt must have run first: this overwrites reference_ and placed_, and a move made through the
// Transform would be lost.
void RectTransform::Place(const Rect& parent) {
  reference_ = ReferenceIn(parent);
  const Vector2 target = reference_ + anchoredPosition_;
  Transform* t = transform();
  const Vector3 local = t->localPosition();
  // Untouched when in place, so that an idle UI does not raise the Transform's poseVersion.
  if (Vector2(local) != target) t->set_localPosition({target.x, target.y, local.z});
  placed_ = target;
}

bool RectTransform::NoteRect(const Rect& r) {
  // The first rect is recorded without a notice, having nothing to compare with. The new one is
  // stored before the callbacks run, so a nested change compares against it.
  const bool changed = lastRectKnown_ && r != lastRect_;
  lastRect_ = r;
  lastRectKnown_ = true;
  if (changed && gameObject()->activeInHierarchy())
    for (UIBehaviour* b : gameObject()->GetComponents<UIBehaviour>())
      b->OnRectTransformDimensionsChange();
  return changed;
}

template <class F>
void RectTransform::Change(F&& change) {
  // A change of this rectangle leaves the parent's as it is.
  const Rect parent = ParentRect();
  // Brings anchoredPosition_ up to date before the change reads or replaces it; the offset setters
  // calculate from the stored value.
  Adopt(parent);
  const Rect before = RectIn(parent);
  change();
  Place(parent);
  // RectIn does not use anchoredPosition_, so a plain move leaves the rect equal and the children
  // ride along with the Transform. A new pivot shifts the rect even at the same size, so they are
  // placed again.
  const Rect after = RectIn(parent);
  NoteRect(after);
  // The children's anchor references hang on this rect.
  if (after != before)
    for (const auto& child : gameObject()->children())
      if (auto* rt = child->GetComponent<RectTransform>()) rt->Refresh(true, after);
}

void RectTransform::Refresh(bool includeInactive, const Rect& parent) {
  Adopt(parent);
  Place(parent);
  // Handed down, so that a walk over the tree works each rect out once.
  const Rect own = RectIn(parent);
  NoteRect(own);
  for (const auto& child : gameObject()->children()) {
    // A skipped child keeps its whole subtree out of this walk.
    if (!includeInactive && !child->activeSelf()) continue;
    // The walk also ends at a child without a RectTransform; elements below such an object are not
    // reached from here.
    if (auto* rt = child->GetComponent<RectTransform>()) rt->Refresh(includeInactive, own);
  }
}

void RectTransform::ForceUpdateRectTransforms() {
  Refresh(false, ParentRect());
}

// --- Setters ------------------------------------------------------------------------------------

void RectTransform::set_anchorMin(const Vector2& anchor) {
  Change([&] { anchorMin_ = anchor; });
}

void RectTransform::set_anchorMax(const Vector2& anchor) {
  Change([&] { anchorMax_ = anchor; });
}

void RectTransform::set_pivot(const Vector2& pivot) {
  Change([&] { pivot_ = pivot; });
}

void RectTransform::set_anchoredPosition(const Vector2& position) {
  Change([&] { anchoredPosition_ = position; });
}

void RectTransform::set_sizeDelta(const Vector2& size) {
  Change([&] { sizeDelta_ = size; });
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - sizeDelta_ * pivot_;
}

void RectTransform::set_offsetMin(const Vector2& offset) {
  Change([&] {
    // Moves the lower-left corner and holds the upper-right one. From size 100, pivot 0.5 and
    // position 0, an offset of -40 gives delta 10, size 90 and position 5, so the corners are at
    // -40 and 50.
    const Vector2 delta = offset - (anchoredPosition_ - sizeDelta_ * pivot_);
    sizeDelta_ -= delta;
    anchoredPosition_ += delta * (Vector2::one - pivot_);
  });
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vector2::one - pivot_);
}

void RectTransform::set_offsetMax(const Vector2& offset) {
  Change([&] {
    // The mirror case holds the lower-left corner: from the same start an offset of 70 gives delta
    // 20, size 120 and position 10, with corners at -50 and 70.
    const Vector2 delta = offset - (anchoredPosition_ + sizeDelta_ * (Vector2::one - pivot_));
    sizeDelta_ += delta;
    anchoredPosition_ += delta * pivot_;
  });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Vector2 parentSize = ParentSize();
  // Takes off what the anchors already give: a size of 300 in a parent of 400 with anchors 0 and 1
  // needs a sizeDelta of -100.
  Change([&] { sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]); });
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  Change([&] {
    const float anchor = end ? 1.0f : 0.0f;
    anchorMin_[i] = anchor;
    anchorMax_[i] = anchor;
    sizeDelta_[i] = size;
    // Equal anchors make sizeDelta the full size, and the position is that of the pivot. For the
    // right edge, inset 10, size 100 and pivot 0.5 give -10 - 50 = -60, so the rectangle spans
    // -110 to -10 from that edge.
    anchoredPosition_[i] = end ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
  });
}

}  // namespace engine
