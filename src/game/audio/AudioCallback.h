#pragma once
// Called with one sound source, later (AudioManager::DelayedCallback). The source is null when
// its object was destroyed in the meantime.

#include <functional>

namespace engine {
class AudioSource;
}

namespace game {

using AudioCallback = std::function<void(engine::AudioSource* sound)>;

}  // namespace game
