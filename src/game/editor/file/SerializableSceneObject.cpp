/*
 * Binds the reflected name "placeableType" to the member that holds the object's kind.
 */
#include "game/editor/file/SerializableSceneObject.h"

#include "engine/core/Reflection.h"

namespace game {

void SerializableSceneObject::Reflect(engine::TypeBuilder<SerializableSceneObject>& t) {
  t.Field("placeableType", &SerializableSceneObject::placeableType);
}

}  // namespace game
