#pragma once
// The picture on the mute button: a speaker while the sound plays, a crossed-out speaker while
// it is muted. It follows the mute setting every frame, so it is right whichever control
// toggled the setting, and from a scene's first frame when the game starts muted.

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace game {

class MuteButtonIcon : public engine::Component {
  BM_COMPONENT(MuteButtonIcon, engine::Component)

 public:
  // The image on its own object, taken when it wakes.
  engine::Ref<engine::Image> image;
  engine::Asset<engine::Sprite> soundOnSprite;
  engine::Asset<engine::Sprite> mutedSprite;

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace game
