/*
 * Compares the shown sprite with the one the mute setting calls for in each late update, and swaps
 * it only when they differ.
 */
#include "game/ui/MuteButtonIcon.h"

#include "game/progress/Settings.h"

namespace game {

void MuteButtonIcon::Reflect(engine::TypeBuilder<MuteButtonIcon>& t) {
  t.Field("image", &MuteButtonIcon::image)
      .Field("soundOnSprite", &MuteButtonIcon::soundOnSprite)
      .Field("mutedSprite", &MuteButtonIcon::mutedSprite);
}

void MuteButtonIcon::Awake() {
  if (!image) image = GetComponent<engine::Image>();
}

void MuteButtonIcon::LateUpdate() {
  engine::Image* target = image.get();
  if (!target) return;
  const auto& settings = Settings::CurrentSettings.get();
  // Without settings the sound counts as on.
  const engine::Asset<engine::Sprite>& wanted =
      settings && settings->AudioIsMuted ? mutedSprite : soundOnSprite;
  // An unset sprite leaves the current picture in place.
  if (wanted && target->sprite().get() != wanted.get()) target->set_sprite(wanted);
}

}  // namespace game
