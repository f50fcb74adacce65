#pragma once
// One controller's value of a multi input, named device id + "_" + the multi input's name. Only
// the linker client makes these, on the main thread, the first time a device reports; they are
// registered by RegisterMulti and never under their name in ControlInput::allControls.

#include <string>

#include "game/vantor/ControlInput.h"

namespace game::vantor {

class ControlInputMulti : public ControlInput {
  BM_COMPONENT(ControlInputMulti, ControlInput)

 public:
  // The device whose value this input holds.
  std::string multiId;

  // Takes the joined name and enters the input in allMultiControls (replacing an input of the
  // same name) and allMultiControlsList.
  void RegisterMulti(const std::string& _controlName);

 protected:
  bool isPerDeviceInput() const override { return true; }
};

}  // namespace game::vantor
