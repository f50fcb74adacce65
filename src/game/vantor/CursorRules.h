#pragma once
// The rules both cursor pairs share (the platform layer's Vantor.CustomCursor and the game's
// CustomCursor): the stick's curve, the area a cursor may be in, the colours of new cursors and
// of the two party sides.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
}

namespace game::vantor {

class CursorRules {
 public:
  // One frame's relative movement and buttons of a controller.
  struct RawDelta {
    float xRel = 0.0f;
    float yRel = 0.0f;  // positive moves the cursor down
    bool btn1 = false;
    bool btn2 = false;
  };

  // Pad `controllerId` + 1 ("Joystick1 X" ... , "Joystick1Button0" and "Joystick1Button1"), the
  // stick through StickCurve; nullopt for an id outside 0..3.
  static std::optional<RawDelta> ReadGamepad(int controllerId);
  // The Vantor device's "playerMulti_xRel" and "playerMulti_yRel" about their rest at 0.5, its
  // buttons "playerMulti_btn1" and "playerMulti_btn2" held above 0.5.
  static RawDelta ReadVantor(const std::string& vantorId);

  // sin(a * |a|): a gentle curve that keeps small deflections small.
  static float StickCurve(float a) { return std::sin(a * std::abs(a)); }

  // The camera's view shifted left by 1 % of its width and up by 1/70 of its height, so that a
  // cursor picture drawn to the lower right of its point stays visible. The upper limits are
  // applied first, then the lower ones. z is left alone.
  static engine::Vector3 ClampToView(engine::Vector3 position, const engine::Camera& camera,
                                     int screenWidth, int screenHeight);

  // Red, blue, green, yellow, cyan, magenta, white, black, with 255 as the full channel.
  static std::vector<engine::Color> DefaultColors();

  // The party side of the cursor at `index` of its class's registry: odd indices play blue
  // ("D"), even ones red ("R").
  static bool IsBlueSide(int index) { return index % 2 == 1; }
  static engine::Color SideColor(int index) {
    return IsBlueSide(index) ? engine::Color(0, 0, 255, 1) : engine::Color(255, 0, 0, 1);
  }
};

}  // namespace game::vantor
