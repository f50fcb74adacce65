#pragma once
// The crowd registry of one level: every fat dude gets a number (its scene-object name), a
// display name and cached references that attractors read on every physics step. It also keeps
// the touched look of dudes that food has just pushed, and swings the liquid's texture.
//
// One per level scene, reached through `it` (set on creation, so that spawners can register
// their dudes from their own first frame on). Main thread only: Touch runs in physics steps,
// registration and the frame update in the frame loop.
//
// A dude's number always equals its position in `fatDudes`: when the scene destroys a dude, the
// next frame update drops it and renumbers the dudes behind it (their names and every per-dude
// entry move with them), so a reader that looks up the maps by position, or Touch by name, never
// reaches a neighbour's data.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"
#include "engine/core/Vector3.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "game/core/NumberMap.h"

namespace game {

class LiquidManager : public engine::Component {
  BM_COMPONENT(LiquidManager, engine::Component)

 public:
  static inline engine::Static<engine::Ref<LiquidManager>> it;

  // The tables display names are drawn from; fixed data (FatNames.cpp).
  static const std::array<std::string_view, 2000> surNamesBase;
  static const std::array<std::string_view, 308> firstNamesBase;

  // Where the level's default physics material comes from; the level controller installs it.
  // Unset, or answering an empty asset, means dudes keep what they have.
  using DefaultPhysicsMaterialSource = engine::Asset<engine::PhysicsMaterial2D> (*)();
  static inline engine::Static<DefaultPhysicsMaterialSource> defaultPhysicsMaterialSource{nullptr};

  // Degrees of the liquid swing.
  float rotMul = 30.0f;
  // Factor on real seconds inside the swing's sine.
  float rotTimeMul = 1.0f;
  // Phase of the swing.
  float seed = 0.0f;
  // Largest size jitter given to a dude when it is registered.
  float randSize = 0.2f;
  // Touched-until time (seconds since level load) every dude starts with.
  float touchHoldsTill = 0.0f;
  // Liquid materials that receive the swing as their "_Rotation" matrix.
  std::vector<engine::Asset<engine::Material>> liquidMaterials;
  engine::Vector3 offset{0.5f, 0.5f, 0.0f};
  engine::Vector3 tiling{1.0f, 1.0f, 1.0f};
  bool applyDefaultPhysicsMaterialIfNone = true;

  // The swing angle of this frame, in degrees.
  float rotation = 0.0f;
  int metaballsLayer = 0;
  int metaballsTouchedLayer = 0;
  // The registry in order of registration; a destroyed dude reads as null until the next frame
  // update drops it.
  std::vector<engine::Ref<engine::GameObject>> fatDudes;
  // Keyed by fat-dude number, which is also the position in `fatDudes`.
  NumberMap<float> fatDudesTouchTimes;
  NumberMap<engine::Ref<engine::Rigidbody2D>> fatDudesBodies;
  NumberMap<engine::Ref<engine::CircleCollider2D>> fatDudesColliders;
  NumberMap<engine::Ref<engine::GameObject>> fatDudesVisuals;
  NumberMap<std::string> fatDudesNames;

  // Publishes `it`, looks up the liquid layers and makes sure the runtime flushes the crowd
  // grid in every physics step.
  void Awake() override;
  // Registers the scene's dudes: neutral first, then blue, then red.
  void Start() override;
  // Drops destroyed dudes, lets touched marks expire, swings the liquid.
  void Update() override;

  // Registers one dude under the next number and renames it to that number. A dude that is
  // already registered keeps its number. Constant time: a level registers thousands.
  void AddFatDude(engine::GameObject* fatDude);
  // "Noman" when the dude's name is not a registered number.
  std::string GetNameOf(const engine::GameObject* fatDude) const;
  // Shows the dude named `id_as_string` as touched until durationInSecs from now.
  void Touch(float durationInSecs, const std::string& id_as_string);
  // Touch(durationInSecs, dude.name()) for a caller that found `dude` at `position` of
  // fatDudes: the same result, without looking the dude up again when its name is that number.
  void TouchFound(float durationInSecs, int position, engine::GameObject& dude);
  // The same with the end of the mark given (seconds since level load). A null `dude` (one
  // destroyed since it was found) only has its time written.
  void TouchFoundUntil(float until, int position, engine::GameObject* dude);

 private:
  friend class CrowdGrid;

  void TouchUntil(float until, const std::string& id_as_string);
  void MarkTouched(int number, engine::GameObject& dude, float until);
  void DropDestroyedDudes();
  void MoveDude(int from, int to);
  void EraseDude(int number);
  void SwingLiquid();
  void AddFatDude(engine::GameObject* fatDude,
                  const engine::Asset<engine::PhysicsMaterial2D>& material);
  // The level's material for dudes without one, if they get it.
  engine::Asset<engine::PhysicsMaterial2D> DefaultPhysicsMaterial() const;
  // Whether the dude is in fatDudes, without a walk over it.
  bool Registered(const engine::GameObject& dude) const;
  void SetPosition(engine::ObjectId id, int position);

  // Registry position by the index of an object's id (-1: none), for Registered; dudes enter
  // fatDudes only through AddFatDude. An entry counts only while its position still holds that
  // very object, so a destroyed dude, a reused index and emptying fatDudes by hand (the level
  // editor does) leave nothing wrong behind.
  std::vector<int> positions_;
  // By number: a touch has put the dude's visual on the touched layer, and the dude has not
  // been seen back on another layer since; while the dude shows the mark, so does its visual.
  // The food touches thousands of dudes in every physics step, nearly all of them marked
  // already.
  std::vector<std::uint8_t> shownTouched_;
};

}  // namespace game
