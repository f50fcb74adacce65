/*
 * The first object to start with the flag set claims theMusic; a later one destroys itself and
 * returns before it is kept across scene loads, while objects without the flag are kept with no
 * such test.
 */
#include "game/core/DontDestroy.h"

#include "engine/core/Log.h"
#include "engine/core/Objects.h"

namespace game {

using engine::Log;

void DontDestroy::Reflect(engine::TypeBuilder<DontDestroy>& t) {
  t.Field("killSelfWhenThereIsOtherOwn", &DontDestroy::killSelfWhenThereIsOtherOwn);
}

void DontDestroy::Start() {
  if (killSelfWhenThereIsOtherOwn) {
    if (theMusic.get().get() == gameObject()) {
      Log::Info("everything is awesome");
    } else if (theMusic.get()) {
      Log::Info("kill myself: " + gameObject()->name());
      engine::Destroy(gameObject());
      return;
    } else {
      theMusic = engine::Ref<engine::GameObject>(gameObject());
      Log::Info("this is now the music");
    }
  }
  engine::DontDestroyOnLoad(gameObject());
}

}  // namespace game
