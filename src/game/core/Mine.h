#pragma once
// The level's goal: the ship touching it wins the level. While the level runs its material
// pulses between two colours, and a mine that has fallen out of the level is noted in the store
// ("MineOutsideLevel"). A campaign mine wins once; in the level editor it never wins, so that
// trying a level out does not end the editing.

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Renderer.h"

namespace game {

class Mine : public engine::Component {
  BM_COMPONENT(Mine, engine::Component)

 public:
  float colorPulseTimeMul = 1.0f;
  engine::Color colorPulseCol1 = engine::Color::white;
  engine::Color colorPulseCol2 = engine::Color::red;
  // Shapes the pulse when useCurve is set.
  engine::AnimationCurve colorCurve;
  bool useCurve = false;
  // The object whose material pulses; set per scene. Without it nothing pulses.
  engine::Ref<engine::Renderer> visual;
  // A debug switch set from outside: wins once at the next frame, then clears itself.
  bool dbgWin = false;
  // The layer number of "Ship", taken before the first frame.
  int shipLayer = 0;
  // The renderer on visual's object, taken before the first frame.
  engine::Ref<engine::Renderer> rend;
  // Once set the mine no longer reacts to the ship.
  bool destroyTriggered = false;

  void Start() override;
  // The fall-out note, the debug switch, the pulse.
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  // Wins the level through the level controller, except in the scene "LevelEditor".
  void WinTrigger();
};

}  // namespace game
