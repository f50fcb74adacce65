#pragma once
// The crowd as the food's force passes read it, in flat arrays: where each dude stands, its
// body and its side, bucketed into square cells, so that a pass looks at the dudes near its food
// instead of the whole registry (300 burgers over 4,000 dudes would otherwise measure 1.2
// million distances in every physics step), and reads them without going through the dudes'
// objects.
//
// One grid for the whole game, shared by every attractor. It is built from the registry by the
// first visit of each physics step and serves the passes that follow for as long as nothing
// could have made it wrong: it is built again when the registry, the frame or the step changes,
// when any object has been destroyed since (its pointers are then unsafe) and when any transform
// has moved since (its places are then stale). So within a step the passes see the dudes
// exactly where their transforms are, as a walk over the registry would, while each dude's place
// is read once per step instead of once per burger, and its object, body and tag only when the
// registry changes (or an object is destroyed or renamed).
//
// Each dude of a build has a slot: the slots of one cell are side by side, and the cells of a
// row of the grid too, so that a pass reads and writes memory in the order it visits the dudes.
//
// The passes also leave their work here: the continuous forces on each dude are summed and the
// touch marks kept, and Flush applies each dude's sum with one AddForce and writes each mark
// once. The sum starts from zero and adds the passes' forces in the order they ran, exactly as
// the body would have added them one by one, so the step sees the same force to the bit. The
// crowd's step system flushes after the step's last FixedUpdate, before physics; a pass run
// outside a physics step (a tool, a test) flushes at its end; a rebuild and LiquidManager::Touch
// flush first.
//
// A visit goes through the dudes near a place cell by cell, in no particular order: a pass's
// result does not depend on it (each dude is visited once, and what a pass keeps of the last
// dude of a walk it takes from the highest registry position). Main thread only.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

class LiquidManager;

class CrowdGrid {
 public:
  // Off: the force pass walks the registry itself, reading each dude from the registry and its
  // transform and pushing and touching it at once (the plain walk). For comparisons, tests and
  // benches.
  static inline engine::Static<bool> enabled{true};

  // A dude's tag, as the food's side filters ask for it.
  enum class Side : std::uint8_t { Other, Neutral, Blue, Red };

  // The shared grid, up to date for `manager`'s registry in the current physics step.
  static CrowdGrid& For(const LiquidManager& manager);
  // Builds the grid anew at the next visit, for callers that move dudes between two passes of
  // one step. Waiting work is flushed first.
  static void Invalidate();
  // Applies the summed forces and writes the touch marks that the passes left.
  static void Flush();

  // Registry positions of the live dudes that may lie within `reach` of `centre`, ascending:
  // those whose place lies within the reach and a small margin (the exact distance test is the
  // caller's), for a pass whose result depends on the order it meets the dudes in. Dudes at
  // non-finite places, and every dude when the centre or the reach is not finite, are always
  // answered.
  void Query(const engine::Vector2& centre, float reach, std::vector<int>& out) const;
  // The dude at registry position `i` (null when it was gone) and its place, as the registry
  // and the dude's transform give them in this step.
  engine::GameObject* dude(int i) const { return dudes_[static_cast<std::size_t>(i)]; }
  engine::Vector2 place(int i) const { return places_[static_cast<std::size_t>(i)]; }

  // Calls visit(slot, place) for every live dude that may lie within `reach` of `centre`:
  // those in the cells that the reach, with a small margin, overlaps (the exact distance test is
  // the caller's). Dudes at non-finite places, and every dude when the centre or the reach is not
  // finite, are always visited, as a plain walk would reach them.
  template <class Visit>
  void ForEachNear(const engine::Vector2& centre, float reach, Visit&& visit) const;

  // The dude of a slot that a visit gave: its registry position, its body (null without one)
  // and its side, as the registry, the dude's body and tag give them now.
  int slotPosition(int slot) const { return slotPositions_[static_cast<std::size_t>(slot)]; }
  engine::Rigidbody2D* slotBody(int slot) const {
    return slotBodies_[static_cast<std::size_t>(slot)];
  }
  Side slotSide(int slot) const { return slotSides_[static_cast<std::size_t>(slot)]; }

  // A continuous force on the dude of `slot`, added to its sum.
  void AddForce(int slot, const engine::Vector2& force) {
    const auto k = static_cast<std::size_t>(slot);
    if (!pushed_[k]) {
      pushed_[k] = 1;
      forces_[k] = force;
      pushedList_.push_back(slot);
      return;
    }
    forces_[k] += force;
  }
  // The dude of `slot` is touched until `until` (seconds since level load); a later mark of the
  // same step replaces an earlier one, as it would have in the registry.
  void Touch(int slot, float until) {
    const auto k = static_cast<std::size_t>(slot);
    if (!touched_[k]) {
      touched_[k] = 1;
      touchedList_.push_back(slot);
    }
    touchedUntil_[k] = until;
  }

  // Build from the registry now.
  void Build(const LiquidManager& manager);

 private:
  struct Stamp {
    engine::ObjectId manager;
    std::size_t count = 0;
    std::int64_t frame = -1;
    double time = -1.0;
    std::uint64_t destroyed = 0;
    std::uint64_t poses = 0;
    bool valid = false;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  // What the dudes' pointers, sides and names were read under: they hold from step to step
  // while the registry keeps its dudes and nobody destroys or renames anything.
  struct Identity {
    engine::ObjectId manager;
    std::size_t count = 0;
    std::uint64_t destroyed = 0;
    std::uint64_t naming = 0;
    bool valid = false;
    friend bool operator==(const Identity&, const Identity&) = default;
  };
  struct Cells {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  };

  static Stamp StampOf(const LiquidManager& manager);
  static bool Finite(const engine::Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
  bool IdentityHolds(const LiquidManager& manager) const;
  void ReadIdentities(const LiquidManager& manager);
  Cells CellsNear(const engine::Vector2& centre, float reach) const;
  void FlushWork();

  Stamp stamp_;
  Identity identity_;

  // By registry position, read under identity_.
  std::vector<engine::ObjectId> ids_;
  std::vector<engine::GameObject*> dudes_;
  std::vector<engine::Transform*> transforms_;
  std::vector<engine::Rigidbody2D*> bodies_;
  std::vector<Side> sides_;
  std::vector<std::uint8_t> numbered_;  // the dude's name is its position
  // By registry position, read in every build.
  std::vector<engine::Vector2> places_;

  // The cells: those of cell c hold the slots cellStarts_[c] .. cellStarts_[c + 1]. The dudes at
  // non-finite places have the slots after the last cell's, wild_ and on; every slot holds a
  // live dude.
  double minX_ = 0.0;
  double minY_ = 0.0;
  double inverseCell_ = 1.0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<int> cellStarts_;
  int wild_ = 0;

  // By slot.
  std::vector<int> slotPositions_;
  std::vector<engine::Vector2> slotPlaces_;
  std::vector<engine::Rigidbody2D*> slotBodies_;
  std::vector<Side> slotSides_;
  // The passes' work since the last flush, and the slots it holds.
  std::vector<engine::Vector2> forces_;
  std::vector<std::uint8_t> pushed_;
  std::vector<float> touchedUntil_;
  std::vector<std::uint8_t> touched_;
  std::vector<int> pushedList_;
  std::vector<int> touchedList_;
};

template <class Visit>
void CrowdGrid::ForEachNear(const engine::Vector2& centre, float reach, Visit&& visit) const {
  const int slots = static_cast<int>(slotPositions_.size());
  if (!Finite(centre) || !std::isfinite(reach)) {
    for (int k = 0; k < slots; ++k) visit(k, slotPlaces_[static_cast<std::size_t>(k)]);
    return;
  }
  const Cells c = CellsNear(centre, reach);
  // The cells of one row of the range hold consecutive slots.
  for (int cy = c.y0; cy <= c.y1; ++cy) {
    const int end = cellStarts_[cy * columns_ + c.x1 + 1];
    for (int k = cellStarts_[cy * columns_ + c.x0]; k < end; ++k)
      visit(k, slotPlaces_[static_cast<std::size_t>(k)]);
  }
  for (int k = wild_; k < slots; ++k) visit(k, slotPlaces_[static_cast<std::size_t>(k)]);
}

// Flushes the crowd grid after the step's last FixedUpdate, before the physics step. Made by
// the crowd registry; there is one per runtime.
class CrowdStep final : public engine::System {
 public:
  // Before physics (0), which must see the forces.
  int order() const override { return -100; }
  void FixedStep() override { CrowdGrid::Flush(); }
};

}  // namespace game
