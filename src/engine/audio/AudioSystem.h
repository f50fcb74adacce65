#pragma once
// The engine system of sound: it keeps the list of AudioSources and, at the end of every frame,
// tells its backend every voice that should be heard (see AudioBackend).
//
// One per Runtime, created on first use (AudioSystem::Get(), or the first AudioSource to wake).
// It starts with the null backend: nothing touches a sound card unless the program asks for
// one, so headless runs, tests and replays never do. A windowed run calls
//   AudioSystem::Get().UseDevice();
// once after making the Runtime; when no device can be opened it logs one line and the game
// plays silently. isPlaying and time never depend on the backend, so switching backends, even
// mid-run, changes only what is heard: sounds already playing carry on from where the game
// clock has them.
//
// Destroyed with the runtime's systems, after every object: the backend then frees its device
// and everything on it. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

class AudioSource;

class AudioSystem final : public System {
 public:
  AudioSystem();
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The current runtime's system, created on first use. Needs a live Runtime.
  static AudioSystem& Get();
  // The system if the current runtime has one (and there is a runtime); never creates one.
  static AudioSystem* Find();

  // --- The backend (the program chooses) ---
  // Opens the sound device (the system's default when `deviceName` is empty) through OpenAL
  // Soft and plays there from the end of this frame on. False, with one warning line, when it
  // cannot be opened; the current backend then stays.
  bool UseDevice(const std::string& deviceName = {});
  // Renders nothing from now on (the default).
  void UseNullBackend();
  // Any backend: a loopback device in tests, a recorder. Null means the null backend.
  void UseBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  // Brings the backend up to date with every source; after the end-of-frame routines.
  void EndFrame() override;

  // --- For AudioSource and AudioListener ---
  // A source takes part from its Awake to its OnDestroy.
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void ListenerPauseChanged();

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<ObjectId> sources_;  // in order of waking, so that voices come in a stable order
  std::vector<AudioVoice> voices_;
};

}  // namespace engine
