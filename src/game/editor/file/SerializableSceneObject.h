#pragma once
// Makes a scene object placeable in a custom level: every placeable template carries one on its
// root, and the kind of a placed object is its placeableType. Does nothing else.

#include "engine/core/Component.h"
#include "game/editor/file/PlaceableObjectTypes.h"

namespace game {

class SerializableSceneObject : public engine::Component {
  BM_COMPONENT(SerializableSceneObject, engine::Component)

 public:
  // The kind ("type" elsewhere); named apart because every component has type() and a scene
  // file's component is named by its "type" key.
  PlaceableObjectTypes placeableType = PlaceableObjectTypes::Ship;
};

}  // namespace game
