/*
 * Turns hits by food and pointer movement into sounds, a message to a named object, a stored flag
 * and button clicks. A food hit passes the interactable check, plays its sound and then either
 * fires at once or goes through the hit counter, which decides whether this hit fires. Firing
 * sends the message, records the click and runs the listeners, in that order. The pointer handlers
 * bypass the counter and the click listeners. The hit count and the time of the last hit carry the
 * series from one call to the next.
 */
#include "game/ui/ButtonGeneric.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/progress/ValueStore.h"
#include "game/ui/DiegeticMessage.h"
#include "game/ui/FoodButtonRouting.h"

namespace game {

using engine::Log;

void ButtonGeneric::Reflect(engine::TypeBuilder<ButtonGeneric>& t) {
  t.Field("sndsOnEnter", &ButtonGeneric::sndsOnEnter)
      .Field("sndsOnLeave", &ButtonGeneric::sndsOnLeave)
      .Field("sendMessageOnEnterNameGo", &ButtonGeneric::sendMessageOnEnterNameGo)
      .Field("sendMessageOnEnterNameMethod", &ButtonGeneric::sendMessageOnEnterNameMethod)
      .Field("btn", &ButtonGeneric::btn)
      .Field("StoresClickInValueStore", &ButtonGeneric::StoresClickInValueStore)
      .Field("ValueStoreName", &ButtonGeneric::ValueStoreName)
      .Field("isMultiClickNecessary", &ButtonGeneric::isMultiClickNecessary)
      .Field("multiClickNrNecessary", &ButtonGeneric::multiClickNrNecessary)
      .Field("multiClickResetTime", &ButtonGeneric::multiClickResetTime)
      .Field("multiClickMessageOffset", &ButtonGeneric::multiClickMessageOffset)
      .Field("multiClickLastClickTime", &ButtonGeneric::multiClickLastClickTime)
      .Field("multiClickNrSuccessfulClicks", &ButtonGeneric::multiClickNrSuccessfulClicks)
      .Field("templateMultiClickMsg", &ButtonGeneric::templateMultiClickMsg)
      .Operation("OnBurgerOrAppleSpawn", &ButtonGeneric::OnBurgerOrAppleSpawn)
      .Operation("ReactToEnter", &ButtonGeneric::ReactToEnter)
      .Operation("StoreClick", &ButtonGeneric::StoreClick)
      .Operation("PlaySound", &ButtonGeneric::PlaySound);
}

void ButtonGeneric::Awake() {
  InstallFoodButtonRouting();
}

void ButtonGeneric::Start() {
  btn = gameObject()->GetComponent<engine::Button>();
}

void ButtonGeneric::OnBurgerOrAppleSpawn() {
  // Food may land before the button's first frame.
  if (!btn) btn = gameObject()->GetComponent<engine::Button>();
  const engine::Button* button = btn.get();
  if (!button) {
    Log::Warning("ButtonGeneric " + name() + " has no button to press", this);
    return;
  }
  if (!button->IsInteractable()) return;

  Log::Info("OnBurgerOrAppleSpawn", this);
  // The sound answers each accepted hit, including those that only add to an unfinished series.
  PlaySound();

  if (!isMultiClickNecessary) {
    Fire();
    return;
  }
  if (CountMultiClick()) Fire();
}

bool ButtonGeneric::CountMultiClick() {
  const float t = engine::Time::realtimeSinceStartup();
  // The gap is measured from the previous hit, not from the first of the series. With a reset time
  // of 1, hits at 10, 10.5 and 11 s count 1, 2 and 3, and one at 12 s starts again at 1, because a
  // gap equal to the reset time no longer continues the series.
  if (!(t - multiClickLastClickTime < multiClickResetTime)) multiClickNrSuccessfulClicks = 0;
  multiClickLastClickTime = t;
  ++multiClickNrSuccessfulClicks;

  // The message needs the count already raised: with 3 hits necessary, the first three show 2, 1
  // and 0.
  if (templateMultiClickMsg) ShowMultiClickMessage();
  Log::Info(
      "MultiClick ON! multiClickNrSuccessfulClicks " + std::to_string(multiClickNrSuccessfulClicks),
      this);
  return multiClickNrSuccessfulClicks >= multiClickNrNecessary;
}

void ButtonGeneric::ShowMultiClickMessage() {
  engine::GameObject* shown = engine::Instantiate(templateMultiClickMsg);
  if (!shown) return;
  if (auto* message = shown->GetComponent<DiegeticMessage>()) {
    if (engine::Text* text = message->text.get())
      text->set_text(std::to_string(multiClickNrNecessary - multiClickNrSuccessfulClicks));
  } else {
    Log::Warning("The multi-click message of " + name() + " has no DiegeticMessage", this);
  }
  // Placement does not depend on the text, so a template without a DiegeticMessage still appears
  // at the button.
  engine::Transform* at = shown->transform();
  at->set_position(transform()->position() + multiClickMessageOffset);
  engine::Vector3 angles = at->eulerAngles();
  // Tilts each message by up to 45 degrees either way, on top of the template's own rotation.
  angles.z += engine::Random::Range(-45.0f, 45.0f);
  at->set_eulerAngles(angles);
}

// The click is stored before the listeners run, so a listener that reads the store can already
// find it. The button is fetched from btn again and checked, because the message sent first can
// run code of other objects.
void ButtonGeneric::Fire() {
  ReactToEnter();
  StoreClick();
  // A press by food runs the listeners as a click would, whatever the pointer does.
  if (const engine::Button* button = btn.get()) button->onClick().Invoke();
}

void ButtonGeneric::ReactToEnter() {
  if (sendMessageOnEnterNameGo.empty() || sendMessageOnEnterNameMethod.empty()) return;
  engine::GameObject* target = engine::GameObject::Find(sendMessageOnEnterNameGo);
  if (!target) {
    Log::Warning("ButtonGeneric " + name() + " finds no object named " + sendMessageOnEnterNameGo +
                     " to send " + sendMessageOnEnterNameMethod,
                 this);
    return;
  }
  target->SendMessage(sendMessageOnEnterNameMethod);
}

void ButtonGeneric::StoreClick() {
  if (!StoresClickInValueStore) return;
  // Catching the kind mismatch here lets Fire go on to the click listeners even when the value
  // cannot be stored.
  try {
    ValueStore::It().StoreValue<bool>(ValueStoreName, true);
  } catch (const InvalidKindError&) {
    Log::Error("The click of " + name() + " cannot be stored: " + ValueStoreName +
                   " holds another kind of value",
               this);
  }
}

void ButtonGeneric::PlaySound() {
  if (sndsOnEnter.empty()) return;
  // Without an audio manager the press is silent, but the rest of the activation still happens.
  AudioManager* manager = AudioManager::it.get().get();
  if (!manager) return;
  manager->PlayRnd(sndsOnEnter, 0.0f, 0.0f, false);
  StartRoutine(manager->PlayRndDelayed(sndsOnEnter, 0.0f, 0.0f, 0.1f, true));
  StartRoutine(manager->PlayRndDelayed(sndsOnEnter, 0.0f, 0.0f, 0.2f, true));
}

// Hovering sends the same message as a press, without the interactable check, the hit count, the
// sound or the store entry.
void ButtonGeneric::OnPointerEnter(engine::PointerEventData&) {
  ReactToEnter();
}

void ButtonGeneric::OnPointerExit(engine::PointerEventData&) {
  if (sndsOnLeave.empty()) return;
  if (AudioManager* manager = AudioManager::it.get().get())
    manager->PlayRnd(sndsOnLeave, 0.0f, 0.0f, false);
}

}  // namespace game
