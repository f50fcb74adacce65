#pragma once
// Makes a scene object placeable in a custom level: every placeable template carries one on its
// root, and the kind of a placed object is its "type" (placeableType). Does nothing else.

#include "engine/core/Component.h"
#include "game/editor/file/PlaceableObjectTypes.h"

namespace game {

class SerializableSceneObject : public engine::Component {
  BM_COMPONENT(SerializableSceneObject, engine::Component)

 public:
  // The field "type" of scene files; named apart in C++, where every component has type().
  PlaceableObjectTypes placeableType = PlaceableObjectTypes::Ship;
};

}  // namespace game
