/*
 * Registers for scene loads while enabled and, on each one, compares the scene's name with the
 * configured lists, then switches the direct children on or off together. The two list checks run
 * one after the other over the same children. Enabling the component changes no child by itself;
 * they keep their state until the next load is reported.
 */
#include "game/ui/EnableChildrenBasedOn.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "game/flow/SceneFileName.h"

namespace game {

namespace {

// Strips the file extension from the listed name only, so `scene` must arrive without one. An
// empty list matches nothing: as a black list it shows the children everywhere, as a white list it
// hides them everywhere.
bool Lists(const std::vector<std::string>& scenes, const std::string& scene) {
  return std::any_of(scenes.begin(), scenes.end(), [&](const std::string& listed) {
    return WithoutSceneFileExtension(listed) == scene;
  });
}

}  // namespace

void EnableChildrenBasedOn::Reflect(engine::TypeBuilder<EnableChildrenBasedOn>& t) {
  t.Field("useBlackList", &EnableChildrenBasedOn::useBlackList)
      .Field("disableInScenes", &EnableChildrenBasedOn::disableInScenes)
      .Field("useWhiteList", &EnableChildrenBasedOn::useWhiteList)
      .Field("enableInScenes", &EnableChildrenBasedOn::enableInScenes)
      .Operation("EnableChildren", &EnableChildrenBasedOn::EnableChildren)
      .Operation("DisableChildren", &EnableChildrenBasedOn::DisableChildren);
}

void EnableChildrenBasedOn::OnEnable() {
  if (listening_) return;
  engine::SceneManager::sceneLoaded().Add(this, &EnableChildrenBasedOn::OnSceneLoaded);
  listening_ = true;
}

void EnableChildrenBasedOn::OnDisable() {
  if (!listening_) return;
  engine::SceneManager::sceneLoaded().Remove(this, &EnableChildrenBasedOn::OnSceneLoaded);
  listening_ = false;
}

void EnableChildrenBasedOn::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode) {
  const std::string& name = scene.name();
  if (useBlackList) {
    if (Lists(disableInScenes, name))
      DisableChildren();
    else
      EnableChildren();
  }
  // Must stay after the black list check to have the last word. A scene in neither list, with both
  // switched on, first gets its children enabled and then disabled here.
  if (useWhiteList) {
    if (Lists(enableInScenes, name))
      EnableChildren();
    else
      DisableChildren();
  }
}

void EnableChildrenBasedOn::EnableChildren() {
  SetChildrenActive(true);
}

void EnableChildrenBasedOn::DisableChildren() {
  SetChildrenActive(false);
}

void EnableChildrenBasedOn::SetChildrenActive(bool active) {
  engine::Transform* parent = transform();
  for (int i = 0; i < parent->childCount(); ++i)
    parent->GetChild(i)->gameObject()->SetActive(active);
}

}  // namespace game
