/*
 * Turns a held mouse button into a timed stream of burgers: Update compares the level time with
 * timeOfLastSpawn and calls CreateAttractorByPos, which can also be called directly and then
 * leaves the timer alone.
 */
#include "game/party/Player.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/core/GameCore.h"

namespace game {

void Player::Reflect(engine::TypeBuilder<Player>& t) {
  t.Field("attractorTemplate", &Player::attractorTemplate)
      .Field("maxSpawnRate", &Player::maxSpawnRate)
      .Field("timeOfLastSpawn", &Player::timeOfLastSpawn);
}

void Player::Start() {
  // Dates the last spawn back by a full interval: started at 2 s with a rate of 1 it reads 1, and
  // the strict comparison in Update passes once the clock is beyond 2.
  timeOfLastSpawn = engine::Time::timeSinceLevelLoad() - maxSpawnRate;
}

void Player::Update() {
  engine::Camera* camera = GameCore::camMain.get().get();
  if (camera == nullptr) return;
  const engine::Vector3 pointer = camera->ScreenToWorldPoint(engine::Input::mousePosition());
  const float now = engine::Time::timeSinceLevelLoad();
  if (now - timeOfLastSpawn > maxSpawnRate && engine::Input::GetMouseButton(0)) {
    engine::Log::Info(fmt::format("{} {} {}", now, timeOfLastSpawn, now - timeOfLastSpawn));
    // Set before the burger is made, so an attempt without a template uses up the wait as well.
    timeOfLastSpawn = now;
    CreateAttractorByPos({pointer.x, pointer.y, kBurgerZ});
  }
}

engine::GameObject* Player::CreateAttractorByPos(const engine::Vector3& pos) {
  if (!attractorTemplate) return nullptr;
  engine::GameObject* go = engine::Instantiate(attractorTemplate);
  if (go == nullptr) return nullptr;
  go->transform()->set_position(pos);
  go->transform()->SetParent(transform());
  go->set_name("AttractorByClick");
  engine::Log::Info("CreateAttractorByPos Player ... not dry what");
  return go;
}

}  // namespace game
