#pragma once
// The ear of the scene, and the master controls of all sound. In this 2D game every source is
// heard at its own volume wherever it is, so the component itself only marks the object that
// listens (scene files put it on the camera, as in the reference engine); the statics act
// whether or not a listener exists.
//
// The statics last for one run (they reset with every Runtime). Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Statics.h"

namespace engine {

class AudioListener final : public Component {
  BM_COMPONENT(AudioListener, Component)

 public:
  // The master volume, 0..1, scaling every source that does not set ignoreListenerVolume.
  static float volume() { return volume_.get(); }
  static void set_volume(float volume);
  // True holds every source that does not set ignoreListenerPause where it is: its clip, its
  // one-shots and its PlayDelayed delay wait on the game clock, and isPlaying keeps its value.
  static bool pause() { return pause_.get(); }
  static void set_pause(bool pause);

 private:
  static inline Static<float> volume_{1.0f};
  static inline Static<bool> pause_{false};
};

}  // namespace engine
