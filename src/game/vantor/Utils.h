#pragma once
// Arithmetic on a circle for the exercise-controller platform layer; the game's twin is Utils.

namespace game::vantor {

class Utils {
 public:
  // The remainder of x by |m|, in [0, |m|): never negative, unlike std::fmod.
  static float Mod(float x, float m);
  // How far apart a and b lie on a circle of circumference |m|, going the shorter way.
  static float ModularDistance(float a, float b, float m);
};

}  // namespace game::vantor
