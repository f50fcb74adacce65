/*
 * Moves one player's cursor each frame and turns its two buttons into food. A mouse cursor takes
 * the pointer's absolute position, while gamepad and Vantor cursors feed relative motion through
 * ProcessRawDeltaInput, which also spawns attractors and distractors through GameCore. Registered
 * cursors share a list and a lookup by id. A cursor's place in that list decides the side and
 * colour of its food in battle royal, so registration order matters.
 */
#include "game/input/CustomCursor.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "game/core/Attractor.h"
#include "game/core/GameCore.h"
#include "game/effects/SpriteShiny.h"
#include "game/input/PartySides.h"
#include "game/vantor/CursorRules.h"
#include "game/vantor/VantorLog.h"

namespace game {

using vantor::CursorRules;
using vantor::VantorLog;

void CustomCursor::Reflect(engine::TypeBuilder<CustomCursor>& t) {
  t.Field("z", &CustomCursor::z)
      .Field("IsController", &CustomCursor::IsController)
      .Field("ControllerId", &CustomCursor::ControllerId)
      .Field("useVantor", &CustomCursor::useVantor)
      .Field("vantorId", &CustomCursor::vantorId)
      .Field("relMul", &CustomCursor::relMul)
      .Field("timeSinceLastBurgerSpawned", &CustomCursor::timeSinceLastBurgerSpawned)
      .Field("timeSinceLastAppleSpawned", &CustomCursor::timeSinceLastAppleSpawned)
      .Field("color", &CustomCursor::color)
      .Field("IsBtn2Down", &CustomCursor::IsBtn2Down)
      .Field("IsBtn1Down", &CustomCursor::IsBtn1Down)
      .Field("cursorSprite", &CustomCursor::cursorSprite)
      .Field("cursorTrail", &CustomCursor::cursorTrail);
}

void CustomCursor::Start() {
  // A cursor that follows the mouse is the mouse's picture. The others leave the system pointer
  // to the mouse, which still plays until Vantor mode (the manager hides it then).
  if (!IsController && !useVantor) engine::Cursor::set_visible(false);
}

void CustomCursor::Update() {
  if (IsController) {
    // Without a reading the cursor stays where it is and its button flags keep their last values.
    if (const auto delta = CursorRules::ReadGamepad(ControllerId))
      ProcessRawDeltaInput(delta->xRel, delta->yRel, delta->btn1, delta->btn2);
    return;
  }
  if (!useVantor) {
    engine::Camera* camera = GameCore::camMain.get().get();
    if (!camera) return;
    engine::Vector3 mouse = engine::Input::mousePosition();
    // Here z is the depth in front of the camera that the conversion needs; in
    // ProcessRawDeltaInput the same field is the world z.
    mouse.z = z;
    transform()->set_position(camera->ScreenToWorldPoint(mouse));
    return;
  }
  const CursorRules::RawDelta delta = CursorRules::ReadVantor(vantorId);
  ProcessRawDeltaInput(delta.xRel, delta.yRel, delta.btn1, delta.btn2);
}

void CustomCursor::OnDestroy() {
  UnregisterCursor();
}

void CustomCursor::RegisterCursor(const std::string& _vantorId) {
  vantorId = _vantorId;
  allCursors.get().emplace_back(this);
  allCursorsDict.get().insert_or_assign(vantorId, engine::Ref<CustomCursor>(this));
  gameObject()->set_name("CustomCursor_" + vantorId);
}

void CustomCursor::UnregisterCursor() {
  if (vantorId.empty()) {
    VantorLog::LogError("Must register cursor first before unregistering");
    return;
  }
  // Dead references go too. Removing an entry moves later cursors down one place, which changes
  // the index AssignSide uses for them.
  std::erase_if(allCursors.get(), [this](const auto& c) { return c.get() == this || !c; });
  auto& byId = allCursorsDict.get();
  // A later cursor registered under the same id has replaced this one in the lookup, and its entry
  // must survive.
  if (const auto found = byId.find(vantorId); found != byId.end() && found->second.get() == this)
    byId.erase(found);
}

// Call this before Start, which otherwise takes the cursor for the mouse's and hides the system
// pointer.
void CustomCursor::SetAsController(int id) {
  IsController = true;
  ControllerId = id;
}

void CustomCursor::SetColor(const engine::Color& _color) {
  VantorLog::Log("<color=pink>Set color! to " + _color.ToString());
  color = _color;
  if (engine::SpriteRenderer* sprite = cursorSprite.get()) {
    sprite->set_color(_color);
    // The platform's copy derives from the game's, and is switched off as well.
    if (auto* shiny = sprite->GetComponent<SpriteShiny>()) shiny->set_enabled(false);
  }
  SetTrailColor(_color);
}

void CustomCursor::SetTrailColor(const engine::Color& _color) {
  engine::TrailRenderer* trail = cursorTrail.get();
  if (!trail) return;
  trail->set_startColor(_color);
  engine::Color end = _color;
  // The trail keeps its hue and fades to nothing at its tail.
  end.a = 0.0f;
  trail->set_endColor(end);
}

engine::Vector3 CustomCursor::ScreenPosition() const {
  const engine::Camera* camera = GameCore::camMain.get().get();
  return camera ? camera->WorldToScreenPoint(transform()->position()) : engine::Vector3{};
}

void CustomCursor::ProcessRawDeltaInput(float xRel, float yRel, bool btn1State, bool btn2State) {
  engine::Vector3 position = transform()->position();
  position.x += relMul * xRel;
  // Device y grows downwards and world y upwards: with relMul 0.01, a yRel of 50 lowers the cursor
  // by 0.5.
  position.y -= relMul * yRel;
  position.z = z;

  GameCore* core = GameCore::it.get().get();
  if (!core) {
    transform()->set_position(position);
    return;
  }
  const float now = engine::Time::time();
  IsBtn1Down = btn1State;
  // Despite its name the field holds the time of the last spawn. With a cooldown of 0.5 and a
  // spawn at 10.0, a held button does nothing at 10.3 and spawns again from 10.5.
  if (btn1State && now - timeSinceLastBurgerSpawned >= core->burgerCooldown) {
    AssignSide(
        core->CreateAttractorByPos(engine::Vector3(position.x, position.y, core->attractorZ)));
    timeSinceLastBurgerSpawned = now;
  }
  IsBtn2Down = btn2State;
  // Apples have their own timer, so both buttons can spawn in the same frame.
  if (btn2State && now - timeSinceLastAppleSpawned >= core->appleCooldown) {
    AssignSide(
        core->CreateDistractorByPos(engine::Vector3(position.x, position.y, core->attractorZ)));
    timeSinceLastAppleSpawned = now;
  }

  // Relative motion has no bounds of its own; unclamped, the cursor could drift out of view and
  // need as much motion to return.
  if (const engine::Camera* camera = GameCore::camMain.get().get())
    position = CursorRules::ClampToView(position, *camera, engine::Screen::width(),
                                        engine::Screen::height());
  transform()->set_position(position);
}

void CustomCursor::AssignSide(Attractor* food) const {
  // Outside battle royal the food keeps the flags and colour it was created with.
  if (!food || !PartySides::BattleRoyal()) return;
  const int index = IndexInAllCursors();
  if (CursorRules::IsBlueSide(index))
    food->onlyD = true;
  else
    food->onlyR = true;
  food->SetColor(CursorRules::SideColor(index));
}

int CustomCursor::IndexInAllCursors() const {
  const auto& all = allCursors.get();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].get() == this) return static_cast<int>(i);
  return -1;
}

}  // namespace game
