/*
 * Sorts the crowd into a grid of square cells and applies the work that force passes leave on its
 * slots. A visit through For compares a stamp of the registry, the clock and the global change
 * counters with the one from the last build, and rebuilds on a difference. A build first flushes
 * waiting work, because that work is keyed by the old slots. It then rereads pointers and tags
 * only if the identity no longer holds, rereads the places, and lays the dudes out cell by cell.
 * Arrays with "slot" in their name, and the force and touch arrays, are indexed by slot; the
 * others about dudes go by registry position, and slotPositions_ links the two.
 */
#include "game/core/CrowdGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/LiquidManager.h"

namespace game {

namespace {

// Half the food's usual reach: a query of reach 3 looks at about twice the area of its circle.
constexpr double kCellSize = 1.5;
// A crowd spread far apart gets larger cells rather than a huge empty table.
constexpr double kCellsPerDude = 4.0;
// The floor matters below 16 placed dudes, where four cells per dude would give fewer than 64.
constexpr double kMinCells = 64.0;

}  // namespace

// Goes back to empty with every other static between tests and runs.
static engine::Static<CrowdGrid> shared;

CrowdGrid& CrowdGrid::For(const LiquidManager& manager) {
  CrowdGrid& grid = shared.get();
  // A new or invalidated grid has valid unset while StampOf sets it, so the comparison fails and
  // the grid is built.
  if (!(grid.stamp_ == StampOf(manager))) grid.Build(manager);
  return grid;
}

void CrowdGrid::Invalidate() {
  CrowdGrid& grid = shared.get();
  grid.FlushWork();
  // Only the stamp is dropped. The identity stays, so the next build rereads the places but can
  // keep pointers, sides and names.
  grid.stamp_.valid = false;
}

void CrowdGrid::Flush() {
  shared.get().FlushWork();
}

void CrowdGrid::FlushWork() {
  if (pushedList_.empty() && touchedList_.empty()) return;
  // Resolved by id because the manager may be gone since the build. It is then null, no position
  // counts as registered, and the waiting work is discarded.
  auto* manager = static_cast<LiquidManager*>(engine::Object::Resolve(stamp_.manager));
  // While nothing has been destroyed or renamed the pointers and names of the build are good;
  // otherwise every dude and body is looked up again under its position.
  const bool current = manager && engine::Object::DestroyedCount() == stamp_.destroyed &&
                       engine::GameObject::namingVersion() == identity_.naming;
  const auto registered = [manager](int i) {
    return manager && i < static_cast<int>(manager->fatDudes.size());
  };
  for (const int k : pushedList_) {
    const auto slot = static_cast<std::size_t>(k);
    // Flags are cleared through the list, so a flush costs as much as the slots it touched, not
    // the whole crowd.
    pushed_[slot] = 0;
    engine::Rigidbody2D* body = slotBodies_[slot];
    if (!current) {
      const int i = slotPositions_[slot];
      const auto* found = registered(i) ? manager->fatDudesBodies.get(i) : nullptr;
      body = found ? found->get() : nullptr;
    }
    if (body) body->AddForce(forces_[slot], engine::ForceMode2D::Force);
  }
  pushedList_.clear();
  for (const int k : touchedList_) {
    const auto slot = static_cast<std::size_t>(k);
    touched_[slot] = 0;
    const int i = slotPositions_[slot];
    if (!registered(i)) continue;
    const auto p = static_cast<std::size_t>(i);
    // current is tested first so that arrays read under an outdated identity are not consulted.
    // The dereference relies on slots being given only to dudes that were non-null at the build.
    if (current && numbered_[p])
      manager->MarkTouched(i, *dudes_[p], touchedUntil_[slot]);
    else
      manager->TouchFoundUntil(touchedUntil_[slot], i,
                               current ? dudes_[p] : manager->fatDudes[i].get());
  }
  touchedList_.clear();
}

CrowdGrid::Stamp CrowdGrid::StampOf(const LiquidManager& manager) {
  return Stamp{manager.instanceId(),
               manager.fatDudes.size(),
               engine::Time::frameCount(),
               engine::Time::timeAsDouble(),
               engine::Object::DestroyedCount(),
               engine::Transform::anyPoseVersion(),
               true};
}

bool CrowdGrid::IdentityHolds(const LiquidManager& manager) const {
  const Identity now{manager.instanceId(), manager.fatDudes.size(),
                     engine::Object::DestroyedCount(), engine::GameObject::namingVersion(), true};
  // Equal counts also keep the index in the loop below within the registry.
  if (!(identity_ == now)) return false;
  // Entries put into the list by hand keep its size.
  for (std::size_t k = 0; k < ids_.size(); ++k)
    if (!(manager.fatDudes[k].id() == ids_[k])) return false;
  return true;
}

void CrowdGrid::ReadIdentities(const LiquidManager& manager) {
  const std::size_t n = manager.fatDudes.size();
  ids_.assign(n, engine::ObjectId{});
  dudes_.assign(n, nullptr);
  transforms_.assign(n, nullptr);
  bodies_.assign(n, nullptr);
  sides_.assign(n, Side::Other);
  numbered_.assign(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    const int i = static_cast<int>(k);
    // Stored even when the entry resolves to null, since IdentityHolds compares the ids of all
    // entries.
    ids_[k] = manager.fatDudes[k].id();
    engine::GameObject* dude = manager.fatDudes[k].get();
    if (!dude) continue;
    dudes_[k] = dude;
    transforms_[k] = dude->transform();
    if (const auto* body = manager.fatDudesBodies.get(i)) bodies_[k] = body->get();
    const std::string& tag = dude->tag();
    sides_[k] = tag == "FatDude"     ? Side::Neutral
                : tag == "FatDude_D" ? Side::Blue
                : tag == "FatDude_R" ? Side::Red
                                     : Side::Other;
    // The dude at position 7 must be named exactly "7"; "07" gives 0 and sends its touch marks
    // through TouchFoundUntil.
    numbered_[k] = dude->name() == std::to_string(i) ? 1 : 0;
  }
  identity_ = Identity{manager.instanceId(), n, engine::Object::DestroyedCount(),
                       engine::GameObject::namingVersion(), true};
}

void CrowdGrid::Build(const LiquidManager& manager) {
  // Must run before any array changes: the waiting slots and the old stamp still describe the
  // previous layout.
  FlushWork();
  if (!IdentityHolds(manager)) ReadIdentities(manager);

  const int count = static_cast<int>(manager.fatDudes.size());
  std::vector<engine::Vector2> places;
  std::vector<int> placed;
  std::vector<int> wild;
  places.reserve(static_cast<std::size_t>(count));
  placed.reserve(static_cast<std::size_t>(count));
  places_.assign(static_cast<std::size_t>(count), engine::Vector2{});
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  for (int i = 0; i < count; ++i) {
    const auto p = static_cast<std::size_t>(i);
    if (!dudes_[p]) continue;
    const engine::Vector3 at3 = transforms_[p]->position();
    const engine::Vector2 at(at3.x, at3.y);
    places_[p] = at;
    // A NaN or infinite place would spoil the bounds and the cell size, so it is kept out of both.
    if (!Finite(at)) {
      wild.push_back(i);
      continue;
    }
    if (placed.empty()) {
      minX = maxX = at.x;
      minY = maxY = at.y;
    } else {
      minX = std::min(minX, double{at.x});
      maxX = std::max(maxX, double{at.x});
      minY = std::min(minY, double{at.y});
      maxY = std::max(maxY, double{at.y});
    }
    places.push_back(at);
    placed.push_back(i);
  }

  double cell = kCellSize;
  const double budget = std::max(kMinCells, kCellsPerDude * static_cast<double>(placed.size()));
  const double cells =
      (std::floor((maxX - minX) / cell) + 1.0) * (std::floor((maxY - minY) / cell) + 1.0);
  // For 1000 dudes spread over 300 by 300 the budget is 4000, but cells of 1.5 would make 201 *
  // 201 = 40401. The side grows to about 4.81, giving 63 * 63 = 3969 cells.
  if (cells > budget) cell *= std::sqrt(cells / budget) * 1.01;
  minX_ = minX;
  minY_ = minY;
  inverseCell_ = 1.0 / cell;
  columns_ = placed.empty() ? 0 : static_cast<int>(std::floor((maxX - minX) * inverseCell_)) + 1;
  rows_ = placed.empty() ? 0 : static_cast<int>(std::floor((maxY - minY) * inverseCell_)) + 1;

  // A counting sort into the cells' slots.
  const int cellCount = columns_ * rows_;
  std::vector<int> cellOf(placed.size());
  cellStarts_.assign(static_cast<std::size_t>(cellCount) + 1, 0);
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const int cx =
        std::clamp(static_cast<int>((places[k].x - minX_) * inverseCell_), 0, columns_ - 1);
    const int cy = std::clamp(static_cast<int>((places[k].y - minY_) * inverseCell_), 0, rows_ - 1);
    cellOf[k] = cy * columns_ + cx;
    // Counted one place further on, so that the running sum turns counts into starts: cells with
    // 2, 0 and 3 dudes give 0, 2, 0, 3 and then 0, 2, 2, 5.
    ++cellStarts_[cellOf[k] + 1];
  }
  for (int c = 0; c < cellCount; ++c) cellStarts_[c + 1] += cellStarts_[c];

  const std::size_t slots = placed.size() + wild.size();
  slotPositions_.assign(slots, 0);
  slotPlaces_.assign(slots, engine::Vector2{});
  slotBodies_.assign(slots, nullptr);
  slotSides_.assign(slots, Side::Other);
  const auto fillSlot = [this](std::size_t slot, int i, engine::Vector2 at) {
    const auto p = static_cast<std::size_t>(i);
    slotPositions_[slot] = i;
    slotPlaces_[slot] = at;
    slotBodies_[slot] = bodies_[p];
    slotSides_[slot] = sides_[p];
  };
  // A copy serves as the write cursor of each cell, leaving cellStarts_ intact for the visits.
  std::vector<int> fill(cellStarts_.begin(), cellStarts_.end() - 1);
  for (std::size_t k = 0; k < placed.size(); ++k)
    fillSlot(static_cast<std::size_t>(fill[cellOf[k]]++), placed[k], places[k]);
  wild_ = static_cast<int>(placed.size());
  for (std::size_t w = 0; w < wild.size(); ++w)
    fillSlot(placed.size() + w, wild[w], places_[static_cast<std::size_t>(wild[w])]);

  // Old sums may remain here, because a cleared pushed_ flag makes the first AddForce overwrite
  // them.
  forces_.resize(slots);
  pushed_.assign(slots, 0);
  touchedUntil_.resize(slots);
  touched_.assign(slots, 0);
  stamp_ = StampOf(manager);
}

void CrowdGrid::Query(const engine::Vector2& centre, float reach, std::vector<int>& out) const {
  out.clear();
  if (!Finite(centre) || !std::isfinite(reach)) {
    ForEachNear(centre, reach,
                [&](int slot, engine::Vector2) { out.push_back(slotPosition(slot)); });
  } else {
    // The margin of CellsNear: a dude exactly at the edge of the reach is always answered.
    const double margin =
        1e-3 * (double{reach} + std::abs(double{centre.x}) + std::abs(double{centre.y}) + 1.0);
    const double r = double{reach} + margin;
    ForEachNear(centre, reach, [&](int slot, engine::Vector2 at) {
      const double dx = double{at.x} - centre.x;
      const double dy = double{at.y} - centre.y;
      // Dudes at non-finite places never compare within.
      if (!Finite(at) || dx * dx + dy * dy <= r * r) out.push_back(slotPosition(slot));
    });
  }
  // Slots run by cell, so the positions arrive out of registry order.
  std::sort(out.begin(), out.end());
}

CrowdGrid::Cells CrowdGrid::CellsNear(const engine::Vector2& centre, float reach) const {
  Cells c;
  // A negative reach gets no cells, though ForEachNear still visits the dudes at non-finite
  // places.
  if (columns_ <= 0 || rows_ <= 0 || !(reach >= 0.0f)) return c;
  // Generous against float rounding of the caller's distance: a dude exactly at the edge of
  // the reach must never fall into a cell outside the range.
  const double margin =
      1e-3 * (double{reach} + std::abs(double{centre.x}) + std::abs(double{centre.y}) + 1.0);
  const double r = double{reach} + margin;
  const auto column = [this](double x) {
    // Clamped while still a double, since converting an out-of-range value to int is undefined.
    // The limits lie one cell outside the grid, so a reach wholly to the left gives x0 = 0 and x1
    // = -1, an empty range.
    return static_cast<int>(
        std::clamp(std::floor((x - minX_) * inverseCell_), -1.0, static_cast<double>(columns_)));
  };
  const auto row = [this](double y) {
    return static_cast<int>(
        std::clamp(std::floor((y - minY_) * inverseCell_), -1.0, static_cast<double>(rows_)));
  };
  // With minX_ 0, cells of 1.5, a centre at (4, 0) and reach 3, r is 3.008, so x runs from 0.992
  // to 7.008 and covers columns 0 to 4.
  c.x0 = std::max(column(centre.x - r), 0);
  c.x1 = std::min(column(centre.x + r), columns_ - 1);
  c.y0 = std::max(row(centre.y - r), 0);
  c.y1 = std::min(row(centre.y + r), rows_ - 1);
  // ForEachNear loops over rows, so an empty column range is passed on as an empty row range.
  if (c.x0 > c.x1) c.y1 = c.y0 - 1;  // nothing
  return c;
}

}  // namespace game
