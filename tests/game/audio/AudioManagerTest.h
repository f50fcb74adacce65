#pragma once
// A headless world with the content folders and the audio types, and small sound groups made
// in code: silent clips of known lengths under group parents, as a scene lays them out.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scenefile/Content.h"
#include "game/audio/AudioManager.h"
#include "game/progress/Settings.h"
#include "support/EngineTest.h"

namespace game::test {

class AudioManagerTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterCoreTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAudioAssets();
    engine::ComponentTypes::Add(engine::ComponentTypeOf<AudioManager>());
    engine::scenefile::Content::Register(BM_CONTENT_DIR);
  }

  // A group parent named `group` with one silent member per entry of `lengths` (seconds),
  // named "<group>_<index>", waiting to be played.
  static engine::GameObject* Group(const std::string& group, const std::vector<double>& lengths) {
    engine::GameObject* parent = engine::GameObject::Create(group);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      engine::GameObject* child = engine::GameObject::Create(group + "_" + std::to_string(i));
      child->transform()->SetParent(parent->transform());
      auto* source = child->AddComponent<engine::AudioSource>();
      source->set_playOnAwake(false);
      const int samples = static_cast<int>(lengths[i] * 1000.0);
      source->set_clip(engine::AudioClip::Create(child->name(), samples, 1, 1000));
    }
    return parent;
  }

  static engine::AudioSource* Member(const engine::GameObject* parent, std::size_t index = 0) {
    return parent->children().at(index)->GetComponent<engine::AudioSource>();
  }

  // A manager over `parents`, started by one frame of `dt`.
  AudioManager* Manager(const std::vector<engine::GameObject*>& parents, double dt = 0.02) {
    auto* manager = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    for (engine::GameObject* parent : parents) manager->sndsParentsGeneric.emplace_back(parent);
    Step(1, dt);
    return manager;
  }

  static void Mute(bool muted) {
    Settings::CurrentSettings = std::make_shared<Settings>();
    Settings::CurrentSettings.get()->AudioIsMuted = muted;
  }

  static float Now() { return engine::Time::timeSinceLevelLoad(); }
};

}  // namespace game::test
