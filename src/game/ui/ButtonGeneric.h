#pragma once
// An in-world button: sits beside a Button and a 2D collider, and is pressed by food that lands
// on it (OnBurgerOrAppleSpawn, from the burger's or apple's first contact) as well as by the
// pointer through the Button itself. A press plays the activation sounds, sends a message by
// name to another object, may record itself in the value store, and runs the Button's click
// listeners. With isMultiClickNecessary it fires only after several quick hits, showing the hits
// still missing as a short-lived message at each one.
//
// Waking, a button installs the food routing (FoodButtonRouting), so that food in any scene
// that has in-world buttons reaches them. Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"

namespace game {

class ButtonGeneric : public engine::Component,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler {
  BM_COMPONENT(ButtonGeneric, engine::Component)

 public:
  // Sound group of an activation; empty: none.
  std::string sndsOnEnter = "sndsPositive";
  // Sound group played when the pointer leaves; empty: none.
  std::string sndsOnLeave;
  // The object and operation a press sends a message to; either empty: no message.
  std::string sendMessageOnEnterNameGo;
  std::string sendMessageOnEnterNameMethod;
  // The Button on this object, taken before the first frame update.
  engine::Ref<engine::Button> btn;
  bool StoresClickInValueStore = false;
  // The store id written with true on each activation.
  std::string ValueStoreName;
  bool isMultiClickNecessary = false;
  int multiClickNrNecessary = 3;
  // Seconds; a shorter gap between two hits continues the series.
  float multiClickResetTime = 1.0f;
  // World offset of the countdown message from the button.
  engine::Vector3 multiClickMessageOffset{0.0f, 0.5f, 0.0f};
  // Real time since start-up of the last hit.
  float multiClickLastClickTime = 0.0f;
  // Hits in the current series; kept when the button fires, so that a further quick hit fires
  // it again.
  int multiClickNrSuccessfulClicks = 0;
  // A DiegeticMessage template; none: no countdown.
  engine::Template templateMultiClickMsg;

  // Installs the food routing.
  void Awake() override;
  void Start() override;

  // A burger or an apple landed on the button. A button that is not interactable ignores it
  // entirely: no sound, no count.
  void OnBurgerOrAppleSpawn();
  // Sends sendMessageOnEnterNameMethod to the object named sendMessageOnEnterNameGo. No sound.
  void ReactToEnter();
  void StoreClick();
  // The activation group at once and twice more, 0.1 s and 0.2 s later. The later plays run on
  // this button and are lost if it goes first.
  void PlaySound();

  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

 private:
  // Counts a hit of the series; true when the series is complete.
  bool CountMultiClick();
  void ShowMultiClickMessage();
  void Fire();
};

}  // namespace game
