// The one list of the game's component types. A type that content files name keeps its name;
// a renamed type keeps its old name as an alias (TypeBuilder::Alias).
#include "game/GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/audio/AudioManager.h"
#include "game/core/Attractor.h"
#include "game/core/DestroyOn.h"
#include "game/core/DontDestroy.h"
#include "game/core/EventHook.h"
#include "game/core/GameCore.h"
#include "game/core/LiquidManager.h"
#include "game/core/ParticleBehaviour.h"
#include "game/core/TemplateLookup.h"
#include "game/vantor/DontDestroy.h"
#include "game/vantor/VantorUi.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/TransitionManager.h"
#include "game/progress/PlayerDataLoader.h"
#include "game/progress/SteamAchievementManager.h"

namespace game {

void RegisterGameTypes() {
  using engine::ComponentTypeOf;
  using engine::ComponentTypes;

  // progress
  ComponentTypes::Add(ComponentTypeOf<PlayerDataLoader>());
  ComponentTypes::Add(ComponentTypeOf<SteamAchievementManager>());

  // audio
  ComponentTypes::Add(ComponentTypeOf<AudioManager>());

  // flow
  ComponentTypes::Add(ComponentTypeOf<LevelLoader>());
  ComponentTypes::Add(ComponentTypeOf<TransitionManager>());

  // core
  ComponentTypes::Add(ComponentTypeOf<Attractor>());
  ComponentTypes::Add(ComponentTypeOf<DestroyOn>());
  ComponentTypes::Add(ComponentTypeOf<DontDestroy>());
  ComponentTypes::Add(ComponentTypeOf<EventHook>());
  ComponentTypes::Add(ComponentTypeOf<GameCore>());
  ComponentTypes::Add(ComponentTypeOf<LiquidManager>());
  ComponentTypes::Add(ComponentTypeOf<ParticleBehaviour>());
  ComponentTypes::Add(ComponentTypeOf<TemplateLookup>());
  ComponentTypes::Add(ComponentTypeOf<vantor::DontDestroy>());
  ComponentTypes::Add(ComponentTypeOf<vantor::VantorUi>());
}

}  // namespace game
