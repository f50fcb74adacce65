/*
 * Picks one scene object by tag or name and runs a routine that draws it toward this object while
 * scaling it to the camera view. Update only turns the debug flag into a call of
 * StartCloudMessage, which selects the cloud and hands it to the routine. The routine measures the
 * cloud once and then moves and scales it every frame until the cloud is gone or a stop is
 * requested. Routines running side by side share the stop flag and the tuning fields.
 */
#include "game/ui/CloudyMessage.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace game {

void CloudyMessage::Reflect(engine::TypeBuilder<CloudyMessage>& t) {
  t.Field("enableLookForTagName", &CloudyMessage::enableLookForTagName)
      .Field("lookForTagName", &CloudyMessage::lookForTagName)
      .Field("enableLookForGoName", &CloudyMessage::enableLookForGoName)
      .Field("lookForGoName", &CloudyMessage::lookForGoName)
      .Field("useContainsForGoName", &CloudyMessage::useContainsForGoName)
      .Field("lerpPos", &CloudyMessage::lerpPos)
      .Field("lerpSize", &CloudyMessage::lerpSize)
      .Field("mulFac", &CloudyMessage::mulFac)
      .Field("dbgDoIt", &CloudyMessage::dbgDoIt)
      .Field("dbgStopMessage", &CloudyMessage::dbgStopMessage)
      .Operation("StartCloudMessage", &CloudyMessage::StartCloudMessage);
}

void CloudyMessage::Update() {
  if (!dbgDoIt) return;
  // Cleared before the call, so that setting the flag once starts one message and not one per
  // frame.
  dbgDoIt = false;
  StartCloudMessage();
}

void CloudyMessage::StartCloudMessage() {
  engine::GameObject* cloud = nullptr;
  if (enableLookForTagName) {
    const std::vector<engine::GameObject*> tagged =
        engine::GameObject::FindGameObjectsWithTag(lookForTagName);
    // Relies on the integer Range leaving out its upper bound: three tagged objects give an index
    // from 0 to 2.
    if (!tagged.empty())
      cloud = tagged[static_cast<std::size_t>(
          engine::Random::Range(0, static_cast<int>(tagged.size())))];
    // The tag decides from now on, found or not.
    enableLookForGoName = false;
  } else if (enableLookForGoName) {
    std::vector<engine::GameObject*> named;
    engine::ForEachGameObject(engine::FindInactive::Exclude, [&](engine::GameObject& go) {
      const bool matches = useContainsForGoName ? go.name().find(lookForGoName) != std::string::npos
                                                : go.name() == lookForGoName;
      if (matches) named.push_back(&go);
      return true;
    });
    if (!named.empty())
      cloud =
          named[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(named.size())))];
  }
  if (cloud) StartRoutine(CloudRoutine(cloud));
}

engine::Routine CloudyMessage::CloudRoutine(engine::Ref<engine::GameObject> cloud) {
  // Takes the largest extent on each axis separately, not the combined box: renderers of 4 x 1 and
  // 2 x 3 give 4 x 3. It must be measured before the first scaling, since it belongs to
  // startScale.
  engine::Vector3 maxBounds(0.0f, 0.0f, 0.0f);
  for (const engine::Renderer* renderer : cloud->GetComponentsInChildren<engine::Renderer>()) {
    if (!renderer->isActiveAndEnabled()) continue;
    const engine::Vector3 size = renderer->bounds().size();
    maxBounds.x = std::max(maxBounds.x, size.x);
    maxBounds.y = std::max(maxBounds.y, size.y);
    maxBounds.z = std::max(maxBounds.z, size.z);
  }
  engine::Log::Info("<color=violet>found maxBounds" + maxBounds.ToString() + "</color>");
  const engine::Vector3 startScale = cloud->transform()->localScale();

  // The cloud may be destroyed while the routine waits for the next frame, so it is tested before
  // each step.
  while (cloud) {
    engine::Transform* t = cloud->transform();
    if (dbgStopMessage) {
      // The first routine to see the flag clears it, so one request ends one cloud. Only the scale
      // is restored; the cloud stays where it has travelled to.
      dbgStopMessage = false;
      t->set_localScale(startScale);
      co_return;
    }
    t->set_position(engine::Vector3::Lerp(t->position(), transform()->position(), lerpPos));

    // A cloud that draws nothing has no size to fit, and no camera no view to fill: it only
    // travels, instead of being scaled to infinity.
    const engine::Camera* camera = engine::Camera::main();
    if (camera && maxBounds.x > 0.0f && maxBounds.y > 0.0f && engine::Screen::height() > 0) {
      const float screenRatio = static_cast<float>(engine::Screen::width()) /
                                static_cast<float>(engine::Screen::height());
      const float viewSize = camera->orthographicSize();
      const float viewHeightTerm = viewSize / screenRatio;
      const float boundsRatio = maxBounds.x / maxBounds.y;
      // With a view size of 5 and a screen ratio of 2, bounds of 4 x 1 are wider than the screen
      // and give 5 / 4 = 1.25, while bounds of 1 x 1 give 2.5 / 1 = 2.5.
      const float factor =
          boundsRatio > screenRatio ? viewSize / maxBounds.x : viewHeightTerm / maxBounds.y;
      // Built from startScale and not from the current scale, otherwise the factor would compound
      // every frame. The depth scale keeps its starting value.
      engine::Vector3 target = startScale * (factor * mulFac);
      target.z = startScale.z;
      t->set_localScale(engine::Vector3::Lerp(t->localScale(), target, lerpSize));
    }
    co_await engine::NextFrame{};
  }
}

}  // namespace game
