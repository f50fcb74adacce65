/*
 * Keeps a cursor for each input device and chooses between mouse play and Vantor mode. Update
 * polls the joystick slots and then the Vantor inputs; a change among the pads rebuilds the pad
 * cursors, while a new Vantor id gets a cursor of its own. CustomCursor's registries tell which
 * ids already have a cursor, and the manager's list of cursors made sets the colours and the mode.
 * Start hooks the scene-load event, which recolours the trails, and OnDestroy unhooks it.
 */
#include "game/input/MgrMultiCursor.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "game/input/PartySides.h"
#include "game/vantor/ControlInput.h"
#include "game/vantor/VantorLog.h"

namespace game {

using vantor::ControlInput;
using vantor::CursorRules;
using vantor::MultiValues;
using vantor::VantorLog;

namespace {

// The four Vantor inputs in the order the manager walks their devices.
constexpr const char* kVantorInputs[] = {"playerMulti_btn1", "playerMulti_btn2", "playerMulti_xRel",
                                         "playerMulti_yRel"};
// Only the first four pads get cursors: a cursor reads pads 1 to 4.
constexpr int kGamepadSlots = 4;

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

void MgrMultiCursor::Reflect(engine::TypeBuilder<MgrMultiCursor>& t) {
  t.Field("cursorTemplate", &MgrMultiCursor::cursorTemplate)
      .Field("activateVantorSoOrSo", &MgrMultiCursor::activateVantorSoOrSo)
      .Field("alwaysColorTrailTwoPartyBased", &MgrMultiCursor::alwaysColorTrailTwoPartyBased)
      .Field("mainCursorArrow", &MgrMultiCursor::mainCursorArrow)
      .Field("mainCursorSteeringWheel", &MgrMultiCursor::mainCursorSteeringWheel)
      .Field("mainCursorTrail", &MgrMultiCursor::mainCursorTrail)
      .Field("isVantorActiv", &MgrMultiCursor::isVantorActiv)
      .Field("cursorColors", &MgrMultiCursor::cursorColors)
      .Field("showSteeringWheelCursorAndTrail", &MgrMultiCursor::showSteeringWheelCursorAndTrail)
      .Field("GameControllersConnected", &MgrMultiCursor::GameControllersConnected);
}

void MgrMultiCursor::Start() {
  it = this;
  MultiCursor::current = static_cast<MultiCursor*>(this);
  engine::SceneManager::sceneLoaded().Add(this, &MgrMultiCursor::OnLevelSwitch);
  subscribed_ = true;
}

void MgrMultiCursor::OnDestroy() {
  if (subscribed_) engine::SceneManager::sceneLoaded().Remove(this, &MgrMultiCursor::OnLevelSwitch);
  subscribed_ = false;
  // Each slot is cleared only while it still points here, so a newer manager's entry survives.
  if (it.get().get() == this) it = nullptr;
  if (MultiCursor::current.get() == static_cast<MultiCursor*>(this)) MultiCursor::current = nullptr;
}

void MgrMultiCursor::Update() {
  CheckAndCreateCursors();
}

void MgrMultiCursor::CheckAndCreateCursors() {
  const std::vector<std::string> names = engine::Input::GetJoystickNames();
  // Six reported names give 4 slots, two give 2; a listed id at or above that counts as
  // disconnected below.
  const int slots = std::min(static_cast<int>(names.size()), kGamepadSlots);
  for (int i = 0; i < slots; ++i)
    UpdateControllerListing(i, !names[static_cast<std::size_t>(i)].empty());
  // A pad unplugged from the last slots leaves no slot behind.
  for (int id : std::vector<int>(GameControllersConnected))
    if (id >= slots) UpdateControllerListing(id, false);

  std::vector<MultiValues> devices;
  for (const char* input : kVantorInputs)
    devices.push_back(ControlInput::GetCurrentMultiValues(input));
  // The first input, playerMulti_btn1, decides: with fewer than two devices reporting it, no
  // Vantor cursor is made and the mode stays as it was. The pads have been dealt with by then.
  if (devices.front().size() < 2) return;
  if (activateVantorSoOrSo) return;

  // All four inputs are walked because an id may report under some of them and not others; the
  // registry check keeps a device seen under several from getting several cursors.
  for (const MultiValues& values : devices)
    for (const auto& [id, value] : values)
      if (!CustomCursor::allCursorsDict.get().contains(id)) CreateCustomCursor(id);

  // This list includes pad cursors and keeps the entries of destroyed ones, so once two cursors
  // have been made this takes the Vantor branch each time it is reached.
  if (cursors.size() > 1)
    ActivateVantorMode();
  else
    DeactivateVantorMode();
}

void MgrMultiCursor::UpdateControllerListing(int id, bool connected) {
  auto& listed = GameControllersConnected;
  const bool known = std::find(listed.begin(), listed.end(), id) != listed.end();
  const std::vector<std::string> names = engine::Input::GetJoystickNames();
  const std::string name =
      id >= 0 && id < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(id)] : "";
  if (connected && !known) {
    if (CustomCursor::allCursorsDict.get().contains("Gamepad" + std::to_string(id))) return;
    listed.push_back(id);
    VantorLog::Log("New controller connected: " + name);
    RepopulateControllers();
  } else if (!connected && known) {
    std::erase(listed, id);
    VantorLog::Log("Controller disconnected: " + name);
    RepopulateControllers();
  }
}

void MgrMultiCursor::RepopulateControllers() {
  // A copy, because DestroyImmediate unregisters the cursor and so changes allCursors during the
  // loop. It also frees the "Gamepad" ids before the loop below registers them again.
  const std::vector<engine::Ref<CustomCursor>> all = CustomCursor::allCursors.get();
  for (const auto& cursor : all)
    if (cursor && cursor->IsController) engine::DestroyImmediate(cursor->gameObject());
  for (int id : std::vector<int>(GameControllersConnected))
    if (CustomCursor* cursor = CreateCustomCursor("Gamepad" + std::to_string(id)))
      cursor->SetAsController(id);
  // The pads' cursors went to the end of the list, so the exercise controllers' cursors may
  // have moved up it and, in a party mode, changed sides: their trails follow.
  if (alwaysColorTrailTwoPartyBased || PartySides::AnyPartyMode())
    for (const auto& cursor : CustomCursor::allCursors.get())
      if (cursor) cursor->SetTrailColor(CursorRules::SideColor(cursor->IndexInAllCursors()));
}

CustomCursor* MgrMultiCursor::CreateCustomCursor(const std::string& multiId) {
  if (!cursorTemplate) {
    VantorLog::LogWarning("MgrMultiCursor: no cursor template, no cursor for '" + multiId + "'");
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(cursorTemplate);
  CustomCursor* cursor = go ? go->GetComponentInChildren<CustomCursor>(true) : nullptr;
  if (!cursor) {
    VantorLog::LogWarning("MgrMultiCursor: the cursor template holds no CustomCursor");
    if (go) engine::DestroyImmediate(go);
    return nullptr;
  }
  // Registration comes first: the side colour below depends on the index in allCursors, which is
  // -1 for an unregistered cursor.
  cursor->RegisterCursor(multiId);
  go->transform()->SetParent(transform());
  cursors.push_back(CustomCursorEntry{multiId, cursor, engine::Time::realtimeSinceStartup()});
  // The new entry is already in the list, hence the - 1: with four colours the fifth cursor gets
  // (5 - 1) % 4 = 0, the first colour again. A rebuilt pad cursor counts as new and moves on to
  // the next colour.
  if (!cursorColors.empty())
    cursor->SetColor(cursorColors[(cursors.size() - 1) % cursorColors.size()]);
  if (alwaysColorTrailTwoPartyBased || PartySides::AnyPartyMode())
    cursor->SetTrailColor(CursorRules::SideColor(cursor->IndexInAllCursors()));
  return cursor;
}

// Repeated on each check that gets this far while the mode holds, so a changed
// showSteeringWheelCursorAndTrail shows at the next one.
void MgrMultiCursor::ActivateVantorMode() {
  isVantorActiv = true;
  engine::Cursor::set_visible(false);
  SetActive(mainCursorArrow, false);
  SetActive(mainCursorSteeringWheel, showSteeringWheelCursorAndTrail);
  SetActive(mainCursorTrail, showSteeringWheelCursorAndTrail);
}

void MgrMultiCursor::DeactivateVantorMode() {
  isVantorActiv = false;
  SetActive(mainCursorSteeringWheel, false);
  SetActive(mainCursorArrow, true);
  SetActive(mainCursorTrail, true);
  // Without an arrow of its own the mouse plays with the system pointer again.
  if (!mainCursorArrow) engine::Cursor::set_visible(true);
}

void MgrMultiCursor::OnLevelSwitch(engine::Scene scene, engine::LoadSceneMode) {
  VantorLog::Log("Active scene is now <color=green>" + scene.name() + "</color>");
  // Lower-casing makes a scene named "MainMenu" match; outside Vantor mode the flag keeps its
  // value.
  if (isVantorActiv)
    showSteeringWheelCursorAndTrail = Lower(scene.name()).find("menu") != std::string::npos;
  for (const auto& cursor : CustomCursor::allCursors.get()) {
    if (!cursor) continue;
    // Party modes are not asked here; they colour the trails through
    // PartyScene::ColourCursorTrails in their own Start.
    cursor->SetTrailColor(alwaysColorTrailTwoPartyBased
                              ? CursorRules::SideColor(cursor->IndexInAllCursors())
                              : cursor->color);
  }
}

}  // namespace game
