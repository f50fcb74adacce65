#pragma once
// Group name to a number (seconds or a volume). A level designer sets entries per scene
// (`dictCooldownGeneric: {sndsExplosions: 0.5}`); at run time it is an ordinary map.

#include <map>
#include <string>

namespace game {

using SeriDictFloat = std::map<std::string, float>;

}  // namespace game
