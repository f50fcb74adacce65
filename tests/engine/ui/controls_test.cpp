// Buttons and their listeners, the colour tint of selectables, and sliders.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PointerTest.h"
#include "engine/core/Objects.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Slider.h"

namespace engine {
namespace {

// What scene files bind buttons to: operations by name.
class Tally : public Component {
  BM_COMPONENT(Tally, Component)

 public:
  void Count(int n) { calls.push_back(n); }
  std::vector<int> calls;
};
// Makes Count callable by name, which is how the onClick entries in the scene text refer to it.
void Tally::Reflect(TypeBuilder<Tally>& t) {
  t.Operation("Count", &Tally::Count);
}

class ControlsTest : public test::PointerTest {
 protected:
  // The type is registered before a test reads scene text, so that the reader can resolve "type:
  // Tally". The base goes first, as it builds the world, event system and canvas.
  void SetUp() override {
    PointerTest::SetUp();
    ComponentTypes::Add(ComponentTypeOf<Tally>());
  }
};

// ---- Button ---------------------------------------------------------------------------------

TEST_F(ControlsTest, ListenersRunInOrderSceneBindingsFirst) {
  // The first binding leaves the component out and the second names it; both must reach the Tally
  // on the object with the id "menu". The differing arguments show the order of the calls.
  GameObject* prototype = scenefile::SceneFile::ReadTemplateText(R"(
name: Menu
id: menu
components:
  - type: Tally
children:
  - name: OK
    components:
      - type: RectTransform
        sizeDelta: [120, 40]
      - type: Image
      - type: Button
        onClick:
          - {target: "#menu", operation: Count, argument: 1}
          - {target: "#menu", component: Tally, operation: Count, argument: 2}
)",
                                                                 "menu.yaml");
  GameObject* menu = Instantiate(prototype, canvas_->transform());
  auto* tally = menu->GetComponent<Tally>();
  auto* ok = menu->transform()->Find("OK")->GetComponent<Button>();
  ASSERT_NE(ok, nullptr);
  // Listeners added from code come after those the scene bound, in the order they were added.
  ok->onClick().Add([&] { tally->Count(3); });
  ok->onClick().Add([&] { tally->Count(4); });

  ClickAt(Screen());
  EXPECT_EQ(tally->calls, (std::vector<int>{1, 2, 3, 4}))
      << "the copy's bindings call the copy's own Tally";
  ok->onClick().Invoke();
  EXPECT_EQ(tally->calls, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
  // Instantiating redirects the bindings to the copy. If they still pointed at the template, the
  // counts would land here.
  EXPECT_TRUE(prototype->GetComponent<Tally>()->calls.empty());
}

TEST_F(ControlsTest, AButtonThatCannotBeUsedIgnoresClicksButNotCode) {
  // The lambdas capture nothing, so they convert to the plain function pointer `off`.
  struct Case {
    const char* what;
    void (*off)(Button&);
  };
  for (const Case& c : {
           Case{"not interactable", [](Button& b) { b.set_interactable(false); }},
           Case{"disabled", [](Button& b) { b.set_enabled(false); }},
           Case{"inactive", [](Button& b) { b.gameObject()->SetActive(false); }},
       }) {
    Button* b = MakeButton("B");
    int clicks = 0;
    b->onClick().Add([&] { ++clicks; });
    c.off(*b);
    ClickAt(Screen());
    // Submitting is a second way to click, apart from the pointer. The handler is called directly,
    // so the button's own check is what refuses it.
    BaseEventData submit(eventSystem_);
    b->OnSubmit(submit);
    EXPECT_EQ(clicks, 0) << c.what;
    b->onClick().Invoke();
    EXPECT_EQ(clicks, 1) << c.what << ": Invoke runs the listeners whatever the state";
    // The next case puts its button in the same spot, so this one has to go first.
    DestroyImmediate(b->gameObject());
  }
}

TEST_F(ControlsTest, EnterClicksTheSelectedButton) {
  Button* b = MakeButton("B");
  int clicks = 0;
  b->onClick().Add([&] { ++clicks; });
  // Nothing is selected yet, so the key has no receiver. Tap also spends a frame on letting the
  // key go, so a tap counts as one click.
  Tap(KeyCode::Return);
  EXPECT_EQ(clicks, 0) << "not selected";
  b->Select();
  Tap(KeyCode::Return);
  Tap(KeyCode::KeypadEnter);
  EXPECT_EQ(clicks, 2);
  Tap(KeyCode::Space);
  EXPECT_EQ(clicks, 2) << "only Enter submits";
}

TEST_F(ControlsTest, TheTintShowsTheStateWithoutTouchingTheGraphicsColour) {
  Button* b = MakeButton("B");
  ColorBlock colors;
  colors.normalColor = Color(1, 1, 1, 1);
  colors.highlightedColor = Color(0.9f, 0.9f, 1, 1);
  colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  colors.selectedColor = Color(0.8f, 1, 0.8f, 1);
  colors.disabledColor = Color(1, 1, 1, 0.25f);
  // Without a fade, a state's colour is there as soon as the state changes. The five colours
  // differ, so a match identifies the state.
  colors.fadeDuration = 0.0f;
  b->set_colors(colors);
  auto* image = b->GetComponent<Image>();
  image->set_color(Color(1, 0, 0, 1));
  const CanvasRenderer& cr = image->canvasRenderer();

  // The button reaches 50 units from the centre, so 200 above is well clear of it.
  PointAt(Screen({0, 200}));
  EXPECT_EQ(cr.GetColor(), colors.normalColor);
  PointAt(Screen());
  EXPECT_EQ(cr.GetColor(), colors.highlightedColor);
  Press();
  EXPECT_EQ(cr.GetColor(), colors.pressedColor);
  // The pointer is still over the button, and the press has selected it, so both states apply at
  // once.
  Release();
  EXPECT_EQ(cr.GetColor(), colors.selectedColor) << "selected outranks highlighted";
  b->set_interactable(false);
  EXPECT_EQ(cr.GetColor(), colors.disabledColor);
  // The tint lives in the CanvasRenderer; the image keeps the red it was given. The disabled
  // colour's alpha of 0.25 likewise leaves GetAlpha at 1.
  EXPECT_EQ(image->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(cr.GetAlpha(), 1.0f) << "a fade set by game code is a separate thing";
}

TEST_F(ControlsTest, TheTintFadesOverRealSeconds) {
  Button* b = MakeButton("B");
  ColorBlock colors;
  colors.highlightedColor = Color(0, 0, 0, 1);
  colors.fadeDuration = 0.1f;
  b->set_colors(colors);
  const CanvasRenderer& cr = b->GetComponent<Image>()->canvasRenderer();
  PointAt(Screen());  // the fade starts before this frame's Update, which runs 0.02 s of it
  // The fade runs from the default white to black in 0.1 s, so a 0.02 s frame takes off a fifth:
  // 0.8 after one frame, 0.4 after three. The sixth would pass the end at 0.12 s and is held at
  // the target.
  EXPECT_NEAR(cr.GetColor().r, 0.8f, 1e-4f);
  Step(2);
  EXPECT_NEAR(cr.GetColor().r, 0.4f, 1e-4f);
  Step(3);
  EXPECT_EQ(cr.GetColor(), Color(0, 0, 0, 1)) << "the fade ends exactly on the state's colour";
}

// ---- Slider ---------------------------------------------------------------------------------

class SliderTest : public ControlsTest {
 protected:
  // A slider 200 x 20 at the canvas centre with a fill area and a handle area as wide as it.
  Slider* MakeSlider() {
    Image* background = MakeImage("Slider", {200, 20});
    RectTransform* root = background->GetComponent<RectTransform>();
    auto* slider = background->gameObject()->AddComponent<Slider>();
    RectTransform* fillArea = MakeUI("Fill Area", root, {200, 20});
    // The fill has no size of its own, as its anchors stretch it over the filled part. The handle
    // adds 20 of width around its anchor and takes its height from the area.
    RectTransform* fill = MakeUI("Fill", fillArea, {0, 0});
    fill->gameObject()->AddComponent<Image>();
    RectTransform* handleArea = MakeUI("Handle Area", root, {200, 20});
    RectTransform* handle = MakeUI("Handle", handleArea, {20, 0});
    handle->gameObject()->AddComponent<Image>();
    slider->set_fillRect(fill);
    slider->set_handleRect(handle);
    return slider;
  }
};

TEST_F(SliderTest, TheValueStaysInRange) {
  struct Case {
    float min, max;
    bool whole;
    float set;
    float value;
    float normalized;
  };
  // Limits are set before the value, which would otherwise be clamped to the default range. A
  // reversed range works too: 5 in 20..10 is held at 10, the maximum's end, so normalized 1. An
  // empty range such as 5..5 gives 0, with no division by its zero length.
  for (const Case& c : {Case{0, 1, false, 0.25f, 0.25f, 0.25f}, Case{0, 1, false, 1.5f, 1, 1},
                        Case{0, 1, false, -2, 0, 0}, Case{10, 20, false, 12.5f, 12.5f, 0.25f},
                        Case{0, 10, true, 3.4f, 3, 0.3f}, Case{0, 10, true, 3.6f, 4, 0.4f},
                        Case{20, 10, false, 5, 10, 1}, Case{5, 5, false, 7, 5, 0}}) {
    Slider* s = MakeSlider();
    s->set_minValue(c.min);
    s->set_maxValue(c.max);
    s->set_wholeNumbers(c.whole);
    s->set_value(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.value) << c.set << " in " << c.min << ".." << c.max;
    EXPECT_FLOAT_EQ(s->normalizedValue(), c.normalized)
        << c.set << " in " << c.min << ".." << c.max;
    DestroyImmediate(s->gameObject());
  }
}

TEST_F(SliderTest, TheNormalizedValueIsClampedToZeroToOne) {
  Slider* s = MakeSlider();
  s->set_minValue(0);
  s->set_maxValue(90);
  // Half of 0..90 is 45; inputs outside 0 to 1 land on the ends.
  for (const auto& [set, value] : {std::pair{0.5f, 45.0f}, {1.5f, 90.0f}, {-1.0f, 0.0f}}) {
    s->set_normalizedValue(set);
    EXPECT_FLOAT_EQ(s->value(), value) << set;
  }
}

TEST_F(SliderTest, ListenersHearChangesOnly) {
  Slider* s = MakeSlider();
  std::vector<float> heard;
  s->onValueChanged().Add([&](float v) { heard.push_back(v); });
  s->set_value(0.5f);
  s->set_value(0.5f);
  s->set_value(7);
  s->SetValueWithoutNotify(0.25f);
  // The repeated 0.5 is not a change, 7 is heard as the clamped 1, and the silent setter changes
  // the value without a call.
  EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_FLOAT_EQ(s->value(), 0.25f);
}

TEST_F(SliderTest, FillAndHandleFollowTheValueThroughTheirAnchors) {
  struct Case {
    Slider::Direction direction;
    Vector2 fillMin, fillMax, handleMin, handleMax;
  };
  // The fill spans from the starting edge to the value, while the handle's two anchors meet at the
  // value along the axis and span the full area across it. Reversed directions measure from the
  // far edge, so 0.25 sits at 1 - 0.25 = 0.75. The setters move the anchors themselves; no layout
  // pass is run.
  for (const Case& c :
       {Case{Slider::Direction::LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0}, {0.25f, 1}},
        Case{Slider::Direction::RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}, {0.75f, 1}},
        Case{Slider::Direction::BottomToTop, {0, 0}, {1, 0.25f}, {0, 0.25f}, {1, 0.25f}},
        Case{Slider::Direction::TopToBottom, {0, 0.75f}, {1, 1}, {0, 0.75f}, {1, 0.75f}}}) {
    Slider* s = MakeSlider();
    s->set_direction(c.direction);
    s->set_value(0.25f);
    const std::string what(EnumName(c.direction));
    EXPECT_EQ(s->fillRect()->anchorMin(), c.fillMin) << what;
    EXPECT_EQ(s->fillRect()->anchorMax(), c.fillMax) << what;
    EXPECT_EQ(s->handleRect()->anchorMin(), c.handleMin) << what;
    EXPECT_EQ(s->handleRect()->anchorMax(), c.handleMax) << what;
    DestroyImmediate(s->gameObject());
  }
}

TEST_F(SliderTest, PressingAndDraggingSetTheValue) {
  Slider* s = MakeSlider();
  // Starting at the far end keeps the handle away from the press, which would otherwise grab it.
  // It also happens before the listener is added, so it is not counted.
  s->set_value(1.0f);
  UpdateUI();
  std::vector<float> heard;
  s->onValueChanged().Add([&](float v) { heard.push_back(v); });
  // The slider runs from -100 to 100, so -50 gives (-50 + 100) / 200 = 0.25.
  PointAt(Screen({-50, 0}));  // a quarter of the way along
  Press();
  EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
  EXPECT_EQ(selected(), s->gameObject());
  // Only the position along the axis counts; the 5 pixels upwards change nothing.
  PointAt(Screen({50, 5}));
  EXPECT_NEAR(s->value(), 0.75f, 1e-4f) << "a drag follows from the first pixel";
  PointAt(Screen({300, 0}));
  EXPECT_FLOAT_EQ(s->value(), 1.0f) << "beyond the end";
  Release();
  // One call for the press and one for each of the two moves; releasing adds none.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_FLOAT_EQ(heard.back(), 1.0f);
}

TEST_F(SliderTest, GrabbingTheHandleKeepsTheValueUntilItMoves) {
  Slider* s = MakeSlider();
  s->set_value(0.5f);
  UpdateUI();
  PointAt(Screen({5, 0}));  // on the handle, right of its centre
  Press();
  EXPECT_FLOAT_EQ(s->value(), 0.5f);
  PointAt(Screen({25, 0}));
  // The grab was 5 right of the handle's centre and that offset is kept: the centre goes to 20,
  // and (20 + 100) / 200 is 0.6. Without the offset it would be 0.625.
  EXPECT_NEAR(s->value(), 0.6f, 1e-4f);
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer) {
  Slider* s = MakeSlider();
  // Either pointer position would give a value well below 1, so a press or drag that got through
  // would show.
  s->set_value(1.0f);
  s->set_interactable(false);
  UpdateUI();
  PointAt(Screen({-50, 0}));
  Press();
  PointAt(Screen({-90, 0}));
  Release();
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  // The press does not select the slider either.
  EXPECT_EQ(selected(), nullptr);
}

}  // namespace
}  // namespace engine
