#include "game/core/CrowdGrid.h"

#include <algorithm>
#include <bit>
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
constexpr double kMinCells = 64.0;

bool Finite(const engine::Vector2& v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

// Goes back to empty with every other static between tests and runs.
static engine::Static<CrowdGrid> shared;

CrowdGrid& CrowdGrid::For(const LiquidManager& manager) {
  CrowdGrid& grid = shared.get();
  if (!(grid.stamp_ == StampOf(manager))) grid.Build(manager);
  return grid;
}

void CrowdGrid::Invalidate() {
  shared.get().stamp_.valid = false;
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

void CrowdGrid::Build(const LiquidManager& manager) {
  wild_.clear();
  all_.clear();

  const int count = static_cast<int>(manager.fatDudes.size());
  std::vector<engine::Vector2> places;
  std::vector<int> placed;
  places.reserve(count);
  placed.reserve(count);
  dudes_.assign(static_cast<std::size_t>(count), nullptr);
  dudePlaces_.assign(static_cast<std::size_t>(count), engine::Vector2{});
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* dude = manager.fatDudes[i].get();
    if (!dude) continue;
    all_.push_back(i);
    const engine::Vector3 p = dude->transform()->position();
    const engine::Vector2 at(p.x, p.y);
    dudes_[static_cast<std::size_t>(i)] = dude;
    dudePlaces_[static_cast<std::size_t>(i)] = at;
    if (!Finite(at)) {
      wild_.push_back(i);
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
  if (cells > budget) cell *= std::sqrt(cells / budget) * 1.01;
  minX_ = minX;
  minY_ = minY;
  inverseCell_ = 1.0 / cell;
  columns_ = placed.empty() ? 0 : static_cast<int>(std::floor((maxX - minX) * inverseCell_)) + 1;
  rows_ = placed.empty() ? 0 : static_cast<int>(std::floor((maxY - minY) * inverseCell_)) + 1;

  // A counting sort keeps each cell's dudes in registry order.
  const int cellCount = columns_ * rows_;
  std::vector<int> cellOf(placed.size());
  cellStarts_.assign(static_cast<std::size_t>(cellCount) + 1, 0);
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const int cx =
        std::clamp(static_cast<int>((places[k].x - minX_) * inverseCell_), 0, columns_ - 1);
    const int cy = std::clamp(static_cast<int>((places[k].y - minY_) * inverseCell_), 0, rows_ - 1);
    cellOf[k] = cy * columns_ + cx;
    ++cellStarts_[cellOf[k] + 1];
  }
  for (int c = 0; c < cellCount; ++c) cellStarts_[c + 1] += cellStarts_[c];
  cellIndices_.assign(placed.size(), 0);
  cellPlaces_.assign(placed.size(), engine::Vector2{});
  std::vector<int> fill(cellStarts_.begin(), cellStarts_.end() - 1);
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const int slot = fill[cellOf[k]]++;
    cellIndices_[slot] = placed[k];
    cellPlaces_[slot] = places[k];
  }
  marks_.assign((static_cast<std::size_t>(count) + 63) / 64, 0);
  stamp_ = StampOf(manager);
}

void CrowdGrid::Query(const engine::Vector2& centre, float reach, std::vector<int>& out) const {
  out.clear();
  if (!enabled.get() || !Finite(centre) || !std::isfinite(reach)) {
    out = all_;
    return;
  }
  if (columns_ > 0 && rows_ > 0 && reach >= 0.0f) {
    // Generous against float rounding of the caller's distance: a dude exactly at the edge of
    // the reach must never fall into a cell outside the range.
    const double margin =
        1e-3 * (double{reach} + std::abs(double{centre.x}) + std::abs(double{centre.y}) + 1.0);
    const double r = double{reach} + margin;
    const auto column = [this](double x) {
      return static_cast<int>(
          std::clamp(std::floor((x - minX_) * inverseCell_), -1.0, static_cast<double>(columns_)));
    };
    const auto row = [this](double y) {
      return static_cast<int>(
          std::clamp(std::floor((y - minY_) * inverseCell_), -1.0, static_cast<double>(rows_)));
    };
    const int x0 = std::max(column(centre.x - r), 0);
    const int x1 = std::min(column(centre.x + r), columns_ - 1);
    const int y0 = std::max(row(centre.y - r), 0);
    const int y1 = std::min(row(centre.y + r), rows_ - 1);
    // Each cell lists its dudes in registry order but the cells interleave: a bit per registry
    // position, read back word by word, puts them in order for a fraction of a sort's cost.
    int lowest = static_cast<int>(marks_.size()) * 64;
    int highest = -1;
    const auto mark = [&](int i) {
      marks_[static_cast<std::size_t>(i) >> 6] |= std::uint64_t{1} << (i & 63);
      lowest = std::min(lowest, i);
      highest = std::max(highest, i);
    };
    // The corners of the cell range lie outside the reach: a dude out of reach by more than the
    // margin is left out here.
    const double r2 = r * r;
    for (int cy = y0; cy <= y1; ++cy)
      for (int cx = x0; cx <= x1; ++cx) {
        const int c = cy * columns_ + cx;
        for (int k = cellStarts_[c]; k < cellStarts_[c + 1]; ++k) {
          const double dx = double{cellPlaces_[k].x} - centre.x;
          const double dy = double{cellPlaces_[k].y} - centre.y;
          if (dx * dx + dy * dy <= r2) mark(cellIndices_[k]);
        }
      }
    for (const int i : wild_) mark(i);
    if (highest < 0) return;
    for (int w = lowest >> 6; w <= highest >> 6; ++w) {
      std::uint64_t bits = marks_[static_cast<std::size_t>(w)];
      marks_[static_cast<std::size_t>(w)] = 0;
      while (bits != 0) {
        out.push_back(w * 64 + std::countr_zero(bits));
        bits &= bits - 1;
      }
    }
    return;
  }
  out = wild_;
}

}  // namespace game
