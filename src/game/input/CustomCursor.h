#pragma once
// The game's on-screen cursor of one player: it follows the mouse, a gamepad's stick or the
// relative movement of an exercise controller, and its two buttons drop burgers and apples
// through the level controller with cooldowns of its own. In Battle Royal its food acts on its
// side's fat dudes only. The twin of the platform layer's Vantor.CustomCursor, with its own
// registries.
//
// Main thread only. The manager (MgrMultiCursor) makes, registers and colours cursors;
// destruction unregisters them.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/core/Vector3.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace game {

class Attractor;

class CustomCursor : public engine::Component {
  BM_COMPONENT(CustomCursor, engine::Component)

 public:
  // The distance from the camera for mouse placement, and the z of the cursor's position.
  float z = 0.0f;
  bool IsController = false;
  // Gamepad index, 0 to 3.
  int ControllerId = 0;
  // Not a gamepad cursor: driven by its device's Vantor inputs (true) or the mouse.
  bool useVantor = false;
  // A Vantor device id, or "Gamepad" + index.
  std::string vantorId = "player1";
  // World units per frame per unit of relative input.
  float relMul = 0.1f;
  // Game-clock times of this cursor's last burger and apple.
  float timeSinceLastBurgerSpawned = -1000.0f;
  float timeSinceLastAppleSpawned = -1000.0f;
  // In registration order (the index decides the party side), and by vantorId.
  static inline engine::Static<std::vector<engine::Ref<CustomCursor>>> allCursors;
  static inline engine::Static<std::map<std::string, engine::Ref<CustomCursor>, std::less<>>>
      allCursorsDict;
  engine::Color color = engine::Color::white;
  // Held in the last processed frame.
  bool IsBtn2Down = false;
  bool IsBtn1Down = false;
  engine::Ref<engine::SpriteRenderer> cursorSprite;
  engine::Ref<engine::TrailRenderer> cursorTrail;

  // A mouse cursor hides the system pointer: it is the pointer.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void RegisterCursor(const std::string& _vantorId);
  void UnregisterCursor();
  void SetAsController(int id);
  void SetColor(const engine::Color& _color);
  // The trail runs from the colour to the same colour at alpha 0.
  void SetTrailColor(const engine::Color& _color);
  bool IsAnyDown() const { return IsBtn1Down || IsBtn2Down; }
  // Screen pixels by the level controller's main camera; zero without one.
  engine::Vector3 ScreenPosition() const;
  // One step: move by relMul per unit; without a level controller nothing more. Held buttons
  // spawn food at the new position once their cooldown has passed; then the cursor is kept
  // within the level camera's view.
  void ProcessRawDeltaInput(float xRel, float yRel, bool btn1State, bool btn2State);

  // This cursor's index in allCursors, -1 when it is not registered.
  int IndexInAllCursors() const;

 private:
  // In Battle Royal: acts on this cursor's side only, in the side's colour.
  void AssignSide(Attractor* food) const;
};

}  // namespace game
