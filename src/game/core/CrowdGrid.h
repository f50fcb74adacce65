#pragma once
// Where the crowd stands, bucketed into square cells, so that the food's force passes look at
// the dudes near them instead of the whole registry: 300 burgers over 4,000 dudes would
// otherwise measure 1.2 million distances in every physics step.
//
// One grid for the whole game, shared by every attractor. It is built from the registry by the
// first query of each physics step and serves the passes that follow for as long as nothing
// could have made it wrong: it is built again when the registry, the frame or the step changes,
// when any object has been destroyed since (its dude pointers are then unsafe) and when any
// transform has moved since (its places are then stale). So within a step the passes see the
// dudes exactly where their transforms are, as a walk over the registry would, while each dude's
// object and place are read once per step instead of once per burger.
//
// A query answers registry positions in ascending order, so that a pass over them visits the
// dudes in exactly the order of a walk over the whole registry. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/core/Vector2.h"

namespace game {

class LiquidManager;

class CrowdGrid {
 public:
  // Off: every query answers the whole registry, and the force pass reads each dude from the
  // registry and its transform (the plain walk). For comparisons, tests and benches.
  static inline engine::Static<bool> enabled{true};

  // The shared grid, up to date for `manager`'s registry in the current physics step.
  static CrowdGrid& For(const LiquidManager& manager);
  // Builds the grid anew at the next query, for callers that move dudes between two passes of
  // one step.
  static void Invalidate();

  // Registry positions of the live dudes that may lie within `reach` of `centre`, ascending:
  // those whose place lies within the reach and a small margin (the exact distance test is the
  // caller's). Dudes at non-finite places, and every dude when the centre or the reach is not
  // finite, are always answered, as a plain walk would reach them.
  void Query(const engine::Vector2& centre, float reach, std::vector<int>& out) const;

  // The dude at registry position `i` (null when it was gone) and its place, as the registry
  // and the dude's transform give them now. `i` is a position the last query answered.
  engine::GameObject* dude(int i) const { return dudes_[static_cast<std::size_t>(i)]; }
  engine::Vector2 place(int i) const { return dudePlaces_[static_cast<std::size_t>(i)]; }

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

  static Stamp StampOf(const LiquidManager& manager);

  Stamp stamp_;
  double minX_ = 0.0;
  double minY_ = 0.0;
  double inverseCell_ = 1.0;
  int columns_ = 0;
  int rows_ = 0;
  // Registry positions by cell: those of cell c are cellIndices_[cellStarts_[c] ..
  // cellStarts_[c + 1]), ascending.
  std::vector<int> cellStarts_;
  std::vector<int> cellIndices_;
  // The place of each entry of cellIndices_ when the grid was built.
  std::vector<engine::Vector2> cellPlaces_;
  // Live dudes at non-finite places.
  std::vector<int> wild_;
  // Every live dude, ascending.
  std::vector<int> all_;
  // By registry position.
  std::vector<engine::GameObject*> dudes_;
  std::vector<engine::Vector2> dudePlaces_;
  // One bit per registry position, all clear between queries (Query puts its answer in order
  // with them).
  mutable std::vector<std::uint64_t> marks_;
};

}  // namespace game
