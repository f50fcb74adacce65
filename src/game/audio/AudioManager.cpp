/*
 * Turns a sound group's name into one audible play. Start fills the group table from the scene's
 * parent objects; the short PlayRnd forms and the eating, apple and burger calls all end in the
 * four-argument PlayRnd, which checks mute and cooldown, picks a member, sets volume and pitch and
 * moves the group's mark. Delayed plays are routines that come back to that same method after
 * their wait. Start must have run before groups built from parents can sound.
 */
#include "game/audio/AudioManager.h"

#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/progress/Settings.h"

namespace game {

using engine::AudioSource;
using engine::Log;
using engine::Random;
using engine::Ref;

namespace {

// Without loaded settings the answer is false, so sounds play rather than stay silent.
bool AudioIsMuted() {
  const auto& settings = Settings::CurrentSettings.get();
  return settings && settings->AudioIsMuted;
}

}  // namespace

void AudioManager::Reflect(engine::TypeBuilder<AudioManager>& t) {
  // originalPitches is keyed by live sources and means nothing in a file, so it is not listed.
  t.Field("dictSndsGeneric", &AudioManager::dictSndsGeneric)
      .Field("sndsParentsGeneric", &AudioManager::sndsParentsGeneric)
      .Field("dictCooldownGeneric", &AudioManager::dictCooldownGeneric)
      .Field("cooldownDefault", &AudioManager::cooldownDefault)
      .Field("dictVolGeneric", &AudioManager::dictVolGeneric)
      .Field("volDefault", &AudioManager::volDefault)
      .Field("dictLastCooldownsGeneric", &AudioManager::dictLastCooldownsGeneric)
      .Field("randomRange", &AudioManager::randomRange)
      .Operation("PlayRnd",
                 static_cast<void (AudioManager::*)(const std::string&)>(&AudioManager::PlayRnd))
      .Operation("PlayRndEating", &AudioManager::PlayRndEating)
      .Operation("PlayRndApple", &AudioManager::PlayRndApple)
      .Operation("PlayRndBurger", &AudioManager::PlayRndBurger)
      .Operation("SetMusicVolume", &AudioManager::SetMusicVolume);
}

void AudioManager::Start() {
  it = Ref<AudioManager>(this);
  if (Settings::CurrentSettings.get()) SetMusicVolume();

  // These four are tuned for the events of every physics step; a scene's values would make
  // the crowd's sounds a continuous noise or swallow them, so they always win.
  dictCooldownGeneric["sndsApple"] = 0.25f;
  dictCooldownGeneric["sndsPositive"] = 0.66f;
  dictCooldownGeneric["sndsEating"] = 0.25f;
  dictCooldownGeneric["sndsUI"] = 0.25f;
  dictVolGeneric["sndsApple"] = 0.7f;
  dictVolGeneric["sndsPositive"] = 1.0f;
  dictVolGeneric["sndsEating"] = 0.5f;
  dictVolGeneric["sndsUI"] = 0.7f;

  for (const Ref<engine::GameObject>& parentRef : sndsParentsGeneric) {
    engine::GameObject* parent = parentRef.get();
    if (!parent) continue;  // a parent destroyed before the start leaves no group behind
    auto& members = dictSndsGeneric[parent->name()];
    // Members listed for this name in the scene file are dropped here, and of two parents with the
    // same name the later one wins. A parent without children leaves an empty group, which PlayRnd
    // ignores.
    members.clear();
    for (const auto& child : parent->children())
      members.emplace_back(child->GetComponent<AudioSource>());
    Log::Info("loaded " + parent->name() + " #" + std::to_string(members.size()));
  }

  StartRoutine(PlayRndDelayed("sndsRatingsOpen", 0.2f, 0.0f, 0.3f, true));
  // Duplicates are allowed because this play comes about 0.2 seconds after the one above, inside
  // the default cooldown of 0.25, and could otherwise be refused.
  StartRoutine(PlayRndDelayed("sndsRatingsOpen", 0.4f, 0.1f, 0.5f, true));
}

void AudioManager::PlayRnd(const std::string& nameSndGroup) {
  PlayRnd(nameSndGroup, 0.0f, 0.0f, false);
}

void AudioManager::PlayRnd(const std::string& nameSndGroup, float pitchAddition,
                           float pitchRandomVariation) {
  PlayRnd(nameSndGroup, pitchAddition, pitchRandomVariation, false);
}

void AudioManager::PlayRnd(const std::string& nameSndGroup, float pitchAddition,
                           float pitchRandomVariation, bool allowDuplicate) {
  if (AudioIsMuted()) return;
  const auto group = dictSndsGeneric.find(nameSndGroup);
  if (group == dictSndsGeneric.end() || group->second.empty()) return;

  const float cooldown = Lookup(dictCooldownGeneric, nameSndGroup, cooldownDefault);
  // A group that has never played gets a mark far in the past: at time 0 the difference is 1000
  // seconds, so the first play passes.
  const float mark = Lookup(dictLastCooldownsGeneric, nameSndGroup, -1000.0f);
  const float volume = Lookup(dictVolGeneric, nameSndGroup, volDefault);
  const float now = engine::Time::timeSinceLevelLoad();
  // The mark may lie in the future. A play at 10.0 with an extension of 0.3 leaves 10.3, so with a
  // cooldown of 0.25 the next ordinary play must come after 10.55.
  if (!(now - mark > cooldown) && !allowDuplicate) return;

  const auto& members = group->second;
  AudioSource* member = members[Random::Range(0, static_cast<int>(members.size()))].get();
  // A member whose object is gone (or a child without a source) cannot sound; the group
  // keeps its mark so that the next play tries again at once.
  if (!member) return;
  // Set before any copy is made, since the copy gets no volume call of its own.
  member->set_volume(volume);

  AudioSource* played = member;
  if (allowDuplicate && member->isPlaying()) {
    Log::Info("duplicate the sound! " + member->gameObject()->name());
    engine::GameObject* copy = engine::Instantiate(member->gameObject());
    AudioSource* copySource = copy ? copy->GetComponent<AudioSource>() : nullptr;
    if (copySource) {
      const float length = copySource->clip() ? copySource->clip()->length() : 0.0f;
      StartRoutine(DelayedCallback(length, &AudioManager::DestroySound, Ref(copySource)));
      played = copySource;
    }
  }

  // Looked up by the member's id even when a copy plays, so both share one recorded pitch. With a
  // recorded 1.0, an addition of 0.2 and no variation, repeated plays get 1.2 each, not 1.2 and
  // then 1.4.
  const auto original = originalPitches.find(member->instanceId());
  if (original != originalPitches.end())
    played->set_pitch(original->second);
  else
    originalPitches.emplace(member->instanceId(), member->pitch());

  played->set_pitch(played->pitch() + Random::Range(-pitchRandomVariation, pitchRandomVariation) +
                    pitchAddition);
  played->Play();

  // Duplicate plays move the mark too, so they hold back later ordinary plays of the group.
  dictLastCooldownsGeneric[nameSndGroup] = now + Random::Range(0.0f, randomRange);
}

void AudioManager::PlayRndEating() {
  PlayRnd("sndsEating", 0.0f, 0.0f, false);
}

void AudioManager::PlayRndApple() {
  PlayRnd("sndsApple", 0.0f, 0.0f, false);
}

// Uses the sndsPositive group, whose mark is separate from that of sndsEating, so Attractor can
// request both in the same step without one blocking the other.
void AudioManager::PlayRndBurger() {
  PlayRnd("sndsPositive", 0.0f, 0.0f, false);
}

engine::Routine AudioManager::PlayRndDelayed(const std::string& nameSndGroup, float pitchAddition,
                                             float pitchRandomVariation, float delayInSecs,
                                             bool allowDuplicate) {
  // The name is copied into PlayLater's by-value parameter, so the caller's string need not
  // outlive this call.
  return PlayLater(Ref<AudioManager>(this), nameSndGroup, pitchAddition, pitchRandomVariation,
                   delayInSecs, allowDuplicate);
}

engine::Routine AudioManager::PlayRndDelayed(const std::string& nameSndGroup, float delayInSecs) {
  return PlayRndDelayed(nameSndGroup, 0.0f, 0.0f, delayInSecs, true);
}

// Static, with everything by value: the routine may run on another component and outlive
// this manager, so it must not hold `this`.
engine::Routine AudioManager::PlayLater(Ref<AudioManager> manager, std::string nameSndGroup,
                                        float pitchAddition, float pitchRandomVariation,
                                        float delayInSecs, bool allowDuplicate) {
  co_await engine::WaitSeconds(delayInSecs);
  Log::Info("now play the delayed sound");
  if (AudioManager* m = manager.get())
    m->PlayRnd(nameSndGroup, pitchAddition, pitchRandomVariation, allowDuplicate);
}

// Nothing here watches the setting, so this has to be called again after the mute flag changes.
void AudioManager::SetMusicVolume() {
  engine::GameObject* music = engine::GameObject::Find("MusicContainer");
  if (!music) return;
  AudioSource* source = music->GetComponent<AudioSource>();
  if (!source) return;
  source->set_volume(AudioIsMuted() ? 0.0f : 1.0f);
}

engine::Routine AudioManager::DelayedCallback(float time, AudioCallback callback,
                                              Ref<AudioSource> sound) {
  co_await engine::WaitSeconds(time);
  if (callback) callback(sound.get());
}

void AudioManager::DestroySound(AudioSource* sound) {
  if (sound) engine::Destroy(sound->gameObject());
}

// A stored 0 is returned as it is; the fallback covers only absent names, and reading adds no
// entry.
float AudioManager::Lookup(const SeriDictFloat& dict, const std::string& name, float fallback) {
  const auto found = dict.find(name);
  return found != dict.end() ? found->second : fallback;
}

}  // namespace game
