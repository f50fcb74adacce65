#pragma once
// The controller of the scene "LevelEditor": the player picks placeable objects from the main
// menu, drops them with the pointer, moves, turns, deletes and connects them through the item
// menu that opens beside the selected one, tries the level out and saves or loads it by name.
//
// Edit mode: no physics for the placed objects, no food from the pointer. Test mode saves the
// level as kTestLevel first, turns physics, spawners and teleporters on and lets the pointer
// drop food; leaving it throws the played level away and loads kTestLevel again, so a test never
// changes what was built. Files go through LevelLoader::it.
//
// Names typed into the load and save fields never leave the levels folder (LevelName); a refused
// name, a failed save or a level that cannot be opened is told in an in-world message and leaves
// the editor as it was. Saving over an existing level asks first, in the generic menu.
//
// One per scene, main thread only.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Vector3.h"
#include "engine/ui/InputField.h"
#include "game/editor/file/PlaceableObjectTypes.h"

namespace game {

class LevelEditor : public engine::Component {
  BM_COMPONENT(LevelEditor, engine::Component)

 public:
  // The level every test is played from.
  static constexpr const char* kTestLevel = "Test918273645";
  // Around the pointer, in world units, within which a click finds a placed object.
  static constexpr float kClickRadius = 0.1f;

  // The picker UI; not used by the editor itself.
  engine::Ref<engine::GameObject> itemPicker;
  engine::Ref<engine::GameObject> mainMenu;
  engine::Ref<engine::GameObject> itemMenu;
  engine::Ref<engine::InputField> loadLevelInput;
  engine::Ref<engine::InputField> saveLevelInput;
  // Shown in the item menu only for a teleporter entry.
  engine::Ref<engine::GameObject> connectTeleporterButton;
  engine::Template fattySpawnerTemplate;
  engine::Template crate1by1Template;
  engine::Template crate4by1Template;
  engine::Template dangerMovableTemplate;
  engine::Template goalMovableTemplate;
  engine::Template shipTemplate;
  engine::Template dangerStaticTemplate;
  engine::Template teleportInTemplate;
  engine::Template teleportOutTemplate;
  engine::Template arrowLineBetweenTeleportTemplate;
  // The in-world message the editor tells the player things with: a DiegeticMessage.
  engine::Template templateMessage;
  engine::Ref<engine::GameObject> pickedItem;
  // Every placed object, in placing and loading order.
  std::vector<engine::Ref<engine::GameObject>> levelObjects;
  bool isTurningItem = false;
  bool isMovingItem = false;
  bool isTesting = false;
  bool isConnectingTeleporter = false;
  bool isInMainMenu = true;
  bool isInItemMenu = false;
  static constexpr float mousePosZ = 0.0f;

  void Start() override;
  void Update() override;

  // The nine pick buttons: a new object of that kind follows the pointer until it is let go.
  void Pick1by1CratePressed();
  void Pick4by1CratePressed();
  void PickDangerStaticPressed();
  void PickDangerMovablePressed();
  void PickGoalMovablePressed();
  void PickShipPressed();
  void PickFattySpawnerPressed();
  void PickTeleportInPressed();
  void PickTeleportOutPressed();
  // The item menu; the move and turn buttons act on press.
  void MoveItemDown();
  void TurnItemDown();
  void DeleteItemPressed();
  void ConnectTeleporterPressed();
  void LoadLevelPressed();
  void SaveLevelPressed();
  void TestLevelPressed();
  // Opens or closes the main menu; ends a test.
  void MainMenuPressed();

  void PickItem(engine::GameObject* picked);
  // The placed object under the pointer, or null.
  engine::GameObject* SearchClickedItems();
  void SetupConnectionLine(engine::GameObject* fromGo, engine::GameObject* toGo);
  void CleanLevel();
  void SetTestingStateOfLevelObjects(bool isTestingActive);
  void EnterTesting();
  void LeaveTesting();
  void ToggleMainMenu(bool active);
  void ToggleItemMenu(bool active);

  // Tells the player `text` in the world, in front of the camera.
  void ShowMessage(const std::string& text);

 private:
  engine::Vector3 PointerWorld() const;
  // Whether this frame's pointer press or release already belongs to a control.
  bool PointerTaken() const;
  void MarkControlUsed();
  void PickNew(const engine::Template& blueprint, PlaceableObjectTypes kind);
  std::vector<engine::GameObject*> Placed() const;
  void SimulatePlaced(bool simulated);
  void RemoveLinesFrom(engine::GameObject* entry);
  void SaveAs(const std::string& name);
  void ReplaceLevelObjects(const std::vector<engine::GameObject*>& loaded);

  std::int64_t controlFrame_ = -1;
};

}  // namespace game
