#pragma once
// Plays short effects by the name of a sound group: the children of a group parent, of which
// each play picks one at random. A group has a cooldown (so that an event of every physics
// step sounds now and then), a volume and a pitch variation; a play may be delayed, and may
// overlap a still-sounding member through a temporary copy. One per scene, reached through
// `it`; callers skip their plays when it is null.
//
// The groups are fixed when the manager starts: members added or removed later are not seen.
// Times are seconds since the level was loaded. Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Statics.h"
#include "game/audio/AudioCallback.h"
#include "game/audio/SeriDictAudioSource.h"
#include "game/audio/SeriDictFloat.h"

namespace game {

class AudioManager : public engine::Component {
  BM_COMPONENT(AudioManager, engine::Component)

 public:
  // Set when a manager starts; a later manager replaces an earlier one.
  static inline engine::Static<engine::Ref<AudioManager>> it;

  // Built at start from sndsParentsGeneric.
  SeriDictAudioSource dictSndsGeneric;
  // A parent's name is its group's name; each direct child carries one member.
  std::vector<engine::Ref<engine::GameObject>> sndsParentsGeneric;
  // Seconds between two plays of a group.
  SeriDictFloat dictCooldownGeneric;
  float cooldownDefault = 0.25f;
  // 0..1, given to the chosen member on every play.
  SeriDictFloat dictVolGeneric;
  float volDefault = 0.6f;
  // The last-play mark of each group: the time of its last play plus a random extension.
  SeriDictFloat dictLastCooldownsGeneric;
  // The pitch each member had before its first play, so that the variation never accumulates.
  struct IdHash {
    std::size_t operator()(engine::ObjectId id) const {
      return std::hash<std::uint64_t>()((std::uint64_t{id.generation} << 32) | id.index);
    }
  };
  std::unordered_map<engine::ObjectId, float, IdHash> originalPitches;
  // Upper bound of the random extension of a group's mark.
  float randomRange = 0.4f;

  // Plays one member of the group now, unless the game is muted, the group is missing or
  // empty, or (without duplicates) its cooldown still runs.
  void PlayRnd(const std::string& nameSndGroup);
  void PlayRnd(const std::string& nameSndGroup, float pitchAddition, float pitchRandomVariation);
  void PlayRnd(const std::string& nameSndGroup, float pitchAddition, float pitchRandomVariation,
               bool allowDuplicate);
  void PlayRndEating();
  void PlayRndApple();
  void PlayRndBurger();

  // Plays nothing by itself: the caller starts the routine on one of its own components, and
  // the play is lost if that component goes first. The routine plays through this manager
  // if it still exists then, and is checked against the mute setting at that moment.
  engine::Routine PlayRndDelayed(const std::string& nameSndGroup, float pitchAddition,
                                 float pitchRandomVariation, float delayInSecs,
                                 bool allowDuplicate);
  // Pitch addition 0, variation 0, duplicates allowed.
  engine::Routine PlayRndDelayed(const std::string& nameSndGroup, float delayInSecs);

  // The sound source of "MusicContainer" to 0 when the game is muted, else to 1.
  void SetMusicVolume();

  // Waits `time` seconds, then calls `callback` with `sound` (null if its object is gone).
  static engine::Routine DelayedCallback(float time, AudioCallback callback,
                                         engine::Ref<engine::AudioSource> sound);
  // Destroys the object that carries `sound`; null is ignored.
  static void DestroySound(engine::AudioSource* sound);

  void Start() override;

 private:
  static engine::Routine PlayLater(engine::Ref<AudioManager> manager, std::string nameSndGroup,
                                   float pitchAddition, float pitchRandomVariation,
                                   float delayInSecs, bool allowDuplicate);
  static float Lookup(const SeriDictFloat& dict, const std::string& name, float fallback);
};

}  // namespace game
