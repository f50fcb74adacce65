#pragma once
// Group name to the group's sound sources, in child order. Refs, so that a member destroyed
// with its object reads as null instead of dangling.

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

namespace game {

using SeriDictAudioSource = std::map<std::string, std::vector<engine::Ref<engine::AudioSource>>>;

}  // namespace game
