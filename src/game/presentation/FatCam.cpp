/*
 * Runs a camera that follows a randomly drawn dude, with target as the state its steps share.
 * Update redraws the target when the timer has run out and brings the number of scanner lines to
 * the wanted one. LateUpdate then moves the camera, the drone's goal and the line ends towards
 * that target and copies the screen effect. Panel, texts and drone are found by name; the panel
 * and texts are looked for again at later switches.
 */
#include "game/presentation/FatCam.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/LiquidManager.h"
#include "game/effects/RGBAberration.h"
#include "game/presentation/RoboDrone.h"

namespace game {

using engine::GameObject;
using engine::Vector3;

void FatCam::Reflect(engine::TypeBuilder<FatCam>& t) {
  t.Field("target", &FatCam::target)
      .Field("lerp", &FatCam::lerp)
      .Field("camUI", &FatCam::camUI)
      .Field("startupCooldown", &FatCam::startupCooldown)
      .Field("targetEvery", &FatCam::targetEvery)
      .Field("targetEveryRandom", &FatCam::targetEveryRandom)
      .Field("lastTargetTime", &FatCam::lastTargetTime)
      .Field("durationToNextTargetSwitch", &FatCam::durationToNextTargetSwitch)
      .Field("offsetOfRoboToFatty", &FatCam::offsetOfRoboToFatty)
      .Field("droneWithCam", &FatCam::droneWithCam)
      .Field("tvNoise", &FatCam::tvNoise)
      .Field("lineRenderers", &FatCam::lineRenderers)
      .Field("lrWidth", &FatCam::lrWidth)
      .Field("lrMaterial", &FatCam::lrMaterial)
      .Field("lrColor", &FatCam::lrColor)
      .Field("lrStartObject", &FatCam::lrStartObject)
      .Field("lrStartOffset", &FatCam::lrStartOffset)
      .Field("lrLerpEndPoint", &FatCam::lrLerpEndPoint)
      .Field("lrOffsetMulTime", &FatCam::lrOffsetMulTime)
      .Field("lrOffsetDistance", &FatCam::lrOffsetDistance)
      .Field("amountOfScannerLines", &FatCam::amountOfScannerLines)
      .Range(0, kMaxScannerLines)
      .Field("fatManName", &FatCam::fatManName)
      .Field("fatManRank", &FatCam::fatManRank)
      .Operation("GetTarget", &FatCam::GetTarget)
      .Operation("CreateLineRenderer", &FatCam::CreateLineRenderer)
      .Operation("HandleDroneWithCam", &FatCam::HandleDroneWithCam);
}

void FatCam::ShowPanel(bool shown) {
  // A panel hidden earlier is inactive, so the search has to include inactive objects. The result
  // is kept in panel_, and an absent panel is searched for again at the next call.
  if (!panel_) panel_ = GameObject::Find(kPanelName, engine::FindInactive::Include);
  if (panel_ && panel_->activeSelf() != shown) panel_->SetActive(shown);
}

void FatCam::OnEnable() {
  ShowPanel(true);
}

void FatCam::OnDisable() {
  // Hides a panel that is already known, without starting a search for one while the camera is
  // going away.
  if (panel_) ShowPanel(false);
}

void FatCam::FindTexts() {
  // The panel comes first because the searches below do not ask for inactive objects. A disabled
  // camera leaves the panel hidden.
  if (isActiveAndEnabled()) ShowPanel(true);
  if (!fatManName)
    if (GameObject* go = GameObject::Find("FatManName"))
      fatManName = go->GetComponent<engine::Text>();
  if (!fatManRank)
    if (GameObject* go = GameObject::Find("RankNr")) fatManRank = go->GetComponent<engine::Text>();
}

void FatCam::Start() {
  // lastTargetTime is 0 by default, so the first wait is the cooldown counted from the level's
  // load.
  durationToNextTargetSwitch = startupCooldown;
  FindTexts();
  if (!droneWithCam)
    if (GameObject* go = GameObject::Find("robo_drone_with_cam"))
      droneWithCam = go->GetComponent<RoboDrone>();
  if (!lrStartObject && droneWithCam && droneWithCam->leftEye)
    lrStartObject = droneWithCam->leftEye;
}

void FatCam::Update() {
  if (engine::Time::timeSinceLevelLoad() - lastTargetTime > durationToNextTargetSwitch) GetTarget();

  // The limits apply to this local copy and the setting stays as it is: 100 is treated as 64 and
  // -3 as 0.
  int wanted = amountOfScannerLines;
  if (wanted < 0 || wanted > kMaxScannerLines) {
    if (!lineLimitLogged_)
      engine::Log::Warning("FatCam: " + std::to_string(wanted) + " scanner lines is outside 0 to " +
                           std::to_string(kMaxScannerLines));
    lineLimitLogged_ = true;
    wanted = std::clamp(wanted, 0, kMaxScannerLines);
  }
  while (static_cast<int>(lineRenderers.size()) < wanted) CreateLineRenderer();
  while (static_cast<int>(lineRenderers.size()) > wanted) {
    // Taken off the list before its object is destroyed, so the loop gets closer to its end even
    // when the line is already gone.
    const engine::Ref<engine::LineRenderer> oldest = lineRenderers.front();
    lineRenderers.erase(lineRenderers.begin());
    if (!oldest) {
      engine::Log::Warning(
          "sth went wrong while removing scanline the line was destroyed elsewhere");
      continue;
    }
    engine::Destroy(oldest->gameObject());
  }
}

void FatCam::GetTarget() {
  LiquidManager* crowd = LiquidManager::it.get().get();
  // Leaves lastTargetTime alone, so the timer stays expired and the next Update calls again; a
  // previous target is kept.
  if (!crowd || crowd->fatDudes.empty()) return;
  const int count = static_cast<int>(crowd->fatDudes.size());
  // The last dude of the list is never drawn while there are two or more.
  target = crowd->fatDudes[static_cast<std::size_t>(engine::Random::Range(0, count - 1))];

  // 20 ± 5 gives 15 to 25 s. With 2 ± 5 the sum can be -3, and the floor turns that into 1 s
  // instead of a switch in every frame.
  durationToNextTargetSwitch =
      std::max(kMinSwitchInterval,
               targetEvery + engine::Random::Range(-targetEveryRandom, targetEveryRandom));
  lastTargetTime = engine::Time::timeSinceLevelLoad();

  // The main UI may have come after this camera started.
  FindTexts();
  if (fatManName) {
    fatManName->set_text(GetNameOf(target.get()));
    const int rank = engine::Random::Range(1, 20000);
    if (fatManRank) fatManRank->set_text(std::to_string(rank));
  }
}

std::string FatCam::GetNameOf(const GameObject* fatDude) const {
  LiquidManager* crowd = LiquidManager::it.get().get();
  return crowd ? crowd->GetNameOf(fatDude) : "Noman";
}

void FatCam::CreateLineRenderer() {
  GameObject* go = GameObject::Create("Scanner line");
  go->transform()->SetParent(transform(), false);
  auto* line = go->AddComponent<engine::LineRenderer>();
  if (lrMaterial) line->set_sharedMaterial(lrMaterial);
  line->material().set_color(lrColor);
  line->set_startWidth(lrWidth);
  line->set_endWidth(lrWidth);
  // Both ends start where the view is, so that a new line grows out from there.
  const Vector3 from = target ? target->transform()->position() : transform()->position();
  line->SetPositions({from, from});
  lineRenderers.push_back(line);
}

void FatCam::LateUpdate() {
  if (target) {
    Vector3 p = transform()->position();
    const Vector3 goal = target->transform()->position();
    // Each frame covers a share of the rest: with lerp 0.05 and 10 units to go it moves 0.5, then
    // 0.475 if the dude stands still. z is left alone, so the camera keeps its depth.
    p.x = (1.0f - lerp) * p.x + lerp * goal.x;
    p.y = (1.0f - lerp) * p.y + lerp * goal.y;
    transform()->set_position(p);
  }
  HandleDroneWithCam();
  FollowScreenEffect();
}

void FatCam::FollowScreenEffect() {
  auto* own = gameObject()->GetComponent<RGBAberration>();
  if (!own) return;
  engine::Camera* main = engine::Camera::main();
  RGBAberration* screen = main ? main->gameObject()->GetComponent<RGBAberration>() : nullptr;
  // Without an effect on the main camera, or when this is the main camera, there is no other
  // effect to copy, and its own is switched off.
  if (!screen || screen == own) {
    if (own->enabled()) own->set_enabled(false);
    return;
  }
  own->Aberration = screen->Aberration;
  own->Distortion = screen->Distortion;
  own->DistortionOffset = screen->DistortionOffset;
  own->BrightnessMultiplier = screen->BrightnessMultiplier;
  own->Vignette = screen->Vignette;
  if (own->enabled() != screen->enabled()) own->set_enabled(screen->enabled());
}

void FatCam::HandleDroneWithCam() {
  if (!droneWithCam || !target) return;
  const Vector3 dude = target->transform()->position();
  droneWithCam->targetPos = dude + offsetOfRoboToFatty;

  const std::size_t n = lineRenderers.size();
  engine::Transform* start = lrStartObject ? lrStartObject->transform() : droneWithCam->transform();
  const Vector3 from = start->TransformPoint(lrStartOffset);
  const float now = engine::Time::realtimeSinceStartup();
  for (std::size_t i = 0; i < n; ++i) {
    engine::LineRenderer* line = lineRenderers[i].get();
    if (!line) {
      // Destroyed from outside: dropped now, the count is made up in the next frame.
      lineRenderers.erase(lineRenderers.begin() + static_cast<std::ptrdiff_t>(i));
      // Ends the pass because n and the phases no longer fit the shortened list; the lines after
      // it keep their positions until the next frame.
      return;
    }
    // Spreads the lines evenly over the circle: 5 lines stand 72 degrees apart. At phase 0 the
    // goal is straight above the dude, as sine feeds x and cosine y.
    const float phase = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(n) +
                        now * lrOffsetMulTime;
    const Vector3 goal = dude + Vector3(std::sin(phase), std::cos(phase), 0.0f) * lrOffsetDistance;
    // Position 1 is the end from the last frame, so the ends trail behind their circling goals.
    const Vector3 end = Vector3::Lerp(line->GetPosition(1), goal, lrLerpEndPoint);
    line->SetPositions({from, end});
  }
}

}  // namespace game
