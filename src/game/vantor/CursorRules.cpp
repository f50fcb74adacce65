/*
 * Turns gamepad and Vantor readings into one common movement and button record, and keeps cursor
 * positions near the camera's view. The functions hold no state, so each result depends on the
 * arguments and on the current engine or control input values.
 */
#include "game/vantor/CursorRules.h"

#include <algorithm>
#include <string>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/vantor/ControlInput.h"

namespace game::vantor {

std::optional<CursorRules::RawDelta> CursorRules::ReadGamepad(int controllerId) {
  if (controllerId < 0 || controllerId > 3) return std::nullopt;
  // Ids count from 0 but the engine's pad names from 1, so id 0 reads "Joystick1".
  const std::string pad = "Joystick" + std::to_string(controllerId + 1);
  RawDelta delta;
  delta.xRel = StickCurve(engine::Input::GetAxis(pad + " X"));
  // The engine reports a stick's y with up positive; the cursor's step takes down as positive,
  // as the pads themselves count it.
  delta.yRel = StickCurve(-engine::Input::GetAxis(pad + " Y"));
  delta.btn1 = engine::Input::GetKey(pad + "Button0");
  delta.btn2 = engine::Input::GetKey(pad + "Button1");
  return delta;
}

CursorRules::RawDelta CursorRules::ReadVantor(const std::string& vantorId) {
  RawDelta delta;
  // A reading of 0.7 becomes a movement of 0.2. The device's inputs should be registered first: a
  // missing one reads 0, which becomes -0.5 rather than rest.
  delta.xRel = ControlInput::GetCurrentValueMulti("playerMulti_xRel", vantorId) - 0.5f;
  delta.yRel = ControlInput::GetCurrentValueMulti("playerMulti_yRel", vantorId) - 0.5f;
  delta.btn1 = ControlInput::GetCurrentValueMulti("playerMulti_btn1", vantorId) > 0.5f;
  delta.btn2 = ControlInput::GetCurrentValueMulti("playerMulti_btn2", vantorId) > 0.5f;
  return delta;
}

engine::Vector3 CursorRules::ClampToView(engine::Vector3 position, const engine::Camera& camera,
                                         int screenWidth, int screenHeight) {
  // orthographicSize is half the view's height. A screen height of 0 would divide by zero, so the
  // view is then taken as square.
  const float h = 2.0f * camera.orthographicSize();
  const float w =
      screenHeight > 0 ? h * static_cast<float>(screenWidth) / static_cast<float>(screenHeight) : h;
  const engine::Vector3 centre = camera.transform()->position();
  // With size 5, a 1920 by 1080 screen and the camera at the origin, h is 10 and w about 17.78, so
  // x stays within about -9.07 to 8.71 and y within -4.86 to 5.14.
  position.x = std::min(position.x, centre.x + w / 2.0f - w / 100.0f);
  position.y = std::min(position.y, centre.y + h / 2.0f + h / 70.0f);
  position.x = std::max(position.x, centre.x - w / 2.0f - w / 100.0f);
  position.y = std::max(position.y, centre.y - h / 2.0f + h / 70.0f);
  return position;
}

std::vector<engine::Color> CursorRules::DefaultColors() {
  return {engine::Color(255, 0, 0, 1),     engine::Color(0, 0, 255, 1),
          engine::Color(0, 255, 0, 1),     engine::Color(255, 255, 0, 1),
          engine::Color(0, 255, 255, 1),   engine::Color(255, 0, 255, 1),
          engine::Color(255, 255, 255, 1), engine::Color(0, 0, 0, 1)};
}

}  // namespace game::vantor
