/*
 * Checks the draw list built for a camera by reading its vertices and steps instead of pixels:
 * which renderers enter it, in what order, and how flipping and liquid groups shape it. Sprites
 * get distinct colours when made, and the order is read back by matching vertex colours to those
 * sprites. The fixture holds plain pointers to them, so a test that destroys a sprite must also
 * drop its pointer before asking for the order again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderTest.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace {

class DrawOrderTest : public test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    camera_ = MakeCamera();
  }

  // A sprite told apart from the others by its colour.
  SpriteRenderer* Sprite(const std::string& name, const Vector3& position = Vector3::zero) {
    // The count is taken before the new sprite is added, so the first gets 1/32 and the second
    // 2/32. Neighbours lie about 8 steps apart in an 8-bit channel and stay distinct after
    // rounding to Color32. Beyond 32 sprites the shade would pass 1.
    const float shade = static_cast<float>(sprites_.size() + 1) / 32.0f;
    SpriteRenderer* r = MakeSprite(position, Color(shade, 1.0f - shade, 0.5f, 1.0f), 100, name);
    sprites_.push_back(r);
    return r;
  }

  // Starts from an empty list at each call, so changes made to renderers since the last call are
  // picked up.
  DrawList Build() {
    DrawList list;
    render().BuildDrawList(*camera_, screenWidth_, screenHeight_, list);
    return list;
  }

  // The names of the sprites the camera draws, back to front; "?" for geometry of another.
  std::vector<std::string> Order() {
    const DrawList list = Build();
    std::vector<std::string> names;
    // A sprite adds four vertices of one colour, so the first of each four is enough: 8 vertices
    // are read at 0 and 4 and give two names. The bound skips an incomplete last group.
    for (std::size_t i = 0; i + 3 < list.vertices().size(); i += 4) {
      std::string name = "?";
      for (const SpriteRenderer* r : sprites_)
        if (Color32(r->color()) == list.vertices()[i].color) name = r->gameObject()->name();
      names.push_back(name);
    }
    return names;
  }

  Camera* camera_ = nullptr;
  std::vector<SpriteRenderer*> sprites_;
};

using Names = std::vector<std::string>;

TEST_F(DrawOrderTest, SortingLayerThenOrderThenDistanceThenAgeDecideTheOrder) {
  // content/project.yaml: Background, Default, Foreground, UI.
  struct Case {
    const char* what;
    // Sprite a is made before b, so a full tie goes to a. A greater z is farther from the camera:
    // with a at z 1 and b at z 2, b is drawn first and a ends on top.
    struct Setting {
      const char* layer;
      int order;
      float z;
    } a, b;
    Names expected;
  };
  const Case cases[] = {
      {"the same in every way: the older first", {"Default", 0, 0}, {"Default", 0, 0}, {"a", "b"}},
      {"a higher order over", {"Default", 1, 0}, {"Default", 0, 0}, {"b", "a"}},
      {"a negative order under", {"Default", -1, 0}, {"Default", 0, 0}, {"a", "b"}},
      {"a later layer over any order", {"Foreground", -100, 0}, {"Default", 100, 0}, {"b", "a"}},
      {"the first layer under", {"Default", 0, 0}, {"Background", 9, 0}, {"b", "a"}},
      {"UI over everything", {"UI", 0, 0}, {"Foreground", 0, 0}, {"b", "a"}},
      {"the farther first", {"Default", 0, 1}, {"Default", 0, 2}, {"b", "a"}},
      {"order before distance", {"Default", 1, 5}, {"Default", 0, -5}, {"b", "a"}},
      {"an unknown layer is Default", {"Sky", 1, 0}, {"Default", 0, 0}, {"b", "a"}},
      {"an unknown layer is Default, not first", {"Sky", 0, 0}, {"Background", 0, 0}, {"b", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteRenderer* a = Sprite("a", {0.0f, 0.0f, c.a.z});
    SpriteRenderer* b = Sprite("b", {0.0f, 0.0f, c.b.z});
    a->set_sortingLayerName(c.a.layer);
    a->set_sortingOrder(c.a.order);
    b->set_sortingLayerName(c.b.layer);
    b->set_sortingOrder(c.b.order);
    EXPECT_EQ(Order(), c.expected);
    DestroyImmediate(a->gameObject());
    DestroyImmediate(b->gameObject());
    // The pointers are dangling after the two destroys, and Order() would read through them.
    // Clearing also restarts the shades for the next case.
    sprites_.clear();
  }
}

TEST_F(DrawOrderTest, AnUnknownSortingLayerIsLoggedOncePerName) {
  SpriteRenderer* a = Sprite("a");
  SpriteRenderer* b = Sprite("b");
  a->set_sortingLayerName("Sky");
  b->set_sortingLayerName("Sky");
  a->set_sortingLayerName("Sky");
  b->set_sortingLayerName("Ground");
  // Four calls name two unknown layers, and the three for Sky come from two renderers. The count
  // of 2 shows that the names already reported are shared between renderers.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Sorting layer 'Sky' is not defined"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "Sorting layer 'Ground' is not defined"));
  EXPECT_EQ(a->sortingLayerName(), "Sky") << "the name is kept, for the day it is defined";
  // Sky and Ground are both unknown and fall back to the same sorting value.
  EXPECT_EQ(a->sortingLayerValue(), b->sortingLayerValue());
}

TEST_F(DrawOrderTest, TheOrderDoesNotDependOnWhenRenderersWereSwitchedOn) {
  SpriteRenderer* a = Sprite("a");
  SpriteRenderer* b = Sprite("b");
  SpriteRenderer* c = Sprite("c");
  // Both are switched off and on again after c was made. If ties went by the time of switching on,
  // the order would come out as c, a, b.
  a->set_enabled(false);
  b->gameObject()->SetActive(false);
  a->set_enabled(true);
  b->gameObject()->SetActive(true);
  EXPECT_EQ(Order(), (Names{"a", "b", "c"}));
  c->set_sortingOrder(-1);
  EXPECT_EQ(Order(), (Names{"c", "a", "b"}));
}

TEST_F(DrawOrderTest, OnlyEnabledRenderersOnActiveObjectsAreDrawn) {
  SpriteRenderer* a = Sprite("a");
  SpriteRenderer* b = Sprite("b");
  SpriteRenderer* c = Sprite("c");
  GameObject* parent = GameObject::Create("parent");
  // Puts c under a parent so that it can later be hidden without touching c itself or its object.
  c->transform()->SetParent(parent->transform());
  EXPECT_EQ(Order(), (Names{"a", "b", "c"}));

  a->set_enabled(false);
  EXPECT_EQ(Order(), (Names{"b", "c"}));
  EXPECT_FALSE(a->isVisible());
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Order(), (Names{"c"}));
  parent->SetActive(false);
  EXPECT_TRUE(Order().empty()) << "an inactive parent hides its children";
  EXPECT_FALSE(c->isVisible());

  parent->SetActive(true);
  a->set_enabled(true);
  b->gameObject()->SetActive(true);
  EXPECT_EQ(Order(), (Names{"a", "b", "c"}));
  EXPECT_TRUE(a->isVisible());

  DestroyImmediate(b->gameObject());
  // b sits at index 1. Its pointer has to go before Order() reads the colours of the sprites.
  sprites_.erase(sprites_.begin() + 1);
  EXPECT_EQ(Order(), (Names{"a", "c"}));
  // The destroyed renderer has left the renderer count as well as the picture.
  EXPECT_EQ(render().rendererCount(), 2u);
}

TEST_F(DrawOrderTest, RenderersOutOfViewOrOutOfTheCullingMaskAreLeftOut) {
  SpriteRenderer* near = Sprite("near", {0.0f, 0.0f, 0.0f});
  // The sprite is one unit wide and reaches from 6.4 to 7.4, so part of it is in view although its
  // centre is not. Culling by position alone would lose it.
  SpriteRenderer* edge = Sprite("edge", {6.9f, 0.0f, 0.0f});  // the view ends at 6.67
  SpriteRenderer* far = Sprite("far", {20.0f, 0.0f, 0.0f});
  SpriteRenderer* behind = Sprite("behind", {0.0f, 0.0f, -20.0f});
  SpriteRenderer* masked = Sprite("masked");
  masked->gameObject()->set_layer(5);
  // Every bit is set but bit 5, so only the masked sprite's layer is refused.
  camera_->set_cullingMask(LayerMask(~(1u << 5)));
  EXPECT_EQ(Order(), (Names{"near", "edge"}));
  EXPECT_TRUE(near->isVisible());
  EXPECT_TRUE(edge->isVisible());
  EXPECT_FALSE(far->isVisible());
  EXPECT_FALSE(behind->isVisible());
  EXPECT_FALSE(masked->isVisible());

  // Another camera that draws layer 5 makes it visible; this camera still leaves it out.
  Camera* other = MakeCamera({0.0f, 0.0f, -10.0f}, 5.0f, "Other");
  other->set_cullingMask(LayerMask(1u << 5));
  // Visibility covers both cameras, and it is asked here before this camera's list is built again.
  EXPECT_TRUE(masked->isVisible());
  EXPECT_EQ(Order(), (Names{"near", "edge"}));
}

TEST_F(DrawOrderTest, FlippingMirrorsTheSpriteAboutItsPivotAndKeepsEachTexelWithItsCorner) {
  struct Case {
    bool flipX, flipY;
  };
  for (const Case c :
       {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << "flipX " << c.flipX << ", flipY " << c.flipY);
    SpriteRenderer* r = Sprite("flipped", {2.0f, 1.0f, 0.0f});
    // With the pivot in a corner, a flip moves the picture to the other side of the pivot. With a
    // centred pivot the picture would cover the same square either way.
    r->set_sprite(WhiteSprite(100, "corner pivot", {0.0f, 0.0f}));
    r->set_flipX(c.flipX);
    r->set_flipY(c.flipY);
    const DrawList list = Build();
    ASSERT_EQ(list.vertices().size(), 4u);
    for (const Vertex& v : list.vertices()) {
      // The unit picture reaches from the pivot to the right and up, or mirrored to the left
      // and down: the texel at u = 1 is drawn one unit from the pivot on the flipped side.
      EXPECT_FLOAT_EQ(v.x - 2.0f, c.flipX ? -v.u : v.u);
      // With flipY the corner at v = 1 lies at y = 1 - 1 = 0; without it, at y = 2.
      EXPECT_FLOAT_EQ(v.y - 1.0f, c.flipY ? -v.v : v.v);
    }
    DestroyImmediate(r->gameObject());
    sprites_.clear();
  }
}

TEST_F(DrawOrderTest, ALiquidGroupIsOneStepPlacedByItsBackmostMember) {
  // The two normal blobs form one group with orders 5 and 4, placed at the lower, 4, and so over
  // the sprite at 3. The touched blob has another material and forms a group of its own.
  SpriteRenderer* sprite = Sprite("sprite");
  sprite->set_sortingOrder(3);
  MeshRenderer* front = MakeBlob({0.5f, 0.0f, 0.0f});
  MeshRenderer* back = MakeBlob({-0.5f, 0.0f, 0.0f});
  MeshRenderer* touched = MakeBlob({0.0f, 0.5f, 0.0f}, 0.25f, true);
  front->set_sortingOrder(5);
  back->set_sortingOrder(4);
  touched->set_sortingOrder(4);

  // Builds a new list at each call, so the second call sees the changed order of the back blob.
  auto kinds = [&] {
    std::vector<std::string> out;
    const DrawList list = Build();
    for (const DrawStep& step : list.steps())
      out.push_back(step.kind == DrawStep::Kind::Triangles ? step.material->name()
                                                           : "liquid " + step.material->name());
    return out;
  };
  // The touched liquid draws over the normal one at the same layer and order.
  EXPECT_EQ(kinds(), (Names{"Sprites-Default", "liquid Liquid", "liquid LiquidTouched"}));
  // The group's lowest order is now 2, which takes the whole group under the sprite at 3, even the
  // front blob with order 5.
  back->set_sortingOrder(2);
  EXPECT_EQ(kinds(), (Names{"liquid Liquid", "Sprites-Default", "liquid LiquidTouched"}));
  const DrawList list = Build();
  ASSERT_EQ(list.steps()[0].kind, DrawStep::Kind::Liquid);
  // A quad is two triangles, 6 indices, so two blobs give 12. The touched blob is not among them.
  EXPECT_EQ(list.steps()[0].indexCount, 12u) << "one quad for each of the two blobs";
}

}  // namespace
}  // namespace engine
