#pragma once
// The controller of a playable scene: holds the level's settings, turns the player's pointer
// (mouse or touches) into burgers and apples, counts them, clears the scene's first hints at the
// first spawn, reacts to the developer shortcut keys and resets the per-level store counters
// when the level loader announces a level.
//
// It also ends the level: the campaign win (bookkeeping, then the celebration) and loss, the
// party winners' banners, and the explosion of the ship into flying pieces. The timed parts run
// as routines on this controller, so that they end with its scene.
//
// One per scene, reached through `it` from its Start on. Main thread only: everything here runs
// in the frame loop or in event handlers raised from it.
//
// A level goes on the list "LevelsClearedWithOnlyApples" when it is won with at least one apple
// and no burger in this play of it; entering a level books nothing.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Template.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "game/core/BattleRoyalMode.h"
#include "game/core/DontDestroy.h"
#include "game/flow/LevelLoader.h"
#include "game/progress/LevelData.h"

namespace game {

class Attractor;

class GameCore : public engine::Component {
  BM_COMPONENT(GameCore, engine::Component)

 public:
  // The active controller; set in Start, cleared when that controller goes.
  static inline engine::Static<engine::Ref<GameCore>> it;
  // The one music object of the run. DontDestroy's music keeper owns the slot; this is its
  // name as the scene helpers know it.
  static inline auto& theMusic = DontDestroy::theMusic;
  // The main camera, taken at the first frame update that lacks it.
  static inline engine::Static<engine::Ref<engine::Camera>> camMain;

  // If unset before the first frame, the scene object named "Ship".
  engine::Ref<engine::GameObject> ship;
  // Destroyed once the level has run levelTime seconds.
  engine::Ref<engine::GameObject> shipContainer;
  // The burger.
  engine::Template attractorTemplate;
  // The apple (an attractor with forceDistractor set).
  engine::Template disctractorTemplate;
  // Found or created from canvasTemplate before the first frame.
  engine::Ref<engine::Canvas> canvas;
  // Removed at the player's first spawn in the level.
  std::vector<engine::Ref<engine::GameObject>> destroyUponUserSpawn;
  // The scene's Battle Royal controller (a BattleRoyalMode), found before the first frame; while
  // it exists a win or a loss is a goal of the party match.
  engine::Ref<engine::Component> modBattleRoyal;
  engine::Template bgTemplate;
  // Made when the scene has no fat camera of its own.
  engine::Template camOnFattyTemplate;
  // The scene's fat camera (a FatCam), found or made before the first frame.
  engine::Ref<engine::Component> fatCam;
  engine::Template templateFireworks;
  engine::Template canvasTemplate;
  engine::Template templateSmoke;
  // Seconds after level load at which shipContainer is destroyed.
  float levelTime = 10.0f;
  engine::Vector2 levelGravity{0.0f, -9.81f};
  // Given to fat dudes that have none (through LiquidManager::defaultPhysicsMaterialSource).
  engine::Asset<engine::PhysicsMaterial2D> defaultPhysicsMaterial;
  // z of every spawned burger and apple.
  float attractorZ = 79.07f;
  float explosionForce = 10.0f;
  // Minimum seconds between two pointer-spawned burgers / apples.
  float burgerCooldown = 0.2f;
  float appleCooldown = 0.2f;
  // Spawned in this level.
  int burgerCounter = 0;
  int appleCounter = 0;
  // Seconds from level load to the win; set at the win.
  float timeForLevel = 1000.0f;
  bool hasWon = false;
  std::string nextLevelName;
  // Rating thresholds, set per level: on burgerCounter + appleCounter, and in seconds on
  // timeForLevel. The apples and combined ones are kept for the scene files only.
  int burger2Star = 0;
  int burger3Star = 0;
  int apples2Star = 0;
  int apples3Star = 0;
  int time2Star = 0;
  int time3Star = 0;
  int combinedScore2Star = 0;
  int combinedScore3Star = 0;
  // On a handheld device touches spawn burgers (true) or apples (false).
  bool burgerChosen = true;
  // Set by the level editor while it edits; blocks pointer spawning.
  bool isEditorInEditMode = false;
  // Raised after every burger / apple spawn.
  engine::Event<> OnAttractorSpawned;
  engine::Event<> OnDetractorSpawned;
  // Game-clock times of the last pointer-spawned apple / burger.
  float timeSinceLastAppleSpawned = 0.0f;
  float timeSinceLastBurgerSpawned = 0.0f;

  // Installs the default physics material source and listens for scene loads.
  void Awake() override;
  // Subscribes to the level loader, starts the cooldowns, publishes `it`, sets the gravity,
  // finds or creates the canvas and the fat camera, finds the ship.
  void Start() override;
  // Ship container timeout, pointer spawning, shortcut keys.
  void Update() override;
  void OnDestroy() override;

  // Spawn a burger / an apple below this controller; null when the template is unset.
  Attractor* CreateAttractorByPos(const engine::Vector3& pos);
  Attractor* CreateAttractorByPos(float x, float y);
  Attractor* CreateDistractorByPos(const engine::Vector3& pos);
  Attractor* CreateDistractorByPos(float x, float y);
  // Destroys every object of destroyUponUserSpawn and empties it.
  void DestroyUponSpawn();
  // Destroys the spawned burgers and apples (every attractor below this controller).
  void CleanUpBurgersAndApples();
  void ResetLevel();
  void BackToStartMenu();
  void GoToMainMenu();
  // The level loader's level-loaded handler: zeroes the per-level store counters and keeps the
  // entry as the level this controller plays.
  void HandleOnSceneLoaded(std::shared_ptr<LevelData> level);
  // Pulses the main UI's reset panel between 100 and 130 percent height; called every frame
  // while an important object is off screen.
  void StressReset();

  // The Battle Royal controller of the scene, or null.
  BattleRoyalMode* BattleRoyal() const;

  // The campaign win, once per scene: unlocks the next entry of the stage, recounts
  // "LevelsCleared", stores the level time, books a level won with apples only, saves the
  // player data, then goes on at once (quickWin) or celebrates first (WinRoutine). In Battle
  // Royal a goal for red instead.
  void TriggerWinCondition(bool quickWin);
  void TriggerWinCondition();
  // Reloads the active scene directly, unless the level is already won. In Battle Royal a goal
  // for blue instead.
  void TriggerLoseCondition();
  // Start the party win routine for the side `winner` ("Blue", "Red").
  void TriggerWinConditionBBB(const std::string& winner);
  void TriggerWinConditionBattleRoyal(const std::string& winner);

  // The routines return unstarted; the caller starts them on this controller. WinRoutine waits
  // for the results screen to report its reveal, for as long as that takes.
  engine::Routine WinRoutine();
  engine::Routine WinRoutineBattleRoyal(std::string winner);
  engine::Routine WinRoutineBBB(std::string winner);
  engine::Routine ShowGenericPopupRoutine(std::string text);

  // Seven explosion sounds, two now and five over the next half second.
  void PlayExplo();
  // Breaks the object into flying pieces, one per object of its tree that draws something,
  // under a new root "exploded_" + its name; the object itself is deactivated.
  void Explode(engine::GameObject* goToExplode);
  // The fireworks at (inPos.x, inPos.y, -13) with the explosion sounds; null without
  // templateFireworks (the sounds still play).
  engine::ParticleSystem* MakeFireworks(const engine::Vector3& inPos);
  // At the main camera's position.
  engine::ParticleSystem* MakeFireworks();

 private:
  // Any fat camera of the loaded scenes; the first one below `root`.
  static engine::Component* FindFatCam();
  static engine::Component* FindFatCamBelow(engine::GameObject& root);
  bool PointerMaySpawn() const;
  void SpawnFromTouches(bool burgers);
  void HandleShortcutKeys();
  void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  Attractor* Spawn(const engine::Template& food, const engine::Vector3& pos, const char* name,
                   int& counter, engine::Event<>& spawned, const char* totalId,
                   const char* levelId);

  void GoToNextLevel();
  // Whether the active scene is the one custom levels are built in.
  static bool InCustomLevel();
  // The entry of the level being played: the one announced to this controller, else the custom
  // level the loader builds here, else the campaign's current entry when it names the active
  // scene; null when none is known.
  std::shared_ptr<LevelData> PlayedLevel() const;
  void BookApplesOnlyWin();
  // The two rising "sndsRatingsOpen" plays that open every results banner.
  void PlayRatingsOpen();
  engine::Routine PartyWinRoutine(std::string winner);
  // A goal of the Battle Royal match for `side`: the ship respawns, the resettable objects go
  // back, and a pop-up tells the score while the side has not yet won.
  void ScorePartyGoal(BattleRoyalMode& mode, PartySide side);
  // The scene's component that is a BattleRoyalMode, or null.
  engine::Component* FindBattleRoyal() const;

  engine::Ref<LevelLoader> levelLoaderSubscribed_;
  std::shared_ptr<LevelData> announcedLevel_;
  bool sceneHookSubscribed_ = false;
  // So that a controller without a main UI says once, not every frame, that it cannot pulse.
  bool stressResetSkipLogged_ = false;
};

}  // namespace game
