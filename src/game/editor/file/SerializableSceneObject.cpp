#include "game/editor/file/SerializableSceneObject.h"

#include "engine/core/Reflection.h"

namespace game {

void SerializableSceneObject::Reflect(engine::TypeBuilder<SerializableSceneObject>& t) {
  t.Field("type", &SerializableSceneObject::placeableType);
}

}  // namespace game
