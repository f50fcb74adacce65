#pragma once
// Lays a chain of sprite links from ChainStartPosition to its own object before the first frame.
// A dynamic chain links them with hinges, the first link held in place, so that the object
// hangs on the chain and swings: it gets a sideways push when the chain is made.
//
// A static chain's links are children of the object, so they move with it. A dynamic chain's
// links are placed beside the object (children of its parent): they hold the object, and would
// be carried along by it as its children.

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/render/Sprite.h"

namespace game {

class ChainCreator : public engine::Component {
  BM_COMPONENT(ChainCreator, engine::Component)

 public:
  // Links beyond this many are not made (logged): a typing slip must not build a million.
  static constexpr int kMaxChainLinks = 500;
  // Mass of every link of a dynamic chain, and of the object it holds.
  static constexpr float kMass = 10.0f;
  // The sideways push given to the object of a dynamic chain, for one physics step.
  static constexpr float kPush = 500.0f;

  // ChainStartPosition is an offset from the object rather than a world point.
  bool StartPositionIsRelative = false;
  bool IsChainDynamic = true;
  engine::Vector3 ChainStartPosition;
  int NumberOfChainLinks = 0;
  engine::Asset<engine::Sprite> ChainLinkVisual;

  // Builds the chain; the count comes from NumberOfChainLinks (the argument is not used).
  void CreateChainLinks(int numberOfLinks);

  void Start() override;
};

}  // namespace game
