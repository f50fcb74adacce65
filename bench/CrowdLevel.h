#pragma once
// A level as the game lays it out, for the benchmarks: a box of static walls, the dudes as
// instances of the content's fat_dude template under one root object "Crowd" (each with its
// "Visual" child), and, for a level that plays, the content's level_controller template (the
// level controller, the crowd registry and the sound manager) and burgers made from the burger
// template. The scene is YAML text read by the scene-file reader and loaded as a scene, exactly
// as a level file would be.
//
// The dudes stand in rows of a pile (0.39 apart across, 0.41 up) whose width grows with the
// square root of their number, so that every crowd has the same density.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioTypes.h"
#include "engine/core/Clock.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTypes.h"
#include "engine/scenefile/Content.h"
#include "engine/scenefile/SceneFile.h"
#include "game/GameTypes.h"

namespace bench {

struct CrowdSpot {
  float x = 0.0f;
  float y = 0.0f;
  float scale = 1.0f;  // 1 unless the layout gives the dudes sizes of their own
};

struct CrowdLayout {
  int dudes = 4000;
  // The level controller, its crowd registry (which jitters the dudes' sizes as it registers
  // them) and its sound manager.
  bool levelController = false;
  // Without the registry: each dude gets a size of its own in [0.8, 1], as the jitter would.
  bool ownSizes = false;
  int burgers = 0;
  // A trigger band low across the pile, so that the step dispatches trigger entries.
  bool triggerBand = false;

  int perRow() const {
    return std::max(8, static_cast<int>(std::lround(75.0 * std::sqrt(dudes / 4000.0))));
  }
  float halfWidth() const { return 0.5f * 0.39f * static_cast<float>(perRow()) + 0.6f; }
  float pileHeight() const {
    return 0.5f + 0.41f * static_cast<float>((dudes + perRow() - 1) / perRow());
  }

  // Where the dudes stand, in the order of the scene file. The floats are those the scene
  // file's text reads back (9 significant digits), so that a raw Box2D world built from these
  // starts where the engine's does.
  std::vector<CrowdSpot> Spots() const {
    std::vector<CrowdSpot> spots;
    std::uint32_t seed = 20240601u;
    const int row = perRow();
    const float left = -halfWidth() + 0.8f;
    for (int i = 0; i < dudes; ++i) {
      seed = seed * 1664525u + 1013904223u;
      CrowdSpot s;
      s.x = Exact(left + 0.39f * static_cast<float>(i % row));
      s.y = Exact(0.5f + 0.41f * static_cast<float>(i / row));
      if (ownSizes) s.scale = Exact(0.8f + 0.2f * static_cast<float>(seed >> 8) / 16777216.0f);
      spots.push_back(s);
    }
    return spots;
  }

  // Burgers over the pile, spread by a fixed sequence: the first 25 cover it as evenly as the
  // first 100 do.
  std::vector<CrowdSpot> BurgerSpots() const {
    std::vector<CrowdSpot> spots;
    std::uint32_t seed = 7u;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int k = 0; k < burgers; ++k) {
      CrowdSpot s;
      s.x = Exact(-halfWidth() + 1.0f + next() * (2.0f * halfWidth() - 2.0f));
      s.y = Exact(1.0f + next() * (pileHeight() - 1.5f));
      spots.push_back(s);
    }
    return spots;
  }

  struct Wall {
    float x, y, width, height;
    bool trigger;
  };
  std::vector<Wall> Walls() const {
    const float w = halfWidth();
    const float h = pileHeight() + 30.0f;
    std::vector<Wall> walls = {{0.0f, -0.5f, 2.0f * w + 2.0f, 1.0f, false},
                               {-w - 0.5f, 0.5f * h, 1.0f, h, false},
                               {w + 0.5f, 0.5f * h, 1.0f, h, false}};
    if (triggerBand) walls.push_back({0.0f, 2.0f, 2.0f * w - 0.2f, 0.5f, true});
    return walls;
  }

  std::string SceneText() const {
    std::string text = "objects:\n";
    char line[256];
    if (levelController) text += "  - {template: level_controller, name: Level}\n";
    for (const Wall& wall : Walls()) {
      std::snprintf(line, sizeof line,
                    "  - {name: %s, transform: {position: [%.9g, %.9g, 0]}, components: "
                    "[{type: BoxCollider2D, size: [%.9g, %.9g]%s}]}\n",
                    wall.trigger ? "Band" : "Wall", wall.x, wall.y, wall.width, wall.height,
                    wall.trigger ? ", isTrigger: true" : "");
      text += line;
    }
    text += "  - name: Crowd\n    children:\n";
    int i = 0;
    for (const CrowdSpot& s : Spots()) {
      char scale[48] = "";
      if (ownSizes) std::snprintf(scale, sizeof scale, ", scale: %.9g", s.scale);
      std::snprintf(line, sizeof line,
                    "      - {template: fat_dude, name: Dude %d, transform: {position: [%.9g, "
                    "%.9g, 0]%s}}\n",
                    i++, s.x, s.y, scale);
      text += line;
    }
    for (const CrowdSpot& s : BurgerSpots()) {
      std::snprintf(line, sizeof line,
                    "  - {template: burger, transform: {position: [%.9g, %.9g, 0]}}\n", s.x, s.y);
      text += line;
    }
    return text;
  }

 private:
  static float Exact(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return std::strtof(text, nullptr);
  }
};

// A headless run of the game's content with a manual clock: the program's set-up without a
// window, so that scenes, templates and assets load as they do in play.
class ContentRuntime {
 public:
  ContentRuntime() {
    engine::Log::SetConsole(false);
    engine::RuntimeSettings settings;
    auto clock = std::make_unique<engine::ManualClock>();
    clock_ = clock.get();
    settings.clock = std::move(clock);
    settings.contentPath = BM_CONTENT_DIR;
    settings.generatedContentPath = BM_GENERATED_CONTENT_DIR;
    engine::RegisterCoreTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAudioTypes();
    game::RegisterGameTypes();
    runtime_ = std::make_unique<engine::Runtime>(std::move(settings));
    engine::scenefile::Content::Register(BM_CONTENT_DIR);
    engine::scenefile::Content::RegisterRecordAssets<engine::PhysicsMaterial2D>(
        std::filesystem::path(BM_CONTENT_DIR) / "physics_materials");
    engine::RegisterRenderAssets();
    engine::RegisterAudioAssets();
  }

  // Registers the layout as the scene "bench" and loads it (at once: no frame is running).
  void Load(const CrowdLayout& layout) {
    const std::string text = layout.SceneText();
    engine::SceneManager::Register(
        "bench", [text] { engine::scenefile::SceneFile::ReadSceneText(text, "bench.yaml"); });
    engine::SceneManager::LoadScene("bench");
  }

  // One frame of exactly one fixed step.
  void Step() {
    clock_->Advance(engine::Time::kFixedDeltaTime);
    runtime_->Frame();
  }

  engine::Runtime& runtime() { return *runtime_; }

 private:
  engine::ManualClock* clock_ = nullptr;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace bench
