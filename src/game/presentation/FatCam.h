#pragma once
// The second view that rides along with one fat dude. It picks a random dude of the crowd
// (LiquidManager) startupCooldown seconds after the level loaded, glides after it, shows its
// name and a made-up rank in the texts "FatManName" and "RankNr" (the main UI's fat-camera
// panel), and switches to another dude every targetEvery ± targetEveryRandom seconds (never
// sooner than 1 s). A drone (RoboDrone, "robo_drone_with_cam") chases the same dude under
// physics, and a bundle of scanner lines runs from the drone's eye to points circling the dude.
//
// It sits on the object of its camera, whose rect places the view on the screen, in the window
// of the main UI's fat-camera panel (the object "FatCamPanel"), which it shows while it runs
// and hides when it goes. The level controller finds it in the scene or makes it from its
// camOnFattyTemplate. When both the main camera and this one carry the broken-screen effect
// (RGBAberration), this one shows what the main one shows, so that the view glitches and
// switches off with the screen around it. Main thread only.

#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"

namespace engine {
class GameObject;
class LineRenderer;
class Text;
}  // namespace engine

namespace game {

class RoboDrone;

class FatCam : public engine::Component {
  BM_COMPONENT(FatCam, engine::Component)

 public:
  // More scanner lines than this are not made (logged once).
  static constexpr int kMaxScannerLines = 64;
  // The shortest time between two switches, whatever the settings.
  static constexpr float kMinSwitchInterval = 1.0f;
  static constexpr const char* kPanelName = "FatCamPanel";

  // The fat dude being followed.
  engine::Ref<engine::GameObject> target;
  // Share of the remaining distance the camera covers per frame.
  float lerp = 0.05f;
  // Kept for scene files; not read.
  engine::Ref<engine::GameObject> camUI;
  // Seconds after the level loaded before the first dude is picked.
  float startupCooldown = 3.0f;
  // Mean seconds between two switches, and the half-width of their random spread.
  float targetEvery = 20.0f;
  float targetEveryRandom = 5.0f;
  // Seconds since level load of the last switch.
  float lastTargetTime = 0.0f;
  // Seconds from the last switch to the next.
  float durationToNextTargetSwitch = 3.0f;
  // Where the drone aims, relative to the dude.
  engine::Vector3 offsetOfRoboToFatty{0.0f, 1.0f, 0.0f};
  engine::Ref<RoboDrone> droneWithCam;
  // Kept for scene files; not read.
  engine::Ref<engine::Component> tvNoise;
  // The scanner lines, oldest first.
  std::vector<engine::Ref<engine::LineRenderer>> lineRenderers;
  float lrWidth = 0.05f;
  engine::Asset<engine::Material> lrMaterial;
  engine::Color lrColor = engine::Color::white;
  // Where the lines start: lrStartOffset in this object's coordinates (the drone's left eye by
  // default; the drone itself without one).
  engine::Ref<engine::GameObject> lrStartObject;
  engine::Vector3 lrStartOffset;
  // Share of the way to its goal a line's end covers per frame.
  float lrLerpEndPoint = 0.05f;
  // Radians per second of the circling end points, and the circle's radius.
  float lrOffsetMulTime = 10.0f;
  float lrOffsetDistance = 1.0f;
  int amountOfScannerLines = 5;
  engine::Ref<engine::Text> fatManName;
  engine::Ref<engine::Text> fatManRank;

  // Picks a new dude: nothing while the crowd is empty (the next frame tries again).
  void GetTarget();
  // The dude's name as the crowd registry knows it.
  std::string GetNameOf(const engine::GameObject* fatDude) const;
  // Adds one scanner line below this object.
  void CreateLineRenderer();
  // Aims the drone at the dude and moves the scanner lines.
  void HandleDroneWithCam();

  // Shows the panel; hides it again when the camera is switched off or goes.
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // The switch timer and the number of scanner lines.
  void Update() override;
  // Glides after the dude, then the drone and the lines; takes on the main camera's
  // broken-screen effect.
  void LateUpdate() override;

 private:
  // The panel and its texts, where the scene has them; the main UI may come after the camera.
  void FindTexts();
  void ShowPanel(bool shown);
  void FollowScreenEffect();

  engine::Ref<engine::GameObject> panel_;

  bool lineLimitLogged_ = false;
};

}  // namespace game
