#pragma once
// Keeps its object alive across scene loads. As the music keeper (killSelfWhenThereIsOtherOwn)
// it also keeps the music unique: every scene may bring its own music object, and only the
// first one ever started stays; later ones destroy themselves before their first frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Statics.h"

namespace game {

class DontDestroy : public engine::Component {
  BM_COMPONENT(DontDestroy, engine::Component)

 public:
  // The one music object of the run. The level controller publishes it as its theMusic.
  static inline engine::Static<engine::Ref<engine::GameObject>> theMusic;

  // Set per scene on music objects.
  bool killSelfWhenThereIsOtherOwn = false;

  void Start() override;
};

}  // namespace game
