/*
 * Turns the list of voices handed over on each Update into OpenAL calls. A voice is matched by its
 * source and serial to an AL source already held, or gets one; Apply then sends only the settings
 * that changed. After that, voices no longer listed are released, then unused effect slots, then
 * stale buffers, in that order because a source may still be using a slot or buffer. Both ways to
 * open a device go through Impl::Start, which makes the context and probes the extensions. Once a
 * device is lost, `failed` stays set and Update does nothing.
 */
#include "engine/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// OpenAL Soft's AL_LOWPASS_GAINHF is the filter's gain at this frequency.
constexpr float kLowPassReference = 5000.0f;

// Gain of the high band that makes a filter fixed at the reference frequency stand in for one with
// a movable cutoff. At 5000 Hz the ratio is 1 and the gain 1/sqrt(2) = 0.707; at 2500 Hz the ratio
// is 2, its fourth power 16, and the gain 1/sqrt(17) = 0.243. The floor of 1 Hz keeps a zero or
// negative cutoff from dividing by zero or mirroring a positive one.
float LowPassGainHF(float cutoff) {
  const float ratio = kLowPassReference / std::max(cutoff, 1.0f);
  return 1.0f / std::sqrt(1.0f + ratio * ratio * ratio * ratio);
}

// OpenAL Soft's waveshaper drive is 2 sin(edge π/2) / (1 - sin(edge π/2)); the reference
// engine's is 2 level / (1 - level). Equal when sin(edge π/2) = level.
float DistortionEdge(float level) {
  // The arcsine solves sin(edge π/2) = level, and 2/π scales it to 0..1. Level 0.5 gives asin =
  // π/6, so an edge of 1/3; level 1 gives 1. The clamp keeps the argument where asin is defined.
  return std::asin(std::clamp(level, 0.0f, 1.0f)) * 2.0f / 3.14159265f;
}

template <class F>
bool LoadAl(F& f, const char* name) {
  f = reinterpret_cast<F>(alGetProcAddress(name));
  return f != nullptr;
}

template <class F>
bool LoadAlc(ALCdevice* device, F& f, const char* name) {
  f = reinterpret_cast<F>(alcGetProcAddress(device, name));
  return f != nullptr;
}

// The EFX entry points: an extension, so they are looked up at run time.
struct Efx {
  LPALGENFILTERS GenFilters = nullptr;
  LPALDELETEFILTERS DeleteFilters = nullptr;
  LPALFILTERI Filteri = nullptr;
  LPALFILTERF Filterf = nullptr;
  LPALGENEFFECTS GenEffects = nullptr;
  LPALDELETEEFFECTS DeleteEffects = nullptr;
  LPALEFFECTI Effecti = nullptr;
  LPALEFFECTF Effectf = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS GenSlots = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS DeleteSlots = nullptr;
  LPALAUXILIARYEFFECTSLOTI Sloti = nullptr;

  // Stops at the first entry point that is missing, so true means that every pointer above can be
  // called.
  bool Load() {
    return LoadAl(GenFilters, "alGenFilters") && LoadAl(DeleteFilters, "alDeleteFilters") &&
           LoadAl(Filteri, "alFilteri") && LoadAl(Filterf, "alFilterf") &&
           LoadAl(GenEffects, "alGenEffects") && LoadAl(DeleteEffects, "alDeleteEffects") &&
           LoadAl(Effecti, "alEffecti") && LoadAl(Effectf, "alEffectf") &&
           LoadAl(GenSlots, "alGenAuxiliaryEffectSlots") &&
           LoadAl(DeleteSlots, "alDeleteAuxiliaryEffectSlots") &&
           LoadAl(Sloti, "alAuxiliaryEffectSloti");
  }
};

// Entry points of the loopback extension. They are looked up with a null device because they are
// needed before any loopback device exists.
struct Loopback {
  LPALCLOOPBACKOPENDEVICESOFT OpenDevice = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT IsRenderFormatSupported = nullptr;
  LPALCRENDERSAMPLESSOFT RenderSamples = nullptr;

  bool Load() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    return LoadAlc(nullptr, OpenDevice, "alcLoopbackOpenDeviceSOFT") &&
           LoadAlc(nullptr, IsRenderFormatSupported, "alcIsRenderFormatSupportedSOFT") &&
           LoadAlc(nullptr, RenderSamples, "alcRenderSamplesSOFT");
  }
};

// Packs an id into one map key, index in the high half and generation in the low: index 2,
// generation 3 gives 0x200000003. Ids that share an index but differ in generation stay apart.
std::uint64_t SourceKey(ObjectId id) {
  return static_cast<std::uint64_t>(id.index) << 32 | id.generation;
}

// Reading the error also clears it, and OpenAL keeps an error until it is read. Callers therefore
// drain it with a bare alGetError() before the calls they want to check, or an old failure would
// be blamed on them.
bool AlFailed() {
  return alGetError() != AL_NO_ERROR;
}

}  // namespace

struct OpenAlAudioBackend::Impl {
  // One clip's samples on the device, for one version of them.
  struct ClipBuffer {
    // Weak, so that a cached buffer does not keep its clip alive; CollectBuffers sees by it that
    // the clip is gone.
    std::weak_ptr<const AudioClip> clip;
    std::uint64_t version = 0;
    ALuint id = 0;
    int users = 0;  // sources that hold it
  };
  // How a source's sound is split between the direct path and the distortion send.
  struct Route {
    // The defaults mean an unfiltered sound with no send, which is also the state of a fresh AL
    // source. Release and Apply both rely on that.
    float dry = 1.0f;
    float highs = 1.0f;  // AL_LOWPASS_GAINHF of both paths
    float wet = 0.0f;
    ALuint slot = AL_EFFECTSLOT_NULL;
    friend bool operator==(const Route&, const Route&) = default;
  };
  // What has been applied to a voice's AL source, so that only changes reach OpenAL.
  struct Voice {
    ALuint source = 0;
    // Stays valid while other buffers are added or erased, as std::list guarantees. Its own entry
    // is not erased while `users` counts this voice.
    std::list<ClipBuffer>::iterator buffer;
    bool started = false;
    bool paused = false;
    // Empty until first written, so the first Apply finds a difference and overwrites what an
    // earlier voice left on a reused source.
    std::optional<float> gain;
    std::optional<float> pitch;
    std::optional<bool> loop;
    Route route;
    bool seen = false;
  };
  struct Slot {
    ALuint id = 0;
    // Below any level SlotFor is given, so a new slot gets its effect on first use.
    float level = -1.0f;
    bool seen = false;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string name;
  bool loopback = false;
  int frequency = 0;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  bool detectsDisconnect = false;
  bool failed = false;
  bool floatBuffers = false;
  Efx efx;
  bool hasEfx = false;
  bool hasDistortion = false;
  // Scratch objects: OpenAL copies a filter's settings into a source, and an effect's into a
  // slot, when they are attached, so one of each serves every source.
  ALuint filter = AL_FILTER_NULL;
  ALuint effect = AL_EFFECT_NULL;

  std::vector<ALuint> idleSources;
  std::size_t madeSources = 0;
  bool reportedNoSources = false;
  bool reportedNoSlots = false;
  std::list<ClipBuffer> buffers;
  std::map<std::pair<std::uint64_t, std::uint64_t>, Voice> voices;
  // Keyed by audio source alone, not by serial: voices of the same source share one slot.
  std::map<std::uint64_t, Slot> slots;

  // Frees in order of use: sources first, because OpenAL refuses to delete a buffer or an effect
  // slot that a source still refers to, then slots, filter, effect and buffers. The context must
  // be current for these calls and is let go before it is destroyed; the device closes last. With
  // no context there is nothing on the device to free, only the device itself.
  ~Impl() {
    if (context) {
      alcMakeContextCurrent(context);
      for (auto& [key, voice] : voices) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
      }
      if (!idleSources.empty())
        alDeleteSources(static_cast<ALsizei>(idleSources.size()), idleSources.data());
      for (auto& [key, slot] : slots) efx.DeleteSlots(1, &slot.id);
      if (filter) efx.DeleteFilters(1, &filter);
      if (effect) efx.DeleteEffects(1, &effect);
      for (ClipBuffer& b : buffers) alDeleteBuffers(1, &b.id);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  void MakeCurrent() {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // Everything after the device is open; null (with `error`, and the device closed) when no
  // context can be made.
  static std::unique_ptr<Impl> Start(ALCdevice* device, bool loopback, std::string name,
                                     const ALCint* attributes, std::string& error) {
    auto impl = std::make_unique<Impl>();
    // From here the Impl owns the device, so the early return below closes it through the
    // destructor.
    impl->device = device;
    impl->loopback = loopback;
    impl->context = alcCreateContext(device, attributes);
    if (!impl->context) {
      error = fmt::format("OpenAL could not make a context on the device (ALC error 0x{:X})",
                          alcGetError(device));
      return nullptr;
    }
    // Must come before the alIsExtensionPresent and EFX calls below, which act on the current
    // context.
    alcMakeContextCurrent(impl->context);
    impl->name = std::move(name);
    ALCint frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    impl->frequency = frequency;
    impl->detectsDisconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect");
    impl->floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32");
    impl->StartEffects();
    return impl;
  }

  // Finds out what the device can do by trying it: `hasEfx` needs the entry points and a working
  // low-pass filter, `hasDistortion` also an effect that accepts the distortion type. The rest of
  // the class asks these two flags and makes no EFX calls without them.
  void StartEffects() {
    hasEfx = alcIsExtensionPresent(device, "ALC_EXT_EFX") && efx.Load();
    if (hasEfx) {
      alGetError();
      efx.GenFilters(1, &filter);
      efx.Filteri(filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
      hasEfx = !AlFailed();
    }
    if (hasEfx) {
      efx.GenEffects(1, &effect);
      efx.Effecti(effect, AL_EFFECT_TYPE, AL_EFFECT_DISTORTION);
      hasDistortion = !AlFailed();
      // Flat and wide: the reference engine's distortion shapes the wave and colours nothing.
      efx.Effectf(effect, AL_DISTORTION_LOWPASS_CUTOFF, AL_DISTORTION_MAX_LOWPASS_CUTOFF);
      efx.Effectf(effect, AL_DISTORTION_EQBANDWIDTH, AL_DISTORTION_MAX_EQBANDWIDTH);
      // Full gain here, because the share of distorted sound is set by the filter on each source's
      // send.
      efx.Effectf(effect, AL_DISTORTION_GAIN, AL_DISTORTION_MAX_GAIN);
      // Drops errors from the three settings above, which also fail when the distortion type was
      // refused.
      alGetError();
    }
    if (!hasEfx)
      Log::Warning(
          fmt::format("Sound: {} has no EFX; low-pass and distortion filters are not heard", name));
    else if (!hasDistortion)
      Log::Warning(fmt::format(
          "Sound: {} has no distortion effect; distortion filters are not heard", name));
  }

  // Asks the device until it is lost, then answers from `failed`, so the warning is logged once.
  // Without ALC_EXT_disconnect a loss is not noticed here.
  bool Disconnected() {
    if (!detectsDisconnect || failed) return failed;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    if (connected) return false;
    Log::Warning(fmt::format("Sound: {} was lost; the game plays on silently", name));
    failed = true;
    return true;
  }

  // --- Buffers ---

  std::list<ClipBuffer>::iterator BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    for (auto it = buffers.begin(); it != buffers.end(); ++it) {
      // Compares ownership instead of addresses. This works for expired weak pointers too, and a
      // new clip that happens to lie where a dead one was does not match its buffer.
      const bool same = !it->clip.owner_before(clip) && !clip.owner_before(it->clip);
      if (same && it->version == clip->version()) return it;
    }
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (AlFailed()) {
      Log::Warning(fmt::format("Sound: no room on {} for the clip '{}'; it is not heard", name,
                               clip->name()));
      return buffers.end();
    }
    const std::vector<float>& data = clip->data();
    const bool stereo = clip->channels() == 2;
    if (floatBuffers) {
      alBufferData(id, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, data.data(),
                   static_cast<ALsizei>(data.size() * sizeof(float)), clip->frequency());
    } else {
      // Without float buffers the samples go up as 16-bit integers. The clamp comes first because
      // a value outside -1..1 would not fit: 1.5 becomes 32767, 0.5 becomes 16384 (16383.5 rounded
      // away from zero).
      std::vector<std::int16_t> pcm(data.size());
      std::transform(data.begin(), data.end(), pcm.begin(), [](float s) {
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
      });
      alBufferData(id, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                   static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency());
    }
    if (AlFailed()) {
      alDeleteBuffers(1, &id);
      Log::Warning(
          fmt::format("Sound: {} refused the clip '{}'; it is not heard", name, clip->name()));
      return buffers.end();
    }
    // Starts with no users; StartVoice counts itself in. If no source can be had, the entry stays
    // and the next attempt finds it without another upload.
    buffers.push_back({clip, clip->version(), id, 0});
    return std::prev(buffers.end());
  }

  // Frees buffers whose clip is gone or has newer samples, but only when no source holds them. A
  // voice that began before the samples changed plays its old buffer to the end, and the buffer
  // goes once that voice is released.
  void CollectBuffers() {
    for (auto it = buffers.begin(); it != buffers.end();) {
      const auto clip = it->clip.lock();
      if (it->users == 0 && (!clip || clip->version() != it->version)) {
        alDeleteBuffers(1, &it->id);
        it = buffers.erase(it);
      } else {
        ++it;
      }
    }
  }

  // --- Sources ---

  ALuint AcquireSource() {
    // Released sources come back stopped, without buffer, route or looping, and keep the 2D setup
    // made below.
    if (!idleSources.empty()) {
      const ALuint source = idleSources.back();
      idleSources.pop_back();
      return source;
    }
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (AlFailed()) {
      if (!reportedNoSources)
        Log::Warning(fmt::format(
            "Sound: {} plays no more than {} sounds at once; more are not heard until some end",
            name, madeSources));
      reportedNoSources = true;
      return 0;
    }
    ++madeSources;
    // 2D: every sound is heard where the listener is, at its own volume.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    return source;
  }

  // Ties a source to the clip's buffer but does not play it; Apply does that once the settings are
  // in place. The buffer is looked up first, so a refused clip takes no source from the pool.
  std::optional<Voice> StartVoice(const AudioVoice& v) {
    const auto buffer = BufferFor(v.clip);
    if (buffer == buffers.end()) return std::nullopt;
    const ALuint source = AcquireSource();
    if (!source) return std::nullopt;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->id));
    ++buffer->users;
    Voice voice;
    voice.source = source;
    voice.buffer = buffer;
    return voice;
  }

  // Returns a source to the pool in the state AcquireSource promises. It is stopped first because
  // OpenAL rejects a change of buffer on a playing or paused source, and the buffer is detached
  // before the user count drops, so that CollectBuffers can delete it.
  void Release(Voice& voice) {
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    // Needed for reuse: a new Voice assumes the default route, so Apply would see no difference
    // and leave the old filters on. It also detaches the effect slot, which could not be deleted
    // otherwise.
    if (!(voice.route == Route{})) ApplyRoute(voice.source, Route{});
    alSourcei(voice.source, AL_LOOPING, AL_FALSE);
    --voice.buffer->users;
    idleSources.push_back(voice.source);
  }

  // --- Filters ---

  ALuint SlotFor(ObjectId source, float level) {
    Slot& slot = slots[SourceKey(source)];
    if (!slot.id) {
      alGetError();
      efx.GenSlots(1, &slot.id);
      if (AlFailed()) {
        if (!reportedNoSlots)
          Log::Warning(fmt::format(
              "Sound: {} has no more effect slots; further distortion filters are not heard",
              name));
        reportedNoSlots = true;
        // Removes the empty entry made by the lookup above, so the map holds only slots that exist
        // and the next call tries again.
        slots.erase(SourceKey(source));
        return AL_EFFECTSLOT_NULL;
      }
    }
    // The slot holds a copy of the effect, so a new edge is heard only after attaching the effect
    // again. The stored level spares that when nothing changed.
    if (slot.level != level) {
      efx.Effectf(effect, AL_DISTORTION_EDGE, DistortionEdge(level));
      efx.Sloti(slot.id, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
      slot.level = level;
    }
    slot.seen = true;
    return slot.id;
  }

  // Works out the route a voice should have now. Level 0.25 gives 0.75 of the clean sound and 0.25
  // through the slot. If no slot is to be had, the dry part stays at 1, so the sound plays
  // undistorted at full strength instead of losing a part.
  Route RouteFor(const AudioVoice& v) {
    Route r;
    if (!hasEfx) return r;
    if (v.lowPassCutoff) r.highs = LowPassGainHF(*v.lowPassCutoff);
    if (hasDistortion && v.distortionLevel && *v.distortionLevel > 0.0f) {
      const float level = std::min(*v.distortionLevel, 1.0f);
      if (const ALuint slot = SlotFor(v.source, level)) {
        r.dry = 1.0f - level;
        r.wet = level;
        r.slot = slot;
      }
    }
    return r;
  }

  // Writes a route to a source, using the one scratch filter twice: first with the dry gain for
  // the direct path, then with the wet gain for the send. Each attachment copies the settings, so
  // the second use does not disturb the first.
  void ApplyRoute(ALuint source, const Route& r) {
    if (!hasEfx) return;
    if (r.dry == 1.0f && r.highs == 1.0f) {
      alSourcei(source, AL_DIRECT_FILTER, AL_FILTER_NULL);
    } else {
      efx.Filterf(filter, AL_LOWPASS_GAIN, r.dry);
      efx.Filterf(filter, AL_LOWPASS_GAINHF, r.highs);
      alSourcei(source, AL_DIRECT_FILTER, static_cast<ALint>(filter));
    }
    if (r.slot) {
      efx.Filterf(filter, AL_LOWPASS_GAIN, r.wet);
      efx.Filterf(filter, AL_LOWPASS_GAINHF, r.highs);
      alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(r.slot), 0,
                 static_cast<ALint>(filter));
    } else {
      // Detaches the send, which frees the slot from this source before Update may delete it.
      alSource3i(source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    }
  }

  // --- Each frame ---

  void Apply(const AudioVoice& v, Voice& voice) {
    const Route route = RouteFor(v);
    if (!(route == voice.route)) {
      ApplyRoute(voice.source, route);
      voice.route = route;
    }
    if (voice.gain != v.gain) {
      alSourcef(voice.source, AL_GAIN, std::max(v.gain, 0.0f));
      voice.gain = v.gain;
    }
    if (voice.loop != v.loop) {
      alSourcei(voice.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
      voice.loop = v.loop;
    }
    // AL_PITCH must be above 0; a voice at pitch 0 comes as paused.
    if (!v.paused && v.pitch > 0.0f && voice.pitch != v.pitch) {
      alSourcef(voice.source, AL_PITCH, v.pitch);
      voice.pitch = v.pitch;
    }
    // A voice that arrives paused is not played at all; it is only marked, and starts through the
    // branch below when it is first heard unpaused.
    if (v.paused) {
      if (voice.started && !voice.paused) alSourcePause(voice.source);
      voice.paused = true;
      return;
    }
    if (!voice.started) {
      // The game clock says where the sound is now; a voice that waited starts there.
      const AudioClip& clip = *v.clip;
      // Seconds to samples: 1.5 s at 44100 Hz is sample 66150. The clamp keeps the offset inside
      // the clip, as OpenAL rejects one beyond the end; the upper bound is not negative because
      // Update skips empty clips.
      const auto offset =
          std::clamp<long long>(std::llround(v.position * clip.frequency()), 0, clip.samples() - 1);
      alSourcei(voice.source, AL_SAMPLE_OFFSET, static_cast<ALint>(offset));
      alSourcePlay(voice.source);
      voice.started = true;
    } else if (voice.paused) {
      // On a paused source this resumes where it stopped.
      alSourcePlay(voice.source);
    }
    voice.paused = false;
  }

  // Marks and sweeps: all marks are cleared, listed voices and the slots they use are marked, and
  // what stays unmarked is released.
  void Update(std::span<const AudioVoice> in) {
    if (failed) return;
    MakeCurrent();
    if (Disconnected()) return;
    for (auto& [key, voice] : voices) voice.seen = false;
    for (auto& [key, slot] : slots) slot.seen = false;
    for (const AudioVoice& v : in) {
      // Skipping also leaves a voice unmarked, so one that lost its clip is released below.
      if (!v.clip || v.clip->samples() == 0) continue;
      const std::pair key{SourceKey(v.source), v.serial};
      auto it = voices.find(key);
      if (it == voices.end()) {
        std::optional<Voice> started = StartVoice(v);
        if (!started) continue;  // tried again next frame, at the position of then
        it = voices.emplace(key, *started).first;
      }
      Apply(v, it->second);
      it->second.seen = true;
    }
    // Comes after the new voices have taken sources, so a source released here serves voices from
    // the next Update on.
    for (auto it = voices.begin(); it != voices.end();) {
      if (it->second.seen) {
        ++it;
        continue;
      }
      Release(it->second);
      it = voices.erase(it);
    }
    // Slots go after the sources that fed them have let go of them.
    for (auto it = slots.begin(); it != slots.end();) {
      if (it->second.seen) {
        ++it;
        continue;
      }
      efx.DeleteSlots(1, &it->second.id);
      it = slots.erase(it);
    }
    CollectBuffers();
  }
};

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenAlAudioBackend::~OpenAlAudioBackend() = default;

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenDevice(const std::string& deviceName,
                                                                   std::string& error) {
  // A null name asks OpenAL for the default device.
  ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!device) {
    error = deviceName.empty()
                ? "no sound device could be opened"
                : fmt::format("the sound device '{}' could not be opened", deviceName);
    return nullptr;
  }
  // Pairs of name and value, ended by 0. One send per source is enough, as ApplyRoute uses only
  // send 0.
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 1, 0};
  std::unique_ptr<Impl> impl =
      Impl::Start(device, false,
                  deviceName.empty() ? "OpenAL on the default device"
                                     : fmt::format("OpenAL on '{}'", deviceName),
                  attributes, error);
  if (!impl) return nullptr;
  return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

bool OpenAlAudioBackend::LoopbackAvailable() {
  Loopback loopback;
  return loopback.Load();
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenLoopback(int frequency,
                                                                     std::string& error) {
  Loopback loopback;
  if (!loopback.Load()) {
    error = "OpenAL has no loopback devices (ALC_SOFT_loopback)";
    return nullptr;
  }
  ALCdevice* device = loopback.OpenDevice(nullptr);
  if (!device) {
    error = "OpenAL could not open a loopback device";
    return nullptr;
  }
  if (!loopback.IsRenderFormatSupported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    // Closed by hand because no Impl owns the device yet.
    alcCloseDevice(device);
    error = fmt::format("OpenAL cannot mix stereo float at {} Hz on a loopback device", frequency);
    return nullptr;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               frequency,
                               ALC_MAX_AUXILIARY_SENDS,
                               1,
                               0};
  std::unique_ptr<Impl> impl = Impl::Start(device, true, "OpenAL Soft loopback", attributes, error);
  if (!impl) return nullptr;
  impl->renderSamples = loopback.RenderSamples;
  return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

std::string_view OpenAlAudioBackend::name() const {
  return impl_->name;
}

void OpenAlAudioBackend::Update(std::span<const AudioVoice> voices) {
  impl_->Update(voices);
}

bool OpenAlAudioBackend::failed() const {
  return impl_->failed;
}

void OpenAlAudioBackend::Render(std::span<float> interleavedStereo) {
  if (!impl_->loopback || !impl_->renderSamples) {
    std::fill(interleavedStereo.begin(), interleavedStereo.end(), 0.0f);
    return;
  }
  // OpenAL counts frames, not floats: 1024 floats are 512 stereo frames.
  impl_->renderSamples(impl_->device, interleavedStereo.data(),
                       static_cast<ALCsizei>(interleavedStereo.size() / 2));
}

int OpenAlAudioBackend::frequency() const {
  return impl_->frequency;
}

// Speaks for the low-pass filter; it is also true on a device that has EFX but no distortion
// effect.
bool OpenAlAudioBackend::hasEffects() const {
  return impl_->hasEfx;
}

// Includes paused voices, which keep their source.
std::size_t OpenAlAudioBackend::voiceCount() const {
  return impl_->voices.size();
}

}  // namespace engine
