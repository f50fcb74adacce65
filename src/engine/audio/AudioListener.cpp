/*
 * Changes the master volume and pause that sources read: the volume as they build their voices,
 * the pause as soon as it changes.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::Reflect(TypeBuilder<AudioListener>& t) {
  (void)t;
}

void AudioListener::set_volume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioListener::set_pause(bool pause) {
  if (pause == pause_.get()) return;
  // Stored before the call below, because each source reads the flag back in UpdateFreeze.
  pause_ = pause;
  if (AudioSystem* system = AudioSystem::Find()) system->ListenerPauseChanged();
}

}  // namespace engine
