#pragma once
// The platform layer's on-screen cursor of one player: it follows the mouse, a gamepad's stick
// or the relative movement of an exercise controller, and reports its buttons as click events.
// The game carries a twin, game::CustomCursor, that drops food instead; the two classes keep
// separate registries.
//
// Main thread only. The manager (Vantor.MgrMultiCursor) makes, registers and colours cursors;
// destruction unregisters them.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/core/Vector3.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
class Camera;
}

namespace game::vantor {

class CustomCursor : public engine::Component {
  BM_COMPONENT_NAMED(CustomCursor, engine::Component, "Vantor.CustomCursor")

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
  // In registration order (the index decides the party side), and by vantorId.
  static inline engine::Static<std::vector<engine::Ref<CustomCursor>>> allCursors;
  static inline engine::Static<std::map<std::string, engine::Ref<CustomCursor>, std::less<>>>
      allCursorsDict;
  engine::Color color = engine::Color::white;
  // Held in the last processed frame.
  bool IsBtn2Down = false;
  bool IsBtn1Down = false;
  // Raised in every frame a button is held, with the cursor's position.
  engine::Event<engine::Vector3> OnClickBtn1;
  engine::Event<engine::Vector3> OnClickBtn2;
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
  // Screen pixels by the engine's main camera; zero without one.
  engine::Vector3 ScreenPosition() const;
  // One step: move by relMul per unit, raise the click events of held buttons, keep within the
  // main camera's view.
  void ProcessRawDeltaInput(float xRel, float yRel, bool btn1State, bool btn2State);

  // This cursor's index in allCursors, -1 when it is not registered.
  int IndexInAllCursors() const;
};

}  // namespace game::vantor
