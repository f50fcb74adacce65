// The camera fitted to the screen's shape, UI elements kept at a share of their parent, a box
// collider kept the size of its rectangle, and a canvas hooked to the main camera.
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PresentationTest.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/CamWidthAdjuster.h"
#include "game/presentation/CanvasMainCamGrabber.h"
#include "game/presentation/ScaleBoxColliderToRectangle.h"
#include "game/presentation/UIPercentageSize.h"
#include "game/vantor/UIPercentageSize.h"

namespace game {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::RectTransform;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::FloatNear;

// Runs layout components through whole frames and checks the numbers they leave behind. Each
// fixture test builds its objects, sets the screen size or the public fields, calls Step, and then
// reads the camera, rectangle, collider or canvas, so a check placed before Step would still see
// the old values. The fixture supplies the scripted screen, the log and the main camera. The test
// of the types needs no frames: it compares type names and the field names that FieldNames
// collects in the order AllFields yields them.
template <class T>
std::vector<std::string> FieldNames() {
  std::vector<std::string> names;
  for (const engine::FieldInfo* f : engine::ComponentTypeOf<T>().AllFields())
    names.push_back(f->name);
  return names;
}

// ElementsAre compares the order as well as the content, so a field added, renamed or moved in one
// of these components has to be changed here too.
TEST(ScreenFittingTypes, FieldsInDeclarationOrder) {
  EXPECT_THAT(FieldNames<CamWidthAdjuster>(),
              ElementsAre("targetSize", "magicNumber", "useWidth", "cam", "tmpV3_1", "tmpV3_2",
                          "minOrthographicSize", "keepBottomEdge"));
  EXPECT_THAT(FieldNames<CanvasMainCamGrabber>(), ElementsAre("canvas", "dbgDoIt"));
  // The reflected name is transform, while the C++ member read by the collider test below is
  // rectTransform; the two names need not agree.
  EXPECT_THAT(FieldNames<ScaleBoxColliderToRectangle>(), ElementsAre("collider", "transform"));
  // One matcher serves both twins, so neither can gain or lose a field alone.
  const auto percentage = ElementsAre("useForWidth", "useForHeight", "useScale", "percWidth",
                                      "percHeight", "rectTransform", "parent");
  EXPECT_THAT(FieldNames<UIPercentageSize>(), percentage);
  EXPECT_THAT(FieldNames<vantor::UIPercentageSize>(), percentage);
  // The field lists are equal, so the type name is what tells the twins apart; the prefix belongs
  // to one of them only.
  EXPECT_STREQ(vantor::UIPercentageSize::kTypeName, "Vantor.UIPercentageSize");
  EXPECT_STREQ(UIPercentageSize::kTypeName, "UIPercentageSize");
}

using ScreenFitting = test::PresentationTest;

// Half the view's width is size times aspect, so fitting by width means size = 22 / aspect. At
// 1920 x 1080 the aspect is 1.7778 and the size 12.375; at 1080 x 1920 it is 0.5625 and the size
// grows to 39.1111.
TEST_F(ScreenFitting, CameraKeepsTheTargetWidthOnEveryScreenShape) {
  struct Case {
    int width, height;
    bool useWidth;
    float size;
  };
  // The last row repeats the first screen and changes only useWidth. 7.3125 x 1.7778 = 13, so the
  // expected size is the target's y divided by the aspect, just as its x is.
  const Case cases[] = {
      {1920, 1080, true, 12.375f},   // landscape: 44 units across, less height
      {1080, 1920, true, 39.1111f},  // portrait: the same width, much more height
      {1000, 1000, true, 22.0f},    {2560, 1080, true, 9.28125f},  // ultra-wide
      {1920, 1080, false, 7.3125f},                                // by the target's y instead
  };
  engine::Camera* camera = MakeMainCamera();
  // One adjuster lives through all the rows, so each row after the first also checks that a new
  // screen shape or a new useWidth is picked up on the next frame.
  auto* adjuster = camera->gameObject()->AddComponent<CamWidthAdjuster>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    adjuster->useWidth = c.useWidth;
    scripted.SetScreenSize(c.width, c.height);
    Step();
    // The test never assigns cam; the adjuster has to find the camera by itself.
    EXPECT_EQ(adjuster->cam.get(), camera);
    EXPECT_THAT(camera->orthographicSize(), FloatNear(c.size, 1e-3f));
    // What the player sees: the view's width is twice the target (when fitting by width).
    if (c.useWidth) {
      EXPECT_THAT(camera->orthographicSize() * camera->aspect(), FloatNear(22, 1e-3f));
    }
  }
}

// The expected size is the larger of 8 and 14.22 / aspect. At 1280 x 720 the division gives
// 7.99875, so the least size holds; at 800 x 600 it gives 14.22 / 1.3333 = 10.665 and the width
// decides.
TEST_F(ScreenFitting, WithALeastSizeTheWholeTargetShowsOnEveryShapeStandingOnItsBottomEdge) {
  // A scene laid out 28.4 x 16 units around the camera at (2, 1): every shape shows all of it,
  // a wide one more of the sides, a tall one more above (the bottom edge stays at y = -7).
  struct Case {
    int width, height;
    float size;
  };
  const Case cases[] = {
      {1280, 720, 8.0f},     // the shape it was laid out for
      {2560, 1080, 8.0f},    // 21:9: more at the sides
      {1200, 400, 8.0f},     // 3:1
      {800, 600, 10.665f},   // 4:3: more above
      {1280, 800, 8.8875f},  // 16:10
      {500, 700, 19.908f},   // portrait
  };
  engine::Camera* camera = MakeMainCamera();
  // Starting away from the origin makes a lost x, y or z visible. The bottom edge to keep follows
  // from this y and the least size: 1 - 8 = -7.
  camera->transform()->set_position({2.0f, 1.0f, -10.0f});
  auto* adjuster = camera->gameObject()->AddComponent<CamWidthAdjuster>();
  adjuster->targetSize = {14.22f, 8.0f};
  adjuster->minOrthographicSize = 8.0f;
  // The centred pass runs first, while y is still 1. With the passes swapped, the portrait shape
  // would leave y at 19.908 - 7 = 12.908 and the centred check would start from there.
  for (const bool keepBottomEdge : {false, true}) {
    adjuster->keepBottomEdge = keepBottomEdge;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                   (keepBottomEdge ? " on its bottom edge" : " centred"));
      scripted.SetScreenSize(c.width, c.height);
      Step();
      const float size = camera->orthographicSize();
      EXPECT_THAT(size, FloatNear(c.size, 1e-3f));
      // A bound and not an equality, because wide shapes show more than the target: at 3:1 half
      // the width is 8 x 3 = 24.
      EXPECT_GE(size * camera->aspect(), 14.22f - 1e-3f);
      const engine::Vector3 at = camera->transform()->position();
      EXPECT_FLOAT_EQ(at.x, 2.0f);
      EXPECT_FLOAT_EQ(at.z, -10.0f);
      // With the edge kept, the centre rises with the size: at 800 x 600 y has to be 10.665 - 7 =
      // 3.665. Each shape is held against the same -7, so a shift that added up from frame to
      // frame would fail.
      if (keepBottomEdge)
        EXPECT_THAT(at.y - size, FloatNear(-7.0f, 1e-3f));
      else
        EXPECT_FLOAT_EQ(at.y, 1.0f);
    }
  }
}

// A width of 0 makes the aspect 0, and fitting by width would divide by it. The 7 set by hand is a
// marker that has to come through the frame unchanged.
TEST_F(ScreenFitting, CameraIsLeftAloneOnAScreenWithoutWidth) {
  engine::Camera* camera = MakeMainCamera();
  camera->gameObject()->AddComponent<CamWidthAdjuster>();
  camera->set_orthographicSize(7.0f);
  scripted.SetScreenSize(0, 600);
  Step();
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 7.0f);
}

// Both twins behave the same.
template <class T>
class PercentageSize : public test::PresentationTest {
 protected:
  // A 400 x 200 parent with a 100 x 100 element in it.
  T* MakeElement() {
    parent = GameObject::Create("Panel");
    // Of is called on an object that was only just created, so it has to supply the rectangle as
    // well as find it.
    RectTransform::Of(*parent).set_sizeDelta({400.0f, 200.0f});
    element = GameObject::Create("Element");
    element->transform()->SetParent(parent->transform(), false);
    // The result is dropped: the call gives the element its rectangle before the component is
    // added. The size stays at its starting value, the 100 x 100 that the expected numbers count
    // on.
    RectTransform::Of(*element);
    return element->AddComponent<T>();
  }
  // Looks the rectangle up on each call, so it follows element when MakeElement replaces it.
  // MakeElement has to run first, as element is null until then.
  RectTransform& rect() { return RectTransform::Of(*element); }

  GameObject* parent = nullptr;
  GameObject* element = nullptr;
};
using Twins = ::testing::Types<UIPercentageSize, vantor::UIPercentageSize>;
// Each TYPED_TEST below runs once for each twin, with TypeParam standing for the component.
TYPED_TEST_SUITE(PercentageSize, Twins);

// Without useScale the size changes and the scale stays 1; with it the size stays 100 x 100 and
// the three axes scale together. Both scaling shares start from f = 2: 150 percent gives 3, and 25
// percent gives 0.5.
TYPED_TEST(PercentageSize, SizesOrScalesTheElementByItsParent) {
  struct Case {
    const char* what;
    bool useForWidth, useForHeight, useScale;
    float percWidth, percHeight;
    Vector2 size;
    float scale;
  };
  const Case cases[] = {
      {"the defaults: the parent's full width", true, false, false, 100, 100, {400, 100}, 1},
      {"both shares", true, true, false, 50, 25, {200, 50}, 1},
      {"the height only", false, true, false, 50, 30, {100, 60}, 1},
      // f = parent height / own width = 200 / 100.
      {"scale by the height's share", false, true, true, 50, 150, {100, 100}, 3},
      {"scale: the width's share wins", true, true, true, 25, 150, {100, 100}, 0.5f},
      {"scale by neither", false, false, true, 25, 150, {100, 100}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In a typed test the fixture is a dependent base class, so its members are found only through
    // this->.
    TypeParam* fit = this->MakeElement();
    fit->useForWidth = c.useForWidth;
    fit->useForHeight = c.useForHeight;
    fit->useScale = c.useScale;
    fit->percWidth = c.percWidth;
    fit->percHeight = c.percHeight;
    this->Step();
    // The test sets neither reference; the component has to find its own rectangle and its
    // parent's.
    EXPECT_EQ(fit->rectTransform.get(), &this->rect());
    EXPECT_EQ(fit->parent.get(), &RectTransform::Of(*this->parent));
    EXPECT_FLOAT_EQ(this->rect().rect().width, c.size.x);
    EXPECT_FLOAT_EQ(this->rect().rect().height, c.size.y);
    const engine::Vector3 scale = this->element->transform()->localScale();
    EXPECT_FLOAT_EQ(scale.x, c.scale);
    EXPECT_FLOAT_EQ(scale.y, c.scale);
    EXPECT_FLOAT_EQ(scale.z, c.scale);
    // Removes this round's panel at once, before the next MakeElement overwrites the pointer to
    // it.
    engine::DestroyImmediate(this->parent);
  }
}

TYPED_TEST(PercentageSize, FollowsItsShareAndItsParentFrameByFrame) {
  TypeParam* fit = this->MakeElement();
  fit->useForHeight = true;
  // Zero is a share like any other and has to flatten the element, not count as a value that was
  // never set.
  fit->percHeight = 0;
  this->Step();
  EXPECT_FLOAT_EQ(this->rect().rect().height, 0.0f);
  // A panel whose height is animated through its percentage.
  fit->percHeight = 40;
  this->Step();
  EXPECT_FLOAT_EQ(this->rect().rect().height, 80.0f);
  // Only the parent changes here, no field of the component: 40 percent of 500 is 200, and the
  // width, left at its default share, follows to 300.
  RectTransform::Of(*this->parent).set_sizeDelta({300.0f, 500.0f});
  this->Step();
  EXPECT_FLOAT_EQ(this->rect().rect().width, 300.0f);
  EXPECT_FLOAT_EQ(this->rect().rect().height, 200.0f);
}

TYPED_TEST(PercentageSize, KeepsStretchedAnchors) {
  TypeParam* fit = this->MakeElement();
  // The anchors span the 400 wide parent, so a width of 200 has to come from the size delta, as
  // 200 - 400 = -200, and not from moving the anchors.
  this->rect().set_anchorMin({0.0f, 0.0f});
  this->rect().set_anchorMax({1.0f, 1.0f});
  this->rect().set_sizeDelta({0.0f, 0.0f});
  fit->percWidth = 50;
  this->Step();
  EXPECT_FLOAT_EQ(this->rect().rect().width, 200.0f);
  EXPECT_EQ(this->rect().anchorMin(), Vector2(0.0f, 0.0f));
  EXPECT_EQ(this->rect().anchorMax(), Vector2(1.0f, 1.0f));
}

TYPED_TEST(PercentageSize, LeavesAnElementWithoutParentOrWidthAsItIs) {
  GameObject* root = GameObject::Create("Root");
  RectTransform::Of(*root).set_sizeDelta({120.0f, 80.0f});
  // The width share is on by default, so the component has work to do but no parent to take 50
  // percent of.
  root->AddComponent<TypeParam>()->percWidth = 50;
  // Scaling an element of no width would make it infinitely large.
  TypeParam* fit = this->MakeElement();
  this->rect().set_sizeDelta({0.0f, 50.0f});
  fit->useScale = true;
  this->Step(2);
  EXPECT_EQ(RectTransform::Of(*root).sizeDelta(), Vector2(120.0f, 80.0f));
  EXPECT_EQ(this->element->transform()->localScale(), engine::Vector3(1.0f, 1.0f, 1.0f));
}

TEST_F(ScreenFitting, BoxColliderFollowsItsRectangle) {
  GameObject* button = GameObject::Create("Button");
  RectTransform& rect = RectTransform::Of(*button);
  rect.set_sizeDelta({3.0f, 1.5f});
  auto* box = button->AddComponent<engine::BoxCollider2D>();
  auto* scaler = button->AddComponent<ScaleBoxColliderToRectangle>();
  Step();
  EXPECT_EQ(scaler->collider.get(), box);
  EXPECT_EQ(scaler->rectTransform.get(), &rect);
  EXPECT_EQ(box->size(), Vector2(3.0f, 1.5f));
  // Only the horizontal axis changes, so the collider has to follow to 5 and keep its height of
  // 1.5.
  rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 5.0f);
  Step();
  EXPECT_EQ(box->size(), Vector2(5.0f, 1.5f));
}

TEST_F(ScreenFitting, CanvasWaitsForTheMainCameraThenRendersInFrontOfIt) {
  GameObject* go = GameObject::Create("Canvas");
  auto* canvas = go->AddComponent<engine::Canvas>();
  auto* grabber = go->AddComponent<CanvasMainCamGrabber>();
  // Two frames without a main camera show that the grabber waits quietly, without hooking or
  // logging anything.
  Step(2);
  EXPECT_EQ(grabber->canvas.get(), canvas);
  EXPECT_EQ(canvas->worldCamera(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Info), 0u);

  engine::Camera* first = MakeMainCamera("Cam A");
  Step();
  EXPECT_EQ(canvas->worldCamera(), first);
  EXPECT_EQ(canvas->renderMode(), engine::RenderMode::ScreenSpaceCamera);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "<color=yellow>set camera to Cam A </color>"));

  // The next scene's camera is taken once the old one is gone.
  engine::Camera* second = MakeMainCamera("Cam B");
  Step();
  EXPECT_EQ(canvas->worldCamera(), first);
  engine::Destroy(first->gameObject());
  // Two frames leave time for the destruction to take effect and for the grabber to hook the new
  // camera afterwards.
  Step(2);
  EXPECT_EQ(canvas->worldCamera(), second);
}

TEST_F(ScreenFitting, CanvasWithACameraIsHookedAgainOnlyWhenAsked) {
  GameObject* side = GameObject::Create("Side");
  auto* sideCamera = side->AddComponent<engine::Camera>();
  engine::Camera* main = MakeMainCamera();
  GameObject* go = GameObject::Create("Canvas");
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->set_worldCamera(sideCamera);
  auto* grabber = go->AddComponent<CanvasMainCamGrabber>();
  Step(2);
  EXPECT_EQ(canvas->worldCamera(), sideCamera);
  // The flag works like a push button: one frame hooks the main camera in place of the side one
  // and clears the flag. Left set, it would hook and log again on the next frame.
  grabber->dbgDoIt = true;
  Step();
  EXPECT_EQ(canvas->worldCamera(), main);
  EXPECT_FALSE(grabber->dbgDoIt);
  EXPECT_EQ(log.Lines(LogLevel::Info).size(), 1u);
}

}  // namespace
}  // namespace game
