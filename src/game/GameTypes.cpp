// The one list of the game's component types. A type that content files name keeps its name;
// a renamed type keeps its old name as an alias (TypeBuilder::Alias).
#include "game/GameTypes.h"

#include "engine/core/Reflection.h"
#include "game/accounts/AccountButton.h"
#include "game/accounts/DiegeticMenu.h"
#include "game/accounts/UserSession.h"
#include "game/accounts/WebShop.h"
#include "game/audio/AudioManager.h"
#include "game/core/Attractor.h"
#include "game/core/DestroyOn.h"
#include "game/core/DontDestroy.h"
#include "game/core/EventHook.h"
#include "game/core/FallOffOnRotation.h"
#include "game/core/GameCore.h"
#include "game/core/LiquidManager.h"
#include "game/core/LoseObject.h"
#include "game/core/Mine.h"
#include "game/core/OutOfScreen.h"
#include "game/core/ParticleBehaviour.h"
#include "game/core/ShipCheckIfOnScreen.h"
#include "game/core/Spawner.h"
#include "game/core/Teleporter.h"
#include "game/core/TemplateLookup.h"
#include "game/dynamics/ActionLine.h"
#include "game/dynamics/Buoyancy.h"
#include "game/dynamics/ChainCreator.h"
#include "game/dynamics/Follow.h"
#include "game/dynamics/LazyInfluencer.h"
#include "game/dynamics/LiquidParticle.h"
#include "game/dynamics/LiquidParticleGenerator.h"
#include "game/dynamics/MouseFollow.h"
#include "game/dynamics/PathAnimator.h"
#include "game/dynamics/WaveChildren.h"
#include "game/dynamics/WaveMakerLeftRight.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/LineBetweenObjects.h"
#include "game/editor/PressButton.h"
#include "game/editor/file/SerializableSceneObject.h"
#include "game/effects/ColorLookup.h"
#include "game/effects/ColorPulse.h"
#include "game/effects/LineShiny.h"
#include "game/effects/MereSettings.h"
#include "game/effects/Noiser.h"
#include "game/effects/PulseColor.h"
#include "game/effects/RGBAberration.h"
#include "game/effects/RGBAberrationGlitcher.h"
#include "game/effects/RandomColor.h"
#include "game/effects/RandomHarmonicColorSetter.h"
#include "game/effects/SimpleAnimations.h"
#include "game/effects/SpriteShiny.h"
#include "game/effects/TitleShiny.h"
#include "game/effects/TVShutdownEffect.h"
#include "game/effects/TrailShiny.h"
#include "game/effects/VantorSpriteShiny.h"
#include "game/effects/VantorSimpleAnimations.h"
#include "game/effects/VantorTrailShiny.h"
#include "game/flow/AnimationSequenceTransitor.h"
#include "game/flow/GamejamStartMenu.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelChooser.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/LevelNameShower.h"
#include "game/flow/LevelOrderButtonFactory.h"
#include "game/flow/LoadScene.h"
#include "game/flow/TransitionManager.h"
#include "game/input/CustomCursor.h"
#include "game/input/MgrMultiCursor.h"
#include "game/party/BurgerBallsScoreKeeper.h"
#include "game/party/BurgerSpawner.h"
#include "game/party/ModBattleRoyal.h"
#include "game/party/Player.h"
#include "game/presentation/CamWidthAdjuster.h"
#include "game/presentation/CanvasMainCamGrabber.h"
#include "game/presentation/FairController.h"
#include "game/presentation/FatCam.h"
#include "game/presentation/RoboDrone.h"
#include "game/presentation/ScaleBoxColliderToRectangle.h"
#include "game/presentation/TrailerDriver.h"
#include "game/presentation/UIPercentageSize.h"
#include "game/progress/PlayerDataLoader.h"
#include "game/progress/SteamAchievementManager.h"
#include "game/ui/BackButton.h"
#include "game/ui/BubbleAnimation.h"
#include "game/ui/BubbleChildLayout.h"
#include "game/ui/ButtonGeneric.h"
#include "game/ui/CloudyMessage.h"
#include "game/ui/DiegeticGenericMenu.h"
#include "game/ui/DiegeticMessage.h"
#include "game/ui/EnableChildrenBasedOn.h"
#include "game/ui/GenericMenuButton.h"
#include "game/ui/HoverOverObjects.h"
#include "game/ui/MgrSpecialOverlay.h"
#include "game/ui/MuteButtonIcon.h"
#include "game/ui/SubconsciousAdvertisment.h"
#include "game/ui/TextTypeEffect.h"
#include "game/ui/UIMainScript.h"
#include "game/vantor/ControlInput.h"
#include "game/vantor/ControlInputMulti.h"
#include "game/vantor/ControlInputToAngle.h"
#include "game/vantor/ControlInputToUISlider.h"
#include "game/vantor/CustomCursor.h"
#include "game/vantor/DontDestroy.h"
#include "game/vantor/MgrMultiCursor.h"
#include "game/vantor/UIPercentageSize.h"
#include "game/vantor/VantorPlugin.h"
#include "game/vantor/VantorUi.h"

namespace game {

// Adds the game's own components only. Unlike RegisterUITypes it calls no other registration, so a
// scene that also names engine UI components needs those added separately. There is no guard
// against a second call; being idempotent rests on Add accepting a type it already holds. The
// groups follow the game's folders loosely and exist for the reader. Names and aliases are not set
// here: they come with the description that ComponentTypeOf returns. A new component needs its
// header above and an Add line in one of the groups; without the line, content files cannot name
// it.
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
  ComponentTypes::Add(ComponentTypeOf<AnimationSequenceTransitor>());
  ComponentTypes::Add(ComponentTypeOf<GamejamStartMenu>());
  ComponentTypes::Add(ComponentTypeOf<LevelButton>());
  ComponentTypes::Add(ComponentTypeOf<LevelChooser>());
  ComponentTypes::Add(ComponentTypeOf<LevelNameShower>());
  ComponentTypes::Add(ComponentTypeOf<LevelOrderButtonFactory>());
  ComponentTypes::Add(ComponentTypeOf<LoadScene>());

  // core
  ComponentTypes::Add(ComponentTypeOf<Attractor>());
  ComponentTypes::Add(ComponentTypeOf<DestroyOn>());
  // Written without a qualifier, this is the DontDestroy of namespace game. The vantor type of the
  // same name is a different class and is added further down in this group.
  ComponentTypes::Add(ComponentTypeOf<DontDestroy>());
  ComponentTypes::Add(ComponentTypeOf<EventHook>());
  ComponentTypes::Add(ComponentTypeOf<GameCore>());
  ComponentTypes::Add(ComponentTypeOf<LiquidManager>());
  ComponentTypes::Add(ComponentTypeOf<ParticleBehaviour>());
  ComponentTypes::Add(ComponentTypeOf<TemplateLookup>());
  ComponentTypes::Add(ComponentTypeOf<Mine>());
  ComponentTypes::Add(ComponentTypeOf<LoseObject>());
  ComponentTypes::Add(ComponentTypeOf<ShipCheckIfOnScreen>());
  ComponentTypes::Add(ComponentTypeOf<OutOfScreen>());
  ComponentTypes::Add(ComponentTypeOf<Teleporter>());
  ComponentTypes::Add(ComponentTypeOf<FallOffOnRotation>());
  ComponentTypes::Add(ComponentTypeOf<Spawner>());
  // The qualifier is essential. Several names exist both in game and in vantor, and inside
  // namespace game the bare name finds the game's class. Dropping "vantor::" here would still
  // compile, but would add game's DontDestroy a second time and leave this one unregistered.
  ComponentTypes::Add(ComponentTypeOf<vantor::DontDestroy>());
  ComponentTypes::Add(ComponentTypeOf<vantor::VantorUi>());

  // vantor: the linker client, control inputs and the platform's cursors
  ComponentTypes::Add(ComponentTypeOf<vantor::VantorPlugin>());
  ComponentTypes::Add(ComponentTypeOf<vantor::ControlInput>());
  ComponentTypes::Add(ComponentTypeOf<vantor::ControlInputMulti>());
  // No header in the include list is named after this type; its declaration comes in through one
  // of the other headers, so removing an include that seems unneeded can break this line.
  ComponentTypes::Add(ComponentTypeOf<vantor::ControlInputHelper>());
  ComponentTypes::Add(ComponentTypeOf<vantor::ControlInputToAngle>());
  ComponentTypes::Add(ComponentTypeOf<vantor::ControlInputToUISlider>());
  // This cursor type and the next one share their names with the two game types of the input group
  // below. Both pairs must stay in the list, as content may use either class.
  ComponentTypes::Add(ComponentTypeOf<vantor::CustomCursor>());
  ComponentTypes::Add(ComponentTypeOf<vantor::MgrMultiCursor>());

  // input: the game's cursors
  ComponentTypes::Add(ComponentTypeOf<CustomCursor>());
  // The game's own class, distinct from vantor::MgrMultiCursor above; the pair is not a duplicate
  // entry.
  ComponentTypes::Add(ComponentTypeOf<MgrMultiCursor>());

  // party modes
  ComponentTypes::Add(ComponentTypeOf<ModBattleRoyal>());
  ComponentTypes::Add(ComponentTypeOf<BurgerBallsScoreKeeper>());
  ComponentTypes::Add(ComponentTypeOf<BurgerSpawner>());
  ComponentTypes::Add(ComponentTypeOf<Player>());

  // presentation
  ComponentTypes::Add(ComponentTypeOf<CamWidthAdjuster>());
  ComponentTypes::Add(ComponentTypeOf<CanvasMainCamGrabber>());
  ComponentTypes::Add(ComponentTypeOf<FairController>());
  ComponentTypes::Add(ComponentTypeOf<ScaleBoxColliderToRectangle>());
  ComponentTypes::Add(ComponentTypeOf<TrailerDriver>());
  ComponentTypes::Add(ComponentTypeOf<UIPercentageSize>());
  // Second class of this name, after the game's own on the line before. Both headers are called
  // UIPercentageSize.h and differ only in their folder, so check the path when changing either
  // include.
  ComponentTypes::Add(ComponentTypeOf<vantor::UIPercentageSize>());
  ComponentTypes::Add(ComponentTypeOf<FatCam>());
  ComponentTypes::Add(ComponentTypeOf<RoboDrone>());

  // ui: in-world buttons and messages
  ComponentTypes::Add(ComponentTypeOf<BubbleAnimation>());
  ComponentTypes::Add(ComponentTypeOf<BubbleChildLayout>());
  ComponentTypes::Add(ComponentTypeOf<ButtonGeneric>());
  ComponentTypes::Add(ComponentTypeOf<CloudyMessage>());
  ComponentTypes::Add(ComponentTypeOf<DiegeticMessage>());

  // ui: main menu, results screen and the generic menu
  ComponentTypes::Add(ComponentTypeOf<BackButton>());
  // Not to be confused with DiegeticMenu in the accounts group: this is the general menu that
  // AccountButton fills with a title, texts and buttons, while DiegeticMenu is the login and
  // registration panel.
  ComponentTypes::Add(ComponentTypeOf<DiegeticGenericMenu>());
  ComponentTypes::Add(ComponentTypeOf<GenericMenuButton>());
  // The account code reaches this component through UIMainScript::it, to open the generic menu for
  // a logged-in player and to close it again on logout.
  ComponentTypes::Add(ComponentTypeOf<UIMainScript>());

  // ui: text and overlay effects
  ComponentTypes::Add(ComponentTypeOf<EnableChildrenBasedOn>());
  ComponentTypes::Add(ComponentTypeOf<HoverOverObjects>());
  ComponentTypes::Add(ComponentTypeOf<MgrSpecialOverlay>());
  ComponentTypes::Add(ComponentTypeOf<MuteButtonIcon>());
  ComponentTypes::Add(ComponentTypeOf<SubconsciousAdvertisment>());
  ComponentTypes::Add(ComponentTypeOf<TextTypeEffect>());

  // accounts and the web shop
  ComponentTypes::Add(ComponentTypeOf<AccountButton>());
  ComponentTypes::Add(ComponentTypeOf<DiegeticMenu>());
  // A scene has to hold one of these for the account components to do anything: AccountButton and
  // DiegeticMenu look it up through UserSession::it, which its Start sets, and log a warning when
  // an action finds none.
  ComponentTypes::Add(ComponentTypeOf<UserSession>());
  // Looked up through WebShop::it. While there is none, AccountButton keeps its shop button
  // hidden.
  ComponentTypes::Add(ComponentTypeOf<WebShop>());

  // dynamics
  ComponentTypes::Add(ComponentTypeOf<PathAnimator>());
  ComponentTypes::Add(ComponentTypeOf<ChainCreator>());
  ComponentTypes::Add(ComponentTypeOf<ActionLine>());
  ComponentTypes::Add(ComponentTypeOf<Follow>());
  ComponentTypes::Add(ComponentTypeOf<MouseFollow>());
  ComponentTypes::Add(ComponentTypeOf<LazyInfluencer>());
  ComponentTypes::Add(ComponentTypeOf<WaveChildren>());
  ComponentTypes::Add(ComponentTypeOf<WaveMakerLeftRight>());
  ComponentTypes::Add(ComponentTypeOf<LiquidParticle>());
  ComponentTypes::Add(ComponentTypeOf<LiquidParticleGenerator>());
  ComponentTypes::Add(ComponentTypeOf<Buoyancy>());

  // editor
  ComponentTypes::Add(ComponentTypeOf<LevelEditor>());
  ComponentTypes::Add(ComponentTypeOf<LineBetweenObjects>());
  ComponentTypes::Add(ComponentTypeOf<PressButton>());
  ComponentTypes::Add(ComponentTypeOf<SerializableSceneObject>());

  // effects
  ComponentTypes::Add(ComponentTypeOf<LineShiny>());
  ComponentTypes::Add(ComponentTypeOf<SpriteShiny>());
  ComponentTypes::Add(ComponentTypeOf<TitleShiny>());
  ComponentTypes::Add(ComponentTypeOf<TrailShiny>());
  // The vantor versions of SpriteShiny and TrailShiny. The unqualified lines above add the game's
  // classes of the same names, so all four lines are needed; LineShiny and TitleShiny are listed
  // in the game's version alone.
  ComponentTypes::Add(ComponentTypeOf<vantor::SpriteShiny>());
  ComponentTypes::Add(ComponentTypeOf<vantor::TrailShiny>());
  ComponentTypes::Add(ComponentTypeOf<RGBAberration>());
  ComponentTypes::Add(ComponentTypeOf<RGBAberrationGlitcher>());
  ComponentTypes::Add(ComponentTypeOf<TVShutdownEffect>());
  ComponentTypes::Add(ComponentTypeOf<Noiser>());
  ComponentTypes::Add(ComponentTypeOf<PulseColor>());
  // PulseColor and ColorPulse are two classes with a header each, not one type listed twice under
  // swapped words. Removing either line takes that component away from the content that names it.
  ComponentTypes::Add(ComponentTypeOf<ColorPulse>());
  ComponentTypes::Add(ComponentTypeOf<RandomColor>());
  ComponentTypes::Add(ComponentTypeOf<RandomHarmonicColorSetter>());
  ComponentTypes::Add(ComponentTypeOf<SimpleAnimations>());
  // As with the shiny effects, this is a second class beside the game's SimpleAnimations, and the
  // qualifier is what selects it.
  ComponentTypes::Add(ComponentTypeOf<vantor::SimpleAnimations>());
  ComponentTypes::Add(ComponentTypeOf<MereSettings>());
  ComponentTypes::Add(ComponentTypeOf<ColorLookup>());
}

}  // namespace game
