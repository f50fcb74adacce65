/*
 * Lets the player place, move, turn, connect, delete, save and test level objects with the
 * pointer. Menu buttons set pickedItem and one of the mode flags, and Update carries the mode out
 * until a click or release ends it. levelObjects is the level as saving, testing and cleaning see
 * it. While editing, bodies are out of the simulation and helper colliders make items clickable; a
 * test reverses this after saving the level under kTestLevel, and leaving the test loads that copy
 * back. Every button handler records its frame, so that its click does not also act on the level.
 */
#include "game/editor/LevelEditor.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/AtomicFile.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameCore.h"
#include "game/core/LiquidManager.h"
#include "game/core/Spawner.h"
#include "game/core/Teleporter.h"
#include "game/editor/LineBetweenObjects.h"
#include "game/editor/file/CustomLevelFile.h"
#include "game/editor/file/SerializableSceneObject.h"
#include "game/flow/LevelLoader.h"
#include "game/ui/DiegeticGenericMenu.h"
#include "game/ui/DiegeticMessage.h"
#include "game/ui/UIMainScript.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Input;
using engine::Log;
using engine::Vector3;

constexpr float kRadiansToDegrees = 57.29578f;

// Looks on the object itself and not in its children, so callers pass the root of a placed item.
// Null gives null.
const SerializableSceneObject* KindOf(const GameObject* go) {
  return go ? go->GetComponent<SerializableSceneObject>() : nullptr;
}

// False for null, which lets ToggleItemMenu ask while nothing is picked.
bool IsKind(const GameObject* go, PlaceableObjectTypes kind) {
  const SerializableSceneObject* placeable = KindOf(go);
  return placeable && placeable->placeableType == kind;
}

// Switches a single component, the one the search returns, and does nothing when there is none.
template <class T>
void EnableInChildren(GameObject* go, bool enabled) {
  if (T* component = go->GetComponentInChildren<T>(true)) component->set_enabled(enabled);
}

// Items without a body pass through unchanged, so callers need not sort them out first.
void SetBodySimulated(GameObject* go, bool simulated) {
  if (auto* body = go->GetComponentInChildren<engine::Rigidbody2D>(true))
    body->set_simulated(simulated);
}

}  // namespace

void LevelEditor::Reflect(engine::TypeBuilder<LevelEditor>& t) {
  t.Field("itemPicker", &LevelEditor::itemPicker)
      .Field("mainMenu", &LevelEditor::mainMenu)
      .Field("itemMenu", &LevelEditor::itemMenu)
      .Field("loadLevelInput", &LevelEditor::loadLevelInput)
      .Field("saveLevelInput", &LevelEditor::saveLevelInput)
      .Field("connectTeleporterButton", &LevelEditor::connectTeleporterButton)
      .Field("fattySpawnerTemplate", &LevelEditor::fattySpawnerTemplate)
      .Field("crate1by1Template", &LevelEditor::crate1by1Template)
      .Field("crate4by1Template", &LevelEditor::crate4by1Template)
      .Field("dangerMovableTemplate", &LevelEditor::dangerMovableTemplate)
      .Field("goalMovableTemplate", &LevelEditor::goalMovableTemplate)
      .Field("shipTemplate", &LevelEditor::shipTemplate)
      .Field("dangerStaticTemplate", &LevelEditor::dangerStaticTemplate)
      .Field("teleportInTemplate", &LevelEditor::teleportInTemplate)
      .Field("teleportOutTemplate", &LevelEditor::teleportOutTemplate)
      .Field("arrowLineBetweenTeleportTemplate", &LevelEditor::arrowLineBetweenTeleportTemplate)
      .Field("templateMessage", &LevelEditor::templateMessage)
      .Field("isInMainMenu", &LevelEditor::isInMainMenu)
      .Field("isInItemMenu", &LevelEditor::isInItemMenu)
      .Operation("Pick1by1CratePressed", &LevelEditor::Pick1by1CratePressed)
      .Operation("Pick4by1CratePressed", &LevelEditor::Pick4by1CratePressed)
      .Operation("PickDangerStaticPressed", &LevelEditor::PickDangerStaticPressed)
      .Operation("PickDangerMovablePressed", &LevelEditor::PickDangerMovablePressed)
      .Operation("PickGoalMovablePressed", &LevelEditor::PickGoalMovablePressed)
      .Operation("PickShipPressed", &LevelEditor::PickShipPressed)
      .Operation("PickFattySpawnerPressed", &LevelEditor::PickFattySpawnerPressed)
      .Operation("PickTeleportInPressed", &LevelEditor::PickTeleportInPressed)
      .Operation("PickTeleportOutPressed", &LevelEditor::PickTeleportOutPressed)
      .Operation("MoveItemDown", &LevelEditor::MoveItemDown)
      .Operation("TurnItemDown", &LevelEditor::TurnItemDown)
      .Operation("DeleteItemPressed", &LevelEditor::DeleteItemPressed)
      .Operation("ConnectTeleporterPressed", &LevelEditor::ConnectTeleporterPressed)
      .Operation("LoadLevelPressed", &LevelEditor::LoadLevelPressed)
      .Operation("SaveLevelPressed", &LevelEditor::SaveLevelPressed)
      .Operation("TestLevelPressed", &LevelEditor::TestLevelPressed)
      .Operation("MainMenuPressed", &LevelEditor::MainMenuPressed);
}

// Brings both menus in line with the flags set in the scene and begins with an empty level in edit
// mode.
void LevelEditor::Start() {
  pickedItem = nullptr;
  ToggleItemMenu(isInItemMenu);
  ToggleMainMenu(isInMainMenu);
  levelObjects.clear();
  if (GameCore* core = GameCore::it.get().get()) core->isEditorInEditMode = true;
}

// First the picked item follows the pointer, then a release may end the move or turn, and last a
// press may connect or pick. During a test none of this runs, so played objects cannot be dragged.
void LevelEditor::Update() {
  if (isTesting) return;
  const Vector3 m = PointerWorld();

  if (GameObject* picked = pickedItem.get()) {
    engine::Transform* transform = picked->transform();
    if (isTurningItem) {
      const Vector3 at = transform->position();
      // The angle points the item's up axis at the pointer. A pointer straight above gives 0
      // degrees, one straight to the right gives atan2(-1, 0), which is -90.
      const float angle = std::atan2(-(m.x - at.x), m.y - at.y) * kRadiansToDegrees;
      // A pointer exactly on the item gives no direction, so the item keeps its rotation.
      if (m.x != at.x || m.y != at.y)
        transform->set_rotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
    } else if (isMovingItem) {
      transform->set_position({m.x, m.y, mousePosZ});
    }
  }
  // With the main menu open, clicks belong to the menu and are not read as picks or drops.
  if (isInMainMenu) return;

  // The press or release that worked a control is not also a click in the level.
  const bool controlThisFrame = controlFrame_ == engine::Time::frameCount();
  if (Input::GetMouseButtonUp(0) && pickedItem && !controlThisFrame) {
    if (isMovingItem) {
      // The item is set down before its menu opens, because ToggleItemMenu places the menu at the
      // item's position.
      pickedItem->transform()->set_position({m.x, m.y, mousePosZ});
      isMovingItem = false;
      ToggleItemMenu(true);
    } else if (isTurningItem) {
      isTurningItem = false;
      ToggleItemMenu(true);
    }
  }

  if (!Input::GetMouseButtonDown(0) || PointerTaken()) return;
  // A miss or a click on anything but an exit leaves this mode on, so the player can try again.
  // pickedItem is the entry all the while.
  if (isConnectingTeleporter) {
    GameObject* clicked = SearchClickedItems();
    Log::Info("Connecting ");
    if (clicked == nullptr) return;
    // KindOf cannot be null here, since SearchClickedItems returns only objects that have a kind.
    Log::Info("Connecting " + std::string(engine::EnumName(KindOf(clicked)->placeableType)));
    if (!IsKind(clicked, PlaceableObjectTypes::TeleportOut) || !pickedItem) return;
    CustomLevelFile::Connect(*pickedItem.get(), clicked);
    // Old lines go first, so an entry that is connected anew does not keep the line to its former
    // exit.
    RemoveLinesFrom(pickedItem.get());
    SetupConnectionLine(pickedItem.get(), clicked);
    isConnectingTeleporter = false;
    ToggleItemMenu(true);
  } else if (pickedItem) {
    GameObject* clicked = SearchClickedItems();
    // A click on empty ground or on the picked item itself keeps the selection as it is.
    if (clicked != nullptr && clicked != pickedItem.get()) {
      pickedItem = clicked;
      ToggleItemMenu(true);
    }
  } else {
    GameObject* clicked = SearchClickedItems();
    pickedItem = clicked;
    if (clicked != nullptr) ToggleItemMenu(true);
  }
}

// ---- picking --------------------------------------------------------------------------------

void LevelEditor::PickNew(const engine::Template& blueprint, PlaceableObjectTypes kind) {
  // Marked before the template check, so the click is used up even when no object is made.
  MarkControlUsed();
  if (!blueprint) {
    Log::Error("LevelEditor: no template for " + std::string(engine::EnumName(kind)));
    return;
  }
  const Vector3 m = PointerWorld();
  // The new item starts under the pointer on the editor's own z and keeps the rotation of its
  // template.
  GameObject* go = engine::Instantiate(blueprint, {m.x, m.y, mousePosZ},
                                       blueprint.root()->transform()->localRotation());
  // Puts the new item into its editing state: nothing moves or acts, and it has a collider for
  // SearchClickedItems to find. SetTestingStateOfLevelObjects switches the same parts, so a kind
  // added here usually needs a case there too.
  switch (kind) {
    case PlaceableObjectTypes::DangerMovable:
    case PlaceableObjectTypes::GoalMovable:
    case PlaceableObjectTypes::Ship:
      SetBodySimulated(go, false);
      break;
    case PlaceableObjectTypes::TeleportIn:
      // The entry must not teleport anything while it is edited, but its box has to be on for
      // clicks.
      EnableInChildren<Teleporter>(go, false);
      EnableInChildren<engine::BoxCollider2D>(go, true);
      break;
    case PlaceableObjectTypes::TeleportOut:
      EnableInChildren<engine::CircleCollider2D>(go, true);
      break;
    case PlaceableObjectTypes::SpawnerNeutral:
      if (auto* spawner = go->GetComponentInChildren<Spawner>(true)) {
        // A spawner at rest pours nothing; its sprite and circle are switched on to give the
        // player something to see and click.
        spawner->set_enabled(false);
        EnableInChildren<engine::SpriteRenderer>(spawner->gameObject(), true);
        EnableInChildren<engine::CircleCollider2D>(spawner->gameObject(), true);
      }
      break;
    default:
      break;
  }
  // Set before PickItem, which starts the move but leaves the selection to its caller.
  pickedItem = go;
  PickItem(go);
}

void LevelEditor::Pick1by1CratePressed() {
  PickNew(crate1by1Template, PlaceableObjectTypes::Pier1by1);
}
void LevelEditor::Pick4by1CratePressed() {
  PickNew(crate4by1Template, PlaceableObjectTypes::Pier1by4);
}
void LevelEditor::PickDangerStaticPressed() {
  PickNew(dangerStaticTemplate, PlaceableObjectTypes::DangerStatic);
}
void LevelEditor::PickDangerMovablePressed() {
  PickNew(dangerMovableTemplate, PlaceableObjectTypes::DangerMovable);
}
void LevelEditor::PickGoalMovablePressed() {
  PickNew(goalMovableTemplate, PlaceableObjectTypes::GoalMovable);
}
void LevelEditor::PickShipPressed() {
  PickNew(shipTemplate, PlaceableObjectTypes::Ship);
}
void LevelEditor::PickFattySpawnerPressed() {
  PickNew(fattySpawnerTemplate, PlaceableObjectTypes::SpawnerNeutral);
}
void LevelEditor::PickTeleportInPressed() {
  PickNew(teleportInTemplate, PlaceableObjectTypes::TeleportIn);
}
void LevelEditor::PickTeleportOutPressed() {
  PickNew(teleportOutTemplate, PlaceableObjectTypes::TeleportOut);
}

// Enters a new object into the level and lets it hang on the pointer until the next release. It
// appends without looking for duplicates, so it must be called once per object.
void LevelEditor::PickItem(GameObject* picked) {
  levelObjects.emplace_back(picked);
  isMovingItem = true;
  // The main menu has to close, because Update does not get as far as the release that drops the
  // item while it is open.
  ToggleMainMenu(false);
}

// ---- the item menu --------------------------------------------------------------------------

void LevelEditor::MoveItemDown() {
  MarkControlUsed();
  // The selection stays, and the item menu comes back when the button is released in Update.
  isMovingItem = true;
  ToggleItemMenu(false);
}

void LevelEditor::TurnItemDown() {
  MarkControlUsed();
  // Turning is checked before moving in Update, and a release ends it in the same way.
  isTurningItem = true;
  ToggleItemMenu(false);
}

void LevelEditor::DeleteItemPressed() {
  MarkControlUsed();
  if (GameObject* picked = pickedItem.get()) {
    // Taken off the list by hand, so the object is out of the level at once, whatever the moment
    // of its actual destruction.
    std::erase(levelObjects, engine::Ref<GameObject>(picked));
    engine::Destroy(picked);
  }
  pickedItem = nullptr;
  ToggleItemMenu(false);
}

void LevelEditor::ConnectTeleporterPressed() {
  MarkControlUsed();
  // The picked entry stays selected; the next click on an exit in Update completes the connection.
  isConnectingTeleporter = true;
  ToggleItemMenu(false);
}

// The flag is recorded even when the scene has no menu object. On opening, the menu is fitted to
// the picked item, so pickedItem must be set before the call.
void LevelEditor::ToggleItemMenu(bool active) {
  isInItemMenu = active;
  if (!itemMenu) return;
  itemMenu->SetActive(active);
  if (!active) return;
  // Only an entry can start a connection, so the button is hidden for every other kind.
  if (connectTeleporterButton)
    connectTeleporterButton->SetActive(IsKind(pickedItem.get(), PlaceableObjectTypes::TeleportIn));
  if (pickedItem) {
    const Vector3 at = pickedItem->transform()->position();
    engine::Transform* menu = itemMenu->transform();
    // The menu takes x and y from the item but keeps its own z, and with it its depth in the
    // scene.
    menu->set_position({at.x, at.y, menu->position().z});
  }
}

void LevelEditor::ToggleMainMenu(bool active) {
  // Update goes by this flag and not by the menu object, so it is kept even without one.
  isInMainMenu = active;
  if (mainMenu) mainMenu->SetActive(active);
}

// ---- finding and connecting -----------------------------------------------------------------

GameObject* LevelEditor::SearchClickedItems() {
  const Vector3 m = PointerWorld();
  // Bodies out of the simulation are out of the queries too.
  SimulatePlaced(true);
  GameObject* found = nullptr;
  if (engine::Collider2D* hit = engine::Physics2D::OverlapCircle({m.x, m.y}, kClickRadius)) {
    // The collider may sit on a child, while the kind is on the root. Only this one hit is
    // considered: if its root has no kind, the click counts as a miss.
    GameObject* top = hit->transform()->root()->gameObject();
    if (KindOf(top) != nullptr) found = top;
  }
  // Runs whether or not something was found, since bodies must be out of the simulation while
  // editing. For the same reason this search does not belong in a running test, where it would
  // freeze the level.
  SimulatePlaced(false);
  return found;
}

void LevelEditor::SetupConnectionLine(GameObject* fromGo, GameObject* toGo) {
  // An entry without an exit arrives here with a null toGo and simply gets no line.
  if (!arrowLineBetweenTeleportTemplate || fromGo == nullptr || toGo == nullptr) return;
  GameObject* line = engine::Instantiate(arrowLineBetweenTeleportTemplate);
  if (auto* between = line->GetComponent<LineBetweenObjects>())
    between->Setup(fromGo, toGo);
  else
    Log::Warning("LevelEditor: the connection line template has no LineBetweenObjects");
}

// Lines are not entered in levelObjects, so they are found by searching the scene for those that
// start at this entry.
void LevelEditor::RemoveLinesFrom(GameObject* entry) {
  for (LineBetweenObjects* line : engine::FindObjectsOfType<LineBetweenObjects>())
    if (line->fromGo.get() == entry) engine::Destroy(line->gameObject());
}

// ---- cleaning and testing -------------------------------------------------------------------

void LevelEditor::CleanLevel() {
  // The selection is not touched here; callers that clean the level drop pickedItem themselves.
  for (const auto& go : levelObjects)
    if (go) engine::Destroy(go.get());
  if (GameCore* core = GameCore::it.get().get()) core->CleanUpBurgersAndApples();
  levelObjects.clear();
  // The dudes a test poured in go with it; the registry drops them on its next update, which
  // keeps every number and per-dude entry in step.
  if (LiquidManager* crowd = LiquidManager::it.get().get())
    for (const auto& dude : crowd->fatDudes)
      if (dude) engine::Destroy(dude.get());
}

// Switches the whole level between editing and playing. Helper colliders and sprites are on while
// editing, and bodies, spawners and teleporters are on while playing, hence the negated flag in
// some calls.
void LevelEditor::SetTestingStateOfLevelObjects(bool isTestingActive) {
  for (GameObject* go : Placed()) {
    // Done before the kind is looked up, so it reaches every placed object, with or without a
    // known kind.
    SetBodySimulated(go, isTestingActive);
    const SerializableSceneObject* placeable = KindOf(go);
    if (placeable == nullptr) continue;
    switch (placeable->placeableType) {
      case PlaceableObjectTypes::SpawnerNeutral:
        if (auto* spawner = go->GetComponentInChildren<Spawner>(true)) {
          EnableInChildren<engine::CircleCollider2D>(spawner->gameObject(), !isTestingActive);
          EnableInChildren<engine::SpriteRenderer>(spawner->gameObject(), !isTestingActive);
          spawner->set_enabled(isTestingActive);
        }
        break;
      case PlaceableObjectTypes::TeleportOut:
        EnableInChildren<engine::CircleCollider2D>(go, !isTestingActive);
        break;
      case PlaceableObjectTypes::TeleportIn:
        EnableInChildren<Teleporter>(go, isTestingActive);
        if (isTestingActive) {
          EnableInChildren<engine::LineRenderer>(go, false);
          // The lines are separate objects, so hiding the entry's own LineRenderer does not cover
          // them.
          for (LineBetweenObjects* line : engine::FindObjectsOfType<LineBetweenObjects>())
            if (line->fromGo.get() == go) line->gameObject()->SetActive(false);
        } else {
          // Freshly loaded entries get their line here too, since ReplaceLevelObjects ends with
          // this switch to editing.
          SetupConnectionLine(go, CustomLevelFile::ExitOf(*go));
        }
        break;
      default:
        break;
    }
  }
}

void LevelEditor::TestLevelPressed() {
  MarkControlUsed();
  EnterTesting();
}

// The level is saved before the physics starts, so the copy holds the items where the player put
// them and not where they fell. If saving fails, the editor stays in edit mode and shows the
// reason.
void LevelEditor::EnterTesting() {
  LevelLoader* loader = LevelLoader::it.get().get();
  std::string reason = "there is no level loader";
  if (loader == nullptr || !loader->Save(Placed(), kTestLevel, &reason)) {
    ShowMessage("Cannot test the level: " + reason);
    return;
  }
  isTesting = true;
  ToggleMainMenu(false);
  ToggleItemMenu(false);
  // Modes are dropped so that no half-done move or turn resumes after the test.
  isMovingItem = isTurningItem = isConnectingTeleporter = false;
  SetTestingStateOfLevelObjects(true);
  if (GameCore* core = GameCore::it.get().get()) core->isEditorInEditMode = false;
}

// Puts back the level as it was before the test by loading the saved copy in place of the played
// objects.
void LevelEditor::LeaveTesting() {
  isTesting = false;
  LevelLoader* loader = LevelLoader::it.get().get();
  std::string reason = "there is no level loader";
  if (loader == nullptr || loader->CustomLevelProblem(kTestLevel)) {
    // Without the saved test the played objects are all that is left of the level.
    ShowMessage("The test level is gone; the level stays as it was played");
    SetTestingStateOfLevelObjects(false);
  } else {
    CleanLevel();
    // A load that yields nothing is treated as an empty list, so the level is then empty.
    ReplaceLevelObjects(loader->Load(kTestLevel, &reason).value_or(std::vector<GameObject*>{}));
  }
  if (GameCore* core = GameCore::it.get().get()) core->isEditorInEditMode = true;
}

void LevelEditor::MainMenuPressed() {
  MarkControlUsed();
  // EnterTesting closes the main menu, so during a test a press goes past this branch and ends the
  // test below.
  if (isInMainMenu) {
    ToggleMainMenu(false);
    return;
  }
  ToggleMainMenu(true);
  ToggleItemMenu(false);
  // Dropped before LeaveTesting, which may destroy the picked object along with the level.
  pickedItem = nullptr;
  isMovingItem = isTurningItem = isConnectingTeleporter = false;
  if (isTesting) LeaveTesting();
}

// ---- loading and saving ---------------------------------------------------------------------

void LevelEditor::LoadLevelPressed() {
  MarkControlUsed();
  // A missing input field gives an empty name, which is passed to the same check as a typed one.
  const std::string name = loadLevelInput ? loadLevelInput->text() : std::string();
  LevelLoader* loader = LevelLoader::it.get().get();
  if (loader == nullptr) return ShowMessage("Cannot load: there is no level loader");
  // Checked first: a level that cannot be opened leaves the editor as it was.
  if (auto problem = loader->CustomLevelProblem(name))
    return ShowMessage("Cannot open \"" + name + "\": " + *problem);
  // The old level goes first, because ReplaceLevelObjects adds to the list and does not empty it.
  CleanLevel();
  pickedItem = nullptr;
  ToggleItemMenu(false);
  ReplaceLevelObjects(loader->Load(name).value_or(std::vector<GameObject*>{}));
  ShowMessage("Loaded \"" + name + "\"");
}

void LevelEditor::SaveLevelPressed() {
  MarkControlUsed();
  const std::string name = saveLevelInput ? saveLevelInput->text() : std::string();
  std::string refusal;
  const auto file = CustomLevelFile::FileOf(LevelLoader::LevelsFolder(), name, &refusal);
  if (!file) return ShowMessage("Cannot save: " + refusal);
  // A new name is saved straight away; a name in use leads to the question below.
  if (!engine::AtomicFile::Exists(*file)) return SaveAs(name);

  UIMainScript* ui = UIMainScript::it.get().get();
  DiegeticGenericMenu* menu = ui ? ui->SpawnGenericMenu() : nullptr;
  if (menu != nullptr) menu = ui->ActivateGenericMenu();
  // When the question cannot be shown, the save is refused, so an existing level is not replaced
  // without asking.
  if (menu == nullptr)
    return ShowMessage("\"" + name + "\" exists already; save under another name");
  if (menu->titleText) menu->titleText->set_text("Replace?");
  if (menu->footerText) menu->footerText->set_text("'-._");
  menu->AddText("A level named \"" + name + "\" exists already.", 120.0f);
  // The menu may outlast the editor, so its button holds a checked reference instead of a bare
  // pointer. The name is copied too, so that later typing in the input field does not change which
  // level is replaced.
  engine::Ref<LevelEditor> self(this);
  menu->AddButton("Replace it", [self, name] {
    if (!self) return;
    if (UIMainScript* current = UIMainScript::it.get().get()) current->DeactivateGenericMenu();
    self->SaveAs(name);
  });
  menu->AddButton("Keep it", [] {
    if (UIMainScript* current = UIMainScript::it.get().get()) current->DeactivateGenericMenu();
  });
}

// Writes without asking, so the caller must have settled whether an existing file may be replaced.
// The preset reason is shown when there is no loader; otherwise Save is given the string to fill.
void LevelEditor::SaveAs(const std::string& name) {
  LevelLoader* loader = LevelLoader::it.get().get();
  std::string reason = "there is no level loader";
  if (loader == nullptr || !loader->Save(Placed(), name, &reason))
    return ShowMessage("Cannot save \"" + name + "\": " + reason);
  ShowMessage("Saved \"" + name + "\"");
}

// Adds the loaded objects and puts them into their editing state, which also draws the teleporter
// lines. Call CleanLevel first, or the old objects stay in the level.
void LevelEditor::ReplaceLevelObjects(const std::vector<GameObject*>& loaded) {
  for (GameObject* go : loaded) levelObjects.emplace_back(go);
  SetTestingStateOfLevelObjects(false);
}

// ---- helpers --------------------------------------------------------------------------------

void LevelEditor::ShowMessage(const std::string& text) {
  // The log gets the text even when no message template is set.
  Log::Info("LevelEditor: " + text);
  if (!templateMessage) return;
  const engine::Camera* camera = engine::Camera::main();
  const Vector3 at = camera ? camera->transform()->position() : Vector3{};
  GameObject* message = engine::Instantiate(templateMessage);
  const Vector3 own = message->transform()->localPosition();
  // The template's x and y act as an offset from the camera, while its z is used as it is. With
  // the camera at (5, 2) and a template at (0, 1, -3), the message appears at (5, 3, -3).
  message->transform()->set_position({at.x + own.x, at.y + own.y, own.z});
  if (auto* diegetic = message->GetComponent<DiegeticMessage>(); diegetic && diegetic->text)
    diegetic->text->set_text(text);
}

// Without a main camera this is the origin. Callers use only x and y, and items get their z from
// mousePosZ.
Vector3 LevelEditor::PointerWorld() const {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return {};
  return camera->ScreenToWorldPoint(Input::mousePosition());
}

// True when a button handler has already run in this frame or the pointer is over a control, so
// the press is not meant for the level.
bool LevelEditor::PointerTaken() const {
  if (controlFrame_ == engine::Time::frameCount()) return true;
  const engine::EventSystem* events = engine::EventSystem::current();
  return events != nullptr && events->IsPointerOverGameObject();
}

void LevelEditor::MarkControlUsed() {
  // The mark needs no reset: it stops matching as soon as the frame count moves on.
  controlFrame_ = engine::Time::frameCount();
}

// Skips references whose object is gone. The plain pointers are meant for use right away, not for
// keeping, as they do not notice a later destruction.
std::vector<GameObject*> LevelEditor::Placed() const {
  std::vector<GameObject*> placed;
  for (const auto& go : levelObjects)
    if (go) placed.push_back(go.get());
  return placed;
}

// Used in pairs around a click query: on so that the bodies can be hit, then off again.
void LevelEditor::SimulatePlaced(bool simulated) {
  for (GameObject* go : Placed()) SetBodySimulated(go, simulated);
}

}  // namespace game
