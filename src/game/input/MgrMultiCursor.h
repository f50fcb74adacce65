#pragma once
// The game's cursor manager: one cursor per connected gamepad (the first four) and per exercise
// controller, made from a template, coloured by how many cursors it has made, and the switch
// between the single mouse cursor and Vantor mode (several controllers play; the mouse arrow is
// hidden and the level controller leaves spawning to the cursors). Cursors made during a party
// mode get their side's trail. The twin of the platform layer's Vantor.MgrMultiCursor.
//
// It lives for the run (in the services), so its cursors stay across scene loads and their
// trails are recoloured after every load.
//
// Main thread only. Gamepads come from the engine's joystick slots, Vantor devices from the
// per-device inputs of the linker client (vantor::ControlInput::GetCurrentMultiValues).

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Template.h"
#include "game/core/MultiCursor.h"
#include "game/input/CustomCursor.h"
#include "game/vantor/CursorRules.h"

namespace game {

struct CustomCursorEntry {
  std::string id;
  engine::Ref<CustomCursor> cursor;
  float lastUpdated = 0.0f;  // real time of creation
};

class MgrMultiCursor : public engine::Component, public MultiCursor {
  BM_COMPONENT(MgrMultiCursor, engine::Component)

 public:
  static inline engine::Static<engine::Ref<MgrMultiCursor>> it;

  engine::Template cursorTemplate;
  // Not settled what it should do: on, no Vantor cursors are made and the mode never switches.
  bool activateVantorSoOrSo = false;
  bool alwaysColorTrailTwoPartyBased = false;
  // Every cursor made, in order; never shortened, so colours go on counting.
  std::vector<CustomCursorEntry> cursors;
  engine::Ref<engine::GameObject> mainCursorArrow;
  engine::Ref<engine::GameObject> mainCursorSteeringWheel;
  engine::Ref<engine::GameObject> mainCursorTrail;
  bool isVantorActiv = false;
  std::vector<engine::Color> cursorColors = vantor::CursorRules::DefaultColors();
  bool showSteeringWheelCursorAndTrail = true;
  // Pad slots known as connected, in the order they were noticed.
  std::vector<int> GameControllersConnected;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void CheckAndCreateCursors();
  void UpdateControllerListing(int id, bool connected);
  void RepopulateControllers();
  CustomCursor* CreateCustomCursor(const std::string& multiId);
  void ActivateVantorMode();
  void DeactivateVantorMode();
  void OnLevelSwitch(engine::Scene scene, engine::LoadSceneMode mode);

  bool IsVantorActive() const override { return isVantorActiv; }

 private:
  bool subscribed_ = false;
};

}  // namespace game
