// The one list of the game's component types. A type that content files name keeps its name;
// a renamed type keeps its old name as an alias (TypeBuilder::Alias).
#include "game/GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/progress/PlayerDataLoader.h"
#include "game/progress/SteamAchievementManager.h"

namespace game {

void RegisterGameTypes() {
  using engine::ComponentTypeOf;
  using engine::ComponentTypes;

  // progress
  ComponentTypes::Add(ComponentTypeOf<PlayerDataLoader>());
  ComponentTypes::Add(ComponentTypeOf<SteamAchievementManager>());
}

}  // namespace game
