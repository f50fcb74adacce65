#pragma once
// Shared helpers of the event and control tests: the UI world of UITest with an EventSystem and
// a screen-overlay canvas (one canvas unit is one pixel, its centre at the screen's centre),
// images and buttons to point at, and a scripted mouse and keyboard stepped frame by frame.

#include <string>
#include <vector>

#include "UITest.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace engine::test {

class PointerTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    eventSystem_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas_ = MakeCanvas();
    UpdateUI();
  }

  // The screen pixel of the canvas point `position` (from its centre).
  Vector2 Screen(Vector2 position = {0.0f, 0.0f}) const {
    return Vector2(static_cast<float>(screenWidth_) / 2, static_cast<float>(screenHeight_) / 2) +
           position;
  }

  // A raycast-target image on the canvas (or below `parent`) at `position` from its centre.
  Image* MakeImage(const std::string& name, Vector2 size = {100.0f, 100.0f},
                   Vector2 position = {0.0f, 0.0f}, RectTransform* parent = nullptr) {
    RectTransform* rt = MakeUI(name, parent ? parent : &canvas_->rectTransform(), size, position);
    return rt->gameObject()->AddComponent<Image>();
  }
  Button* MakeButton(const std::string& name, Vector2 size = {100.0f, 100.0f},
                     Vector2 position = {0.0f, 0.0f}, RectTransform* parent = nullptr) {
    return MakeImage(name, size, position, parent)->gameObject()->AddComponent<Button>();
  }

  // Each of these is one frame.
  void PointAt(Vector2 screen) {
    input_.SetMousePosition(screen);
    Step();
  }
  void Press() {
    input_.SetMouseButton(0, true);
    Step();
  }
  void Release() {
    input_.SetMouseButton(0, false);
    Step();
  }
  void ClickAt(Vector2 screen) {
    PointAt(screen);
    Press();
    Release();
  }
  // Down in one frame, up in the next (so that the same key can go down again).
  void Tap(KeyCode key) {
    input_.TapKey(key);
    Step(2);
  }
  void Type(const std::string& utf8) {
    input_.TypeText(utf8);
    Step();
  }

  GameObject* selected() const { return eventSystem_->currentSelectedGameObject(); }

  EventSystem* eventSystem_ = nullptr;
  Canvas* canvas_ = nullptr;
};

}  // namespace engine::test
