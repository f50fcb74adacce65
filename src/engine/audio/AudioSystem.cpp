/*
 * Gathers the voices of all registered sources at the end of a frame and hands them to the backend
 * as one list. Playback state stays in the sources, so the backend can be replaced mid-run.
 * Sources are held as object ids and resolved at each use, and backend_ is set again by every
 * switch, so EndFrame can use it without a null check.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Get() {
  return Runtime::current().GetSystem<AudioSystem>();
}

AudioSystem* AudioSystem::Find() {
  Runtime* runtime = Runtime::instance();
  // Gives null without a runtime or system, which lets the listener's static setters work before
  // any sound exists.
  return runtime ? runtime->FindSystem<AudioSystem>() : nullptr;
}

bool AudioSystem::UseDevice(const std::string& deviceName) {
  std::string error;
  std::unique_ptr<OpenAlAudioBackend> device = OpenAlAudioBackend::OpenDevice(deviceName, error);
  if (!device) {
    Log::Warning(fmt::format("No sound: {}; the game plays silently", error));
    return false;
  }
  Log::Info(fmt::format("Sound plays through {}", device->name()));
  backend_ = std::move(device);
  return true;
}

void AudioSystem::UseNullBackend() {
  UseBackend(nullptr);
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
  // The old backend goes first: two devices open at once would fight over the current context.
  backend_.reset();
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

void AudioSystem::EndFrame() {
  const double now = Time::timeAsDouble();
  voices_.clear();
  // Dropping dead ids first is what lets the loop below use the resolved pointer unchecked.
  std::erase_if(sources_, [](ObjectId id) { return Object::Resolve(id) == nullptr; });
  for (ObjectId id : sources_)
    static_cast<AudioSource*>(Object::Resolve(id))->CollectVoices(now, voices_);
  backend_->Update(voices_);
  // Checked after the update, so a backend that fails is replaced before the next frame.
  if (backend_->failed()) UseNullBackend();
  // The clips belong to their sources and assets; the list must not keep them alive.
  voices_.clear();
}

void AudioSystem::Register(AudioSource& source) {
  const ObjectId id = source.instanceId();
  // Registering twice keeps one entry; a second would send the source's voices twice.
  if (std::find(sources_.begin(), sources_.end(), id) == sources_.end()) sources_.push_back(id);
}

void AudioSystem::Unregister(AudioSource& source) {
  std::erase(sources_, source.instanceId());
}

void AudioSystem::ListenerPauseChanged() {
  for (ObjectId id : sources_)
    if (auto* source = static_cast<AudioSource*>(Object::Resolve(id)))
      source->ListenerPauseChanged();
}

}  // namespace engine
