/*
 * Checks what UI graphics put on the screen, by reading vertices and draw steps instead of
 * rendered pixels. A test builds a canvas with images or texts, then either asks one graphic for
 * its mesh in local units or calls Overlay or SeenBy, which run the UI pass and fill the fixture's
 * shared list_ with what a pass would draw. Most tests give each graphic its own colour, and
 * VerticesIn and ColourOrder use that colour to find it again in the list. The text tests build on
 * the same fixture and compare the text component with widths and heights worked out from the font
 * itself. The later tests cover clipping, the choice of pass for each render mode, frames without
 * drawing, and loading graphics from scene text.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SceneManager.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RichText.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLayout.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"

namespace engine {

// Counts how often a canvas asks it for its triangles.
class CountingGraphic final : public Graphic {
  BM_COMPONENT(CountingGraphic, Graphic)

 public:
  // Mutable because OnPopulateMesh is const, yet has to count its calls.
  mutable int populated = 0;

 protected:
  void OnPopulateMesh(VertexHelper& vh) const override {
    ++populated;
    // The base class still builds the mesh, so the graphic yields an ordinary rectangle of four
    // vertices and a count of 1 goes with geometry that was really drawn.
    Graphic::OnPopulateMesh(vh);
  }
};
// The class body shows no declaration of Reflect, so BM_COMPONENT must supply it and this
// definition completes it. The empty body leaves the counter out of the reflected fields.
void CountingGraphic::Reflect(TypeBuilder<CountingGraphic>& /*t*/) {}

// Runs a piece of test code in LateUpdate, inside a frame.
class LateHook final : public Component {
  BM_COMPONENT(LateHook, Component)

 public:
  std::function<void()> run;
  void LateUpdate() override {
    // A hook whose run was not set yet holds an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (run) run();
  }
};
void LateHook::Reflect(TypeBuilder<LateHook>& /*t*/) {}

namespace {

using test::ExpectNear;

class GraphicTest : public test::UITest {
 protected:
  // The empty rect makes the sprite cover its whole texture: SpriteOf(64, 32) prefers 64 x 32
  // units in the size test below. The border's x and z are the two sides across the width, y and w
  // those across the height.
  static Asset<Sprite> SpriteOf(int width, int height, float pixelsPerUnit = 100.0f,
                                Vector4 border = {}, const std::string& name = "test sprite") {
    return Asset<Sprite>(name, Sprite::Create(Texture2D::Create(width, height), {}, {0.5f, 0.5f},
                                              pixelsPerUnit, border));
  }

  static Image* MakeImage(const std::string& name, RectTransform* parent, Vector2 size,
                          Vector2 position, const Color& color = Color::white) {
    RectTransform* rt = MakeUI(name, parent, size, position);
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->set_color(color);
    return image;
  }
  // Unlike MakeUI, which takes a null canvas and makes a root element, this dereferences the
  // parent, so the canvas must exist.
  static Image* MakeImage(const std::string& name, Canvas* parent, Vector2 size, Vector2 position,
                          const Color& color = Color::white) {
    return MakeImage(name, &parent->rectTransform(), size, position, color);
  }

  static Text* MakeText(const std::string& text, RectTransform* parent, Vector2 size) {
    RectTransform* rt = MakeUI("text", parent, size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->set_text(text);
    return t;
  }

  // What the overlay pass would draw now, after the UI pass.
  const DrawList& Overlay() {
    // The UI pass comes first so that sizes and positions set just before the call are in the
    // list. The result is a reference to list_, which the next Overlay or SeenBy refills, so take
    // what you need from it before calling either again.
    UpdateUI();
    RenderSystem::Get().BuildOverlayDrawList(screenWidth_, screenHeight_, list_);
    return list_;
  }
  // The same for a single camera's pass. It writes into the same list_ as Overlay, so the two
  // results cannot be held side by side.
  const DrawList& SeenBy(const Camera& camera) {
    UpdateUI();
    RenderSystem::Get().BuildDrawList(camera, screenWidth_, screenHeight_, list_);
    return list_;
  }

  // The vertices drawn in that colour (alpha aside): one graphic's, in a test that gives each
  // graphic a colour of its own.
  static std::vector<Vertex> VerticesIn(const DrawList& list, const Color& color) {
    // Vertices hold 8-bit colours, so the wanted colour is converted before comparing. A graphic
    // whose renderer tints it is drawn in another colour and is not found under its own.
    const Color32 c = color;
    std::vector<Vertex> out;
    for (const Vertex& v : list.vertices())
      if (v.color.r == c.r && v.color.g == c.g && v.color.b == c.b) out.push_back(v);
    return out;
  }
  static Rect Box(const std::vector<Vertex>& vs) {
    if (vs.empty()) return {};
    // Starts from the first vertex and not from zero, or a shape far from the origin would get a
    // box stretched to reach it. With no vertices the box is a default Rect.
    float x0 = vs[0].x, y0 = vs[0].y, x1 = vs[0].x, y1 = vs[0].y;
    for (const Vertex& v : vs) {
      x0 = std::min(x0, v.x);
      y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x);
      y1 = std::max(y1, v.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
  }
  // The helper's vertices are in the graphic's local space, so this box is relative to its pivot,
  // while a box taken from a draw list is in the space of that pass.
  static Rect Box(const VertexHelper& vh) {
    std::vector<Vertex> vs;
    for (const UIVertex& v : vh.vertices()) vs.push_back(Vertex(v.position, v.color, v.uv));
    return Box(vs);
  }
  // The first colour of each run of vertices, in drawing order.
  static std::vector<Color32> ColourOrder(const DrawList& list) {
    // A colour is added when it differs from the one before. Neighbouring graphics of one colour
    // therefore merge into a single entry, and a colour that returns after another is listed
    // twice: red, green, red stays three entries.
    std::vector<Color32> out;
    for (const Vertex& v : list.vertices())
      if (out.empty() || !(out.back() == v.color)) out.push_back(v.color);
    return out;
  }

  // Tests also read this directly after a call to Overlay, to look at the same result again
  // without building it twice.
  DrawList list_;
};

// --- What a graphic is made of ---

TEST_F(GraphicTest, AGraphicBringsItsRectangleAndRendererAndDrawsWithUIDefault) {
  Canvas* canvas = MakeCanvas();
  // Put together without MakeUI, which goes through RectTransform::Of and so would hide whether
  // adding the Image alone brings the rectangle.
  GameObject* icon = GameObject::Create("icon");
  icon->transform()->SetParent(canvas->transform(), false);
  auto* image = icon->AddComponent<Image>();
  EXPECT_NE(icon->GetComponent<RectTransform>(), nullptr);
  EXPECT_NE(icon->GetComponent<CanvasRenderer>(), nullptr);
  EXPECT_EQ(image->rectTransform().sizeDelta(), Vector2(100, 100));
  EXPECT_EQ(image->color(), Color::white);
  EXPECT_TRUE(image->raycastTarget());
  EXPECT_EQ(image->sharedMaterial()->name(), "UI-Default");
  EXPECT_EQ(image->sharedMaterial()->shader()->name(), "UI-Default");

  const Asset<Sprite> sprite = SpriteOf(8, 8);
  image->set_sprite(sprite);
  ASSERT_EQ(Overlay().steps().size(), 1u);
  // Compares addresses: the step must use the very material and texture objects of the graphic,
  // not equal copies.
  EXPECT_EQ(list_.steps()[0].material, image->sharedMaterial().get());
  EXPECT_EQ(list_.steps()[0].texture, sprite->texture().get());

  // An instance of its own: what it draws with from now on, the shared asset untouched.
  const Material* shared = image->sharedMaterial().get();
  // Calling material() is what creates the instance, and from then on sharedMaterial() returns it
  // too. That is why the pointer to the shared asset is taken before this line.
  image->material().SetTextureOffset("_MainTex", {0.25f, 0.0f});
  EXPECT_TRUE(image->hasOwnMaterial());
  EXPECT_EQ(image->sharedMaterial()->name(), "UI-Default (Instance)");
  EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Vector2(0, 0));
  EXPECT_EQ(Overlay().steps()[0].material, &image->material());
  // Assigning an empty asset drops the instance, and the graphic returns to the same default
  // object it began with.
  image->set_sharedMaterial({});
  EXPECT_EQ(image->sharedMaterial().get(), shared);
}

TEST_F(GraphicTest, TheDrawnAlphaIsColorAlphaTimesTheElementsOwnRendererAlpha) {
  Canvas* canvas = MakeCanvas();
  Image* panel = MakeImage("panel", canvas, {200, 200}, {0, 0});
  // Yellow is used by none of the cases, so the child's vertices can be told from the panel's in
  // one list.
  MakeImage("label", &panel->rectTransform(), {50, 50}, {0, 0}, Color::yellow);
  struct Case {
    Color color;
    float alpha;
    Color32 drawn;
  };
  // Drawn alpha is the colour's alpha times the renderer's, clamped to 1 and rounded to 8 bits: 1
  // x 0.5 gives 127.5, drawn as 128; 0.5 x 0.5 gives 63.75, drawn as 64; 0.5 x 3 is 1.5, clamped
  // and drawn as 255.
  const Case cases[] = {
      {Color(1, 0, 0, 1), 1.0f, Color32(255, 0, 0, 255)},
      {Color(1, 0, 0, 1), 0.5f, Color32(255, 0, 0, 128)},
      {Color(0, 1, 0, 0.5f), 0.5f, Color32(0, 255, 0, 64)},
      {Color(0, 0, 1, 1), 0.0f, Color32(0, 0, 255, 0)},
      {Color(0, 0, 1, 0.5f), 3.0f, Color32(0, 0, 255, 255)},  // the product is clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color.ToString() + " alpha " + std::to_string(c.alpha));
    panel->canvasRenderer().SetAlpha(c.alpha);
    panel->set_color(c.color);  // a colour change leaves the renderer's alpha alone
    // The renderer keeps the value as it was set, 3.0 included. The clamp applies to the product
    // when drawing, not to what is stored.
    EXPECT_FLOAT_EQ(panel->canvasRenderer().GetAlpha(), c.alpha);
    const std::vector<Vertex> drawn = VerticesIn(Overlay(), c.color);
    ASSERT_EQ(drawn.size(), 4u);
    for (const Vertex& v : drawn) EXPECT_EQ(v.color, c.drawn);
    // The child keeps its own alpha, whatever its parent's.
    for (const Vertex& v : VerticesIn(list_, Color::yellow)) EXPECT_EQ(v.color.a, 255);
  }

  // A tint (a button's colour transition) multiplies in too, and neither it nor the alpha
  // undoes the other.
  CanvasRenderer& cr = panel->canvasRenderer();
  // The alpha is set before and after the tint, so an overwrite in either order would show. Red
  // becomes 1 x 0.5, drawn as 128, and alpha 1 x 0.5 x 0.5 = 0.25, drawn as 64.
  panel->set_color(Color(1, 0, 0, 1));
  cr.SetAlpha(0.5f);
  cr.SetColor(Color(0.5f, 1, 1, 0.5f));
  cr.SetAlpha(0.5f);
  EXPECT_EQ(cr.GetColor(), Color(0.5f, 1, 1, 0.5f));
  EXPECT_FLOAT_EQ(cr.GetAlpha(), 0.5f);
  const DrawList& list = Overlay();
  ASSERT_GE(list.vertices().size(), 4u);
  // Read by position, as the tinted vertices are no longer pure red and VerticesIn would miss
  // them. The panel is the first graphic of the canvas, so the first four vertices are its own.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.vertices()[i].color, Color32(128, 0, 0, 64));
}

TEST_F(GraphicTest, AShadowAndAnOutlineDrawTheGraphicAgainBehindItFadingWithIt) {
  Canvas* canvas = MakeCanvas();
  Image* label = MakeImage("label", canvas, {40, 20}, {0, 0}, Color(1, 1, 1, 0.5f));
  auto* shadow = label->gameObject()->AddComponent<Shadow>();
  // With the label's alpha at 0.5, the shadow is drawn at 0.8 x 0.5 = 0.4. Without useGraphicAlpha
  // it stays at 0.8.
  shadow->set_effectColor(Color(0, 0, 1, 0.8f));
  shadow->set_effectDistance({3, -2});
  VertexHelper vh;
  label->PopulateMesh(vh);
  // The copy first, so that the graphic covers it; its alpha is the effect's times the
  // graphic's, so a fading label takes its shadow along.
  ASSERT_EQ(vh.currentVertCount(), 8);
  // Two rectangles of two triangles, six indices each. The loop further down checks that the
  // second six are the first six moved on by the copy's four vertices, so both rectangles are
  // wound alike.
  ASSERT_EQ(vh.currentIndexCount(), 12);
  for (int i = 0; i < 4; ++i) {
    const UIVertex& copy = vh.vertices()[i];
    const UIVertex& own = vh.vertices()[i + 4];
    EXPECT_EQ(copy.position, own.position + Vector3(3, -2, 0));
    EXPECT_EQ(copy.uv, own.uv);
    EXPECT_EQ(copy.color, Color(0, 0, 1, 0.4f));
    EXPECT_EQ(own.color, Color(1, 1, 1, 0.5f));
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(vh.indices()[i] + 4, vh.indices()[i + 6]);
  shadow->set_useGraphicAlpha(false);
  // The same helper is filled again and again. PopulateMesh has to start it afresh each time, or
  // the outline's count of 20 below would include leftovers.
  label->PopulateMesh(vh);
  EXPECT_EQ(vh.vertices()[0].color, Color(0, 0, 1, 0.8f));

  // An outline: four copies, one towards each corner, then the graphic.
  DestroyImmediate(shadow);
  // The shadow was removed at once, so its copy is not in the count: four outline copies and the
  // graphic make 5 x 4 = 20 vertices. The 40 x 20 label grows by 2 on each side, from -20..20 to
  // -22..22 across.
  auto* outline = label->gameObject()->AddComponent<Outline>();
  outline->set_effectDistance({2, 2});
  label->PopulateMesh(vh);
  ASSERT_EQ(vh.currentVertCount(), 20);
  const Rect own = label->rectTransform().rect();
  EXPECT_EQ(Box(vh),
            Rect::MinMaxRect(own.xMin() - 2, own.yMin() - 2, own.xMax() + 2, own.yMax() + 2));
  // No effect colour was set, so this also shows that an outline is black by default: four copies
  // of four vertices.
  EXPECT_EQ(VerticesIn(Overlay(), Color::black).size(), 16u);
  EXPECT_EQ(ColourOrder(list_).back(), Color32(Color(1, 1, 1, 0.5f)));

  // Switched off, the graphic is drawn alone.
  outline->set_enabled(false);
  label->PopulateMesh(vh);
  EXPECT_EQ(vh.currentVertCount(), 4);
}

TEST_F(GraphicTest, HiddenDisabledCulledAndDoomedElementsDrawNothing) {
  struct Case {
    const char* what;
    std::function<void(Image& middle)> apply;
    std::set<std::string> drawn;  // of "left", "middle", "middle's child", "right"
  };
  // Two kinds of hiding. Deactivating the object or disabling a canvas on it takes the child
  // along, while disabling or culling the graphic concerns that graphic alone and its child is
  // still drawn.
  const Case cases[] = {
      {"nothing", [](Image&) {}, {"left", "middle", "middle's child", "right"}},
      {"object inactive", [](Image& m) { m.gameObject()->SetActive(false); }, {"left", "right"}},
      {"graphic disabled",
       [](Image& m) { m.set_enabled(false); },
       {"left", "middle's child", "right"}},
      {"culled",
       [](Image& m) { m.canvasRenderer().set_cull(true); },
       {"left", "middle's child", "right"}},
      {"under a disabled canvas",
       [](Image& m) { m.gameObject()->AddComponent<Canvas>()->set_enabled(false); },
       {"left", "right"}},
  };
  // Runs parallel to names: index i links a colour in the draw list to a name in the case's
  // expected set, so both arrays must keep the same order.
  const Color colours[] = {Color::red, Color::green, Color::yellow, Color::blue};
  const char* names[] = {"left", "middle", "middle's child", "right"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own canvas, since the change made to the middle image stays. The canvas
    // is destroyed at the end of the round, or its graphics would be counted in the next one.
    Canvas* canvas = MakeCanvas();
    MakeImage(names[0], canvas, {50, 50}, {-100, 0}, colours[0]);
    Image* middle = MakeImage(names[1], canvas, {50, 50}, {0, 0}, colours[1]);
    MakeImage(names[2], &middle->rectTransform(), {20, 20}, {0, 0}, colours[2]);
    MakeImage(names[3], canvas, {50, 50}, {100, 0}, colours[3]);
    c.apply(*middle);
    const DrawList& list = Overlay();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(VerticesIn(list, colours[i]).size(), c.drawn.count(names[i]) ? 4u : 0u) << names[i];
    DestroyImmediate(canvas->gameObject());
  }
}

TEST_F(GraphicTest, AnObjectBeingDestroyedIsNotDrawnInItsLastFrame) {
  Canvas* canvas = MakeCanvas();
  Image* doomed = MakeImage("doomed", canvas, {50, 50}, {0, 0}, Color::red);
  MakeImage("kept", canvas, {50, 50}, {100, 0}, Color::green);
  // Both start at values that cannot pass, so the test fails if the hook never runs.
  std::size_t redDrawn = 99, greenDrawn = 0;
  auto* hook = GameObject::Create("hook")->AddComponent<LateHook>();
  bool looked = false;
  // The lambda refers to locals of this test, so frames that run the hook must be stepped while
  // they are in scope. The looked flag limits the work to the first call.
  hook->run = [&] {
    if (looked) return;
    looked = true;
    // Destroy, unlike DestroyImmediate, leaves the object in place until later in the frame. The
    // list is built in that gap, where the object still exists but must already be left out.
    Destroy(doomed->gameObject());
    const DrawList& list = Overlay();
    redDrawn = VerticesIn(list, Color::red).size();
    greenDrawn = VerticesIn(list, Color::green).size();
  };
  Step();
  EXPECT_EQ(redDrawn, 0u);
  EXPECT_EQ(greenDrawn, 4u);
}

TEST_F(GraphicTest, HierarchyOrderIsDrawingOrderAndANestedCanvasDrawsItsOwnTree) {
  Canvas* root = MakeCanvas();
  Image* a = MakeImage("a", root, {50, 50}, {-100, 0}, Color::red);
  Image* b = MakeImage("b", &a->rectTransform(), {20, 20}, {0, 0}, Color::green);
  Image* c = MakeImage("c", root, {50, 50}, {100, 0}, Color::blue);
  RectTransform* nestedRect = MakeUI("nested", root, {100, 100}, {0, 100});
  auto* nested = nestedRect->gameObject()->AddComponent<Canvas>();
  Image* d = MakeImage("d", nestedRect, {20, 20}, {0, 0}, Color::yellow);

  // The order is depth first, a parent before its children and these before the next sibling,
  // hence b before c. The nested canvas's image is not among the root's graphics.
  EXPECT_EQ(Graphic::GraphicsOf(*root), (std::vector<Graphic*>{a, b, c}));
  EXPECT_EQ(Graphic::GraphicsOf(*nested), (std::vector<Graphic*>{d}));
  const Color32 red = Color::red, green = Color::green, blue = Color::blue, yellow = Color::yellow;
  // Neither canvas has a sorting order of its own yet, so the nested one, made later, comes last.
  // Its rectangle still joins the root's batch: batches may run across canvases.
  EXPECT_EQ(ColourOrder(Overlay()), (std::vector<Color32>{red, green, blue, yellow}));
  // One material, no texture: the four rectangles are one batch.
  EXPECT_EQ(list_.steps().size(), 1u);

  // Canvases are ordered by their sorting order, then by when they were made.
  nested->set_sortingOrder(-1);
  // At -1 the nested canvas sorts below its own parent and is drawn first, so being nested does
  // not tie it to the parent's place.
  EXPECT_EQ(ColourOrder(Overlay()), (std::vector<Color32>{yellow, red, green, blue}));
}

TEST_F(GraphicTest, GraphicsOfOneTextureAndMaterialShareABatchInHierarchyOrder) {
  Canvas* canvas = MakeCanvas();
  Text* first = MakeText("one", &canvas->rectTransform(), {100, 30});
  ASSERT_TRUE(first->font()) << "the build's fonts are missing";
  MakeText("two", &canvas->rectTransform(), {100, 30});
  const Asset<Sprite> sprite = SpriteOf(4, 4);
  MakeImage("icon", canvas, {20, 20}, {0, 0})->set_sprite(sprite);
  MakeText("three", &canvas->rectTransform(), {100, 30});
  const DrawList& list = Overlay();
  // Text, icon, text makes three steps. "three" has the same atlas as the first batch but cannot
  // join it, since it would then be drawn before the icon that precedes it.
  ASSERT_EQ(list.steps().size(), 3u);
  EXPECT_EQ(list.steps()[0].texture, first->font()->atlas().get());
  // Six glyphs in the two words, each a rectangle of six indices.
  EXPECT_EQ(list.steps()[0].indexCount, 6u * 6u);  // "one" and "two"
  EXPECT_EQ(list.steps()[1].texture, sprite->texture().get());
  EXPECT_EQ(list.steps()[2].texture, first->font()->atlas().get());
}

// --- Images ---

TEST_F(GraphicTest, AnImagesPreferredSizeIsItsSpriteInCanvasUnits) {
  struct Case {
    int width, height;
    float spritePixelsPerUnit, referencePixelsPerUnit;
    Image::Type type;
    Vector4 border;
    Vector2 preferred;
  };
  // The preferred size is pixels x reference density / sprite density: 64 x 100 / 50 = 128 and 64
  // x 50 / 100 = 32. The sliced case adds opposite borders, 4 + 8 = 12 across and 6 + 10 = 16 up.
  const Case cases[] = {
      {64, 32, 100, 100, Image::Type::Simple, {}, {64, 32}},
      {64, 32, 50, 100, Image::Type::Simple, {}, {128, 64}},
      {64, 32, 100, 50, Image::Type::Simple, {}, {32, 16}},
      // Sliced images are meant to stretch: they ask for their borders only.
      {64, 32, 100, 100, Image::Type::Sliced, {4, 6, 8, 10}, {12, 16}},
      {0, 0, 100, 100, Image::Type::Simple, {}, {0, 0}},  // no sprite
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.width << " x " << c.height << " at " << c.spritePixelsPerUnit << " / "
                 << c.referencePixelsPerUnit);
    Canvas* canvas = MakeCanvas();
    canvas->set_referencePixelsPerUnit(c.referencePixelsPerUnit);
    Image* image = MakeImage("image", canvas, {10, 10}, {0, 0});
    image->set_imageType(c.type);
    // A width of 0 marks the case without a sprite. The image then prefers no size at all, and
    // SetNativeSize is still called but its result is not checked.
    if (c.width > 0)
      image->set_sprite(SpriteOf(c.width, c.height, c.spritePixelsPerUnit, c.border));
    EXPECT_FLOAT_EQ(image->preferredWidth(), c.preferred.x);
    EXPECT_FLOAT_EQ(image->preferredHeight(), c.preferred.y);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(image->rectTransform()), c.preferred.x);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(image->rectTransform()), c.preferred.y);
    EXPECT_FLOAT_EQ(LayoutUtility::GetMinWidth(image->rectTransform()), 0.0f);
    image->SetNativeSize();
    if (c.width > 0) {
      // The native size is the whole sprite even for a sliced image: 64 x 32 here, although its
      // preferred size is 12 x 16.
      EXPECT_EQ(image->rectTransform().sizeDelta(),
                Vector2(static_cast<float>(c.width), static_cast<float>(c.height)) *
                    (c.referencePixelsPerUnit / c.spritePixelsPerUnit));
    }
    DestroyImmediate(canvas->gameObject());
  }
}

TEST_F(GraphicTest, PreserveAspectFitsTheSpriteInTheRectPlacedByThePivot) {
  struct Case {
    Vector2 rectSize, pivot;
    int spriteWidth, spriteHeight;
    bool preserve;
    Rect drawn;  // local to the pivot
  };
  // A 200 x 100 sprite in a 100 x 100 rect is drawn at half size, 100 x 50, which leaves 50 units
  // of height. The pivot shares them out: half below at 0.5 gives y -25, none below at 0 gives y
  // 0, and all below at 1 gives -100 + 50 = -50.
  const Case cases[] = {
      {{100, 100}, {0.5f, 0.5f}, 200, 100, true, {-50, -25, 100, 50}},
      {{100, 100}, {0.5f, 0.0f}, 200, 100, true, {-50, 0, 100, 50}},
      {{100, 100}, {0.5f, 1.0f}, 200, 100, true, {-50, -50, 100, 50}},
      {{100, 50}, {0.0f, 0.5f}, 50, 100, true, {0, -25, 25, 50}},
      {{100, 50}, {1.0f, 0.5f}, 50, 100, true, {-25, -25, 25, 50}},
      {{100, 100}, {0.5f, 0.5f}, 200, 100, false, {-50, -50, 100, 100}},
  };
  Canvas* canvas = MakeCanvas();
  Image* image = MakeImage("image", canvas, {100, 100}, {0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pivot " << c.pivot.ToString() << " sprite "
                                      << c.spriteWidth << " x " << c.spriteHeight);
    // Each case sets all four inputs, so one image can serve them all and their order does not
    // matter.
    image->rectTransform().set_sizeDelta(c.rectSize);
    image->rectTransform().set_pivot(c.pivot);
    image->set_sprite(SpriteOf(c.spriteWidth, c.spriteHeight));
    image->set_preserveAspect(c.preserve);
    VertexHelper vh;
    image->PopulateMesh(vh);
    ExpectNear(Box(vh), c.drawn);
    EXPECT_EQ(image->rectTransform().sizeDelta(), c.rectSize);  // the rect keeps its size
    // The texture coordinates are still the sprite's full corners: the picture is scaled down to
    // fit, not cropped.
    for (const UIVertex& v : vh.vertices()) {
      EXPECT_TRUE(v.uv.x == 0.0f || v.uv.x == 1.0f);
      EXPECT_TRUE(v.uv.y == 0.0f || v.uv.y == 1.0f);
    }
  }
}

TEST_F(GraphicTest, ASlicedImageKeepsItsBordersAndStretchesTheMiddle) {
  Canvas* canvas = MakeCanvas();
  Image* image = MakeImage("panel", canvas, {100, 60}, {0, 0});
  image->set_sprite(SpriteOf(30, 30, 100.0f, {10, 10, 10, 10}));
  image->set_imageType(Image::Type::Sliced);
  // Gives the number of rectangles and the distinct x and u values, which are the edges of the
  // columns on the canvas and in the texture. Sets sort them and drop the repeats that
  // neighbouring slices share.
  auto columns = [&] {
    VertexHelper vh;
    image->PopulateMesh(vh);
    // Rounded, so that 1 - 1/3 and 2/3 count as one value.
    auto rounded = [](float f) { return std::round(f * 1e4f) / 1e4f; };
    std::set<float> xs, us;
    for (const UIVertex& v : vh.vertices()) {
      xs.insert(rounded(v.position.x));
      us.insert(rounded(v.uv.x));
    }
    return std::tuple{vh.currentVertCount() / 4, xs, us};
  };
  struct Case {
    const char* what;
    std::function<void()> apply;
    int quads;
    std::set<float> xs;
  };
  // The changes add up from case to case, so the order matters: the centre stays off after the
  // second case, which is why the third still has 8 slices. Borders of 10 pixels take 10 units, or
  // 5 at a multiplier of 2.
  const Case cases[] = {
      {"nine slices", [] {}, 9, {-50, -40, 40, 50}},
      {"no centre", [&] { image->set_fillCenter(false); }, 8, {-50, -40, 40, 50}},
      {"borders at half density",
       [&] { image->set_pixelsPerUnitMultiplier(2.0f); },
       8,
       {-50, -45, 45, 50}},
      // Borders wider than the rect shrink together; the middle column vanishes.
      {"a rect narrower than its borders",
       [&] {
         // Back to borders of 10, which together need 20 units in a rect 10 wide. They are halved
         // to 5 each and meet at 0, leaving two columns of three rows, 6 slices. The texture is
         // still cut at 10/30 and 20/30, so the u values do not change.
         image->set_pixelsPerUnitMultiplier(1.0f);
         image->rectTransform().set_sizeDelta({10, 60});
       },
       6,
       {-5, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.apply();
    const auto [quads, xs, us] = columns();
    EXPECT_EQ(quads, c.quads);
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(us, (std::set<float>{0.0f, 0.3333f, 0.6667f, 1.0f}));
  }
  // Without a border, sliced draws the whole sprite as one quad.
  image->set_sprite(SpriteOf(30, 30));
  // The centre is still switched off here, but that has no effect on a sprite without borders, or
  // nothing would be drawn.
  EXPECT_EQ(std::get<0>(columns()), 1);
}

// --- Texts ---

class TextTest : public GraphicTest {
 protected:
  // The base class must set up the world before anything is created in it. A missing font fails
  // the assertion, which ends the set-up before the pointer below is followed and keeps the test
  // body from running.
  void SetUp() override {
    GraphicTest::SetUp();
    canvas_ = MakeCanvas();
    text_ = MakeText("", &canvas_->rectTransform(), {1000, 200});
    ASSERT_TRUE(text_->font()) << "the build's fonts are missing";
    font_ = text_->font().get();
  }

  // Unwrapped width at the text's size, as the font lays it out.
  float WidthOf(const std::string& s, float size = 14.0f) const {
    // Goes straight to the layout code with no wrapping width, so the expected widths do not
    // depend on the Text component under test.
    TextLayoutSettings settings;
    settings.size = size;
    return TextLayout::Build(*font_, RichText::Parse(s, Color::white), settings).bounds.width;
  }
  // Font metrics are per unit of font size, hence the multiplication. A block of n lines is
  // FirstLine() + (n - 1) x LineStep() high, since only the lines after the first add a step.
  float FirstLine(float size = 14.0f) const { return (font_->ascent() - font_->descent()) * size; }
  float LineStep(float size = 14.0f) const { return font_->lineHeight() * size; }

  Canvas* canvas_ = nullptr;
  Text* text_ = nullptr;
  const Font* font_ = nullptr;
};

TEST_F(TextTest, ANewTextHasTheReferenceEnginesDefaults) {
  EXPECT_EQ(text_->text(), "");
  // The 14.0f default arguments of the fixture's helpers rely on this size. If the default
  // changes, they have to change with it.
  EXPECT_EQ(text_->fontSize(), 14);
  EXPECT_EQ(text_->fontStyle(), FontStyle::Normal);
  EXPECT_FLOAT_EQ(text_->lineSpacing(), 1.0f);
  EXPECT_TRUE(text_->supportRichText());
  EXPECT_EQ(text_->alignment(), TextAnchor::UpperLeft);
  EXPECT_EQ(text_->horizontalOverflow(), HorizontalWrapMode::Wrap);
  EXPECT_EQ(text_->verticalOverflow(), VerticalWrapMode::Truncate);
  EXPECT_FALSE(text_->resizeTextForBestFit());
  EXPECT_EQ(text_->resizeTextMinSize(), 10);
  EXPECT_EQ(text_->resizeTextMaxSize(), 40);
  EXPECT_EQ(text_->font()->name(), font_->name());
  EXPECT_EQ(text_->mainTexture(), font_->atlas().get());
}

TEST_F(TextTest, PreferredSizesComeFromTheLaidOutText) {
  text_->set_text("Hello world");
  const float width = WidthOf("Hello world");
  ASSERT_GT(width, 0.0f);
  EXPECT_NEAR(text_->preferredWidth(), width, 1e-3f);
  EXPECT_NEAR(LayoutUtility::GetPreferredWidth(text_->rectTransform()), width, 1e-3f);
  EXPECT_NEAR(text_->preferredHeight(), FirstLine(), 1e-3f);

  text_->set_text("Hello\nworld");
  EXPECT_NEAR(text_->preferredHeight(), FirstLine() + LineStep(), 1e-3f);
  text_->set_lineSpacing(2.0f);
  // Line spacing scales the step between lines, not the height of the first line, so a single line
  // would be as high as before.
  EXPECT_NEAR(text_->preferredHeight(), FirstLine() + 2.0f * LineStep(), 1e-3f);
  text_->set_lineSpacing(1.0f);

  text_->set_text("Hello world");
  text_->set_fontSize(28);
  EXPECT_NEAR(text_->preferredWidth(), WidthOf("Hello world", 28.0f), 1e-3f);
  EXPECT_NEAR(text_->preferredWidth(), 2.0f * width, 1e-2f);
  text_->set_fontSize(14);

  // Narrower than the text: the height is of the wrapped lines, the width still unwrapped.
  text_->rectTransform().set_sizeDelta({(WidthOf("Hello") + WidthOf("Hello w")) / 2, 200});
  // The rect's width lies halfway between "Hello" and "Hello w", so the first word fits with room
  // to spare and the second must move to the next line, whatever the font's exact widths.
  EXPECT_NEAR(text_->preferredHeight(), FirstLine() + LineStep(), 1e-3f);
  EXPECT_NEAR(text_->preferredWidth(), width, 1e-3f);
  EXPECT_EQ(text_->layout().lineCount, 2);
}

TEST_F(TextTest, LinesWrapAtTheRectsWidthAndTruncateAtItsHeight) {
  text_->set_text("aaa bbb ccc");
  // Wide enough for "aaa bbb" but not for one more letter after the space, so "ccc" wraps. Halfway
  // between the two widths, a small rounding difference cannot move the break.
  const float width = (WidthOf("aaa bbb") + WidthOf("aaa bbb c")) / 2;
  struct Case {
    HorizontalWrapMode horizontal;
    VerticalWrapMode vertical;
    float height;
    int lines;
    std::size_t glyphs;
  };
  // Spaces give no glyphs, so the wrapped text has 6 on its first line and 3 on its second.
  // Truncation drops whole lines: at one and a half lines of height the second is left out
  // entirely, giving 6. Without wrapping the 9 glyphs share one line.
  const Case cases[] = {
      {HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, FirstLine(), 2, 9},
      {HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, FirstLine() + LineStep() / 2, 1, 6},
      {HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, FirstLine() + LineStep(), 2, 9},
      {HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate, FirstLine(), 1, 9},
      // Lower than one line: nothing shows.
      {HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, FirstLine() / 2, 0, 0},
      {HorizontalWrapMode::Wrap, VerticalWrapMode::Overflow, FirstLine() / 2, 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << EnumInfoFor<HorizontalWrapMode>().NameOf(static_cast<int>(c.horizontal))
                 << " / " << EnumInfoFor<VerticalWrapMode>().NameOf(static_cast<int>(c.vertical))
                 << ", height " << c.height);
    text_->set_horizontalOverflow(c.horizontal);
    text_->set_verticalOverflow(c.vertical);
    text_->rectTransform().set_sizeDelta({width, c.height});
    EXPECT_EQ(text_->layout().lineCount, c.lines);
    EXPECT_EQ(text_->layout().glyphs.size(), c.glyphs);
    const Rect r = text_->rectTransform().rect();
    if (c.horizontal == HorizontalWrapMode::Wrap) {
      // The unit of tolerance allows for a glyph's shape reaching slightly past the width the
      // layout counts for it.
      for (const LaidGlyph& g : text_->layout().glyphs) EXPECT_LE(g.rect.xMax(), r.xMax() + 1.0f);
    }
  }
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRect) {
  text_->set_text("Hi there");
  text_->rectTransform().set_sizeDelta({300, 200});
  // An off-centre pivot puts the rect at x -60..240 and y -140..60, so a layout that aligned to
  // the origin instead of the rect would fail.
  text_->rectTransform().set_pivot({0.2f, 0.7f});
  const Rect r = text_->rectTransform().rect();
  for (int a = 0; a < 9; ++a) {
    const auto anchor = static_cast<TextAnchor>(a);
    SCOPED_TRACE(EnumInfoFor<TextAnchor>().NameOf(a));
    text_->set_alignment(anchor);
    const Rect b = text_->layout().bounds;
    // The anchors count from left to right, then from the top row down: 5 is column 2 of row 1,
    // the middle right. Since y points up, the top row is compared at yMax.
    const int column = a % 3, row = a / 3;
    const float x = column == 0   ? b.xMin() - r.xMin()
                    : column == 1 ? b.center().x - r.center().x
                                  : b.xMax() - r.xMax();
    const float y = row == 0   ? b.yMax() - r.yMax()
                    : row == 1 ? b.center().y - r.center().y
                               : b.yMin() - r.yMin();
    EXPECT_NEAR(x, 0.0f, 1e-3f);
    EXPECT_NEAR(y, 0.0f, 1e-3f);
  }

  // Each line lines up with the rect's edge or middle on its own.
  text_->set_text("i\nWWWWWW");
  const float slack = 0.2f * 14.0f;  // a glyph's side bearing
  struct Line {
    TextAnchor anchor;
    float (*edge)(const Rect&);
  };
  // The long second line sets the block's width. If only the block were aligned, the "i" would sit
  // wrong in the centred and right cases, so its glyph, the first of seven, is compared with the
  // rect's own edge or middle.
  const Line lines[] = {
      {TextAnchor::UpperLeft, [](const Rect& g) { return g.xMin(); }},
      {TextAnchor::UpperCenter, [](const Rect& g) { return g.center().x; }},
      {TextAnchor::UpperRight, [](const Rect& g) { return g.xMax(); }},
  };
  for (const Line& l : lines) {
    text_->set_alignment(l.anchor);
    const std::vector<LaidGlyph>& glyphs = text_->layout().glyphs;
    ASSERT_EQ(glyphs.size(), 7u);
    EXPECT_NEAR(l.edge(glyphs[0].rect), l.edge(r), slack) << "the short line";
  }
}

TEST_F(TextTest, BestFitTakesTheLargestSizeThatFits) {
  text_->set_resizeTextForBestFit(true);
  text_->set_text("Hi");
  text_->rectTransform().set_sizeDelta({300, 200});
  // Two letters fit at any allowed size here, so the search ends at the default maximum.
  EXPECT_EQ(text_->fontSizeUsedForBestFit(), 40);

  text_->set_text("a rather long sentence that has to wrap over several lines");
  text_->rectTransform().set_sizeDelta({150, 80});
  const int used = text_->fontSizeUsedForBestFit();
  // Strictly between the limits, so that the size was really found by fitting and the check one
  // size up is still within the range.
  EXPECT_GT(used, 10);
  EXPECT_LT(used, 40);
  const Rect r = text_->rectTransform().rect();
  const Rect b = text_->layout().bounds;
  EXPECT_LE(b.height, r.height + 1e-3f);
  EXPECT_LE(b.width, r.width + 1e-3f);
  // One size more would not fit.
  text_->set_resizeTextForBestFit(false);
  text_->set_fontSize(used + 1);
  // With truncation the lines that no longer fit would be dropped, and the bounds of the rest
  // could seem to fit.
  text_->set_verticalOverflow(VerticalWrapMode::Overflow);
  const Rect bigger = text_->layout().bounds;
  EXPECT_TRUE(bigger.height > r.height || bigger.width > r.width);

  // When nothing fits, the smallest size.
  text_->set_resizeTextForBestFit(true);
  text_->rectTransform().set_sizeDelta({20, 5});
  EXPECT_EQ(text_->fontSizeUsedForBestFit(), 10);
}

TEST_F(TextTest, RichTextTagsAndTheFontStyleShapeTheGlyphs) {
  text_->set_color(Color(1, 1, 1, 0.5f));
  text_->set_text("<color=#FF0000>r</color>g");
  std::vector<Color> colours;
  for (const LaidGlyph& g : text_->layout().glyphs) colours.push_back(g.color);
  // The tag replaces the text's red, green and blue, but the text's own alpha still applies, so
  // both glyphs are at 0.5.
  EXPECT_EQ(colours, (std::vector<Color>{Color(1, 0, 0, 0.5f), Color(1, 1, 1, 0.5f)}));

  text_->set_supportRichText(false);
  // The opening tag has 15 characters, the closing one 8, and the two letters make 25.
  EXPECT_EQ(text_->layout().glyphs.size(), 25u);  // every character of the tags shows

  text_->set_supportRichText(true);
  text_->set_text("ab");
  VertexHelper plain, bold, italic;
  text_->PopulateMesh(plain);
  text_->set_fontStyle(FontStyle::Bold);
  text_->PopulateMesh(bold);
  text_->set_fontStyle(FontStyle::Italic);
  text_->PopulateMesh(italic);
  EXPECT_EQ(plain.currentVertCount(), 8);
  EXPECT_EQ(bold.currentVertCount(), 16);  // drawn twice, a little apart
  ASSERT_EQ(italic.currentVertCount(), 8);
  // Italics lean: the top of the glyph sits right of its foot.
  EXPECT_GT(italic.vertices()[1].position.x, italic.vertices()[0].position.x);
  // Vertex 0 is a glyph's lower left corner and vertex 1 its upper left, so without the slant both
  // have the same x.
  EXPECT_FLOAT_EQ(plain.vertices()[1].position.x, plain.vertices()[0].position.x);
}

TEST_F(TextTest, GlyphsAreDrawnInCanvasUnitsWhereTheLayoutPutsThem) {
  text_->set_text("ab");
  text_->rectTransform().set_anchoredPosition({-100, 50});
  // A copy, taken before Overlay runs the UI pass, so the expected places stay fixed whatever the
  // pass does to the layout.
  const std::vector<LaidGlyph> glyphs = text_->layout().glyphs;
  const DrawList& list = Overlay();
  ASSERT_EQ(list.vertices().size(), 8u);
  // The overlay canvas has its origin at the screen's centre, one unit a pixel.
  const Vector3 at = text_->transform()->position();
  // The screen is 800 x 600, so its centre is (400, 300), and the offset of (-100, 50) leads to
  // (300, 350).
  EXPECT_EQ(at, Vector3(300, 350, 0));
  EXPECT_NEAR(list.vertices()[0].x, at.x + glyphs[0].rect.xMin(), 1e-3f);
  EXPECT_NEAR(list.vertices()[0].y, at.y + glyphs[0].rect.yMin(), 1e-3f);
  // Vertex 6 is the third of the second glyph, its upper right corner. With vertex 0 this covers
  // both ends of the word.
  EXPECT_NEAR(list.vertices()[6].x, at.x + glyphs[1].rect.xMax(), 1e-3f);
  EXPECT_NEAR(list.vertices()[6].y, at.y + glyphs[1].rect.yMax(), 1e-3f);
}

// --- Clipping ---

TEST_F(GraphicTest, ARectMask2DCutsItsDescendantsAndTheirTextureCoordinates) {
  Canvas* canvas = MakeCanvas();
  // The viewport covers x 350..450, y 250..350 on the screen.
  RectTransform* viewport = MakeUI("viewport", canvas, {100, 100});
  viewport->gameObject()->AddComponent<RectMask2D>();
  // Its left edge is at the viewport's centre, so it covers x 400..500 and loses the half beyond
  // 450. Its child lies at x 540..560, wholly outside, and shows that the mask reaches deeper than
  // direct children.
  Image* half = MakeImage("half", viewport, {100, 100}, {50, 0}, Color::red);
  half->set_sprite(SpriteOf(10, 10));
  MakeImage("gone", &half->rectTransform(), {20, 20}, {100, 0}, Color::green);
  Image* turned = MakeImage("turned", viewport, {100, 100}, {0, 0}, Color::yellow);
  // Turned by 45 degrees, the corners reach about 70.7 units from the centre and stick out of the
  // viewport on all four sides. Cutting them off leaves a shape whose box is exactly the viewport.
  turned->transform()->set_localRotation(Quaternion::Euler(0, 0, 45));
  RectTransform* inner = MakeUI("inner", viewport, {40, 40}, {-40, 0});  // x 320..380
  inner->gameObject()->AddComponent<RectMask2D>();
  // Covers x 310..410. The outer mask cuts it at 350 and the inner one at 380, so the drawn part
  // is where both overlap.
  MakeImage("in both", inner, {100, 10}, {0, 0}, Color::cyan);
  // A child of the canvas and not of the viewport, so it is drawn whole although it lies outside
  // the mask.
  MakeImage("outside", canvas, {100, 100}, {50, -200}, Color::blue);

  const DrawList& list = Overlay();
  const std::vector<Vertex> cut = VerticesIn(list, Color::red);
  ExpectNear(Box(cut), Rect::MinMaxRect(400, 250, 450, 350));
  for (const Vertex& v : cut) {
    // u runs 0..1 over x 400..500: the cut keeps the picture where it was.
    EXPECT_NEAR(v.u, (v.x - 400.0f) / 100.0f, 1e-4f);
    EXPECT_NEAR(v.v, (v.y - 250.0f) / 100.0f, 1e-4f);
  }
  EXPECT_TRUE(VerticesIn(list, Color::green).empty());
  const Rect turnedBox = Box(VerticesIn(list, Color::yellow));
  ExpectNear(turnedBox, Rect::MinMaxRect(350, 250, 450, 350));
  ExpectNear(Box(VerticesIn(list, Color::cyan)), Rect::MinMaxRect(350, 295, 380, 305));
  ExpectNear(Box(VerticesIn(list, Color::blue)), Rect::MinMaxRect(400, 50, 500, 150));

  // Moving the mask moves the cut; switching it off ends it.
  viewport->set_anchoredPosition({-50, 0});
  // The image moves along with its parent to x 350..450, while the mask now ends at 400.
  ExpectNear(Box(VerticesIn(Overlay(), Color::red)), Rect::MinMaxRect(350, 250, 400, 350));
  viewport->GetComponent<RectMask2D>()->set_enabled(false);
  ExpectNear(Box(VerticesIn(Overlay(), Color::red)), Rect::MinMaxRect(350, 250, 450, 350));
  // Without the mask, the child that was cut away entirely is drawn again.
  EXPECT_EQ(VerticesIn(list_, Color::green).size(), 4u);
}

TEST_F(GraphicTest, ThePointerCannotHitWhatAMaskClipsAway) {
  Canvas* canvas = MakeCanvas();
  RectTransform* viewport = MakeUI("viewport", canvas, {100, 100});
  auto* mask = viewport->gameObject()->AddComponent<RectMask2D>();
  Image* half = MakeImage("half", viewport, {100, 100}, {50, 0});
  // Raycast is called here without Overlay or a frame before it, so the elements have to be placed
  // explicitly first.
  UpdateUI();
  struct Case {
    Vector2 screen;
    bool hits;
  };
  // The image covers x 400..500 and the mask ends at 450: (449, 349) is just inside the mask's
  // corner, while (480, 300) is on the image but clipped away.
  const Case cases[] = {{{420, 300}, true}, {{449, 349}, true}, {{480, 300}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.ToString());
    EXPECT_EQ(half->Raycast(c.screen, nullptr), c.hits);
  }
  // The mask's rect is measured from the canvas's centre, not in screen pixels.
  ExpectNear(mask->canvasRect(), Rect(-50, -50, 100, 100));
  mask->set_enabled(false);
  // No UI pass runs in between, so switching the mask or the graphic off must count at once for
  // the pointer.
  EXPECT_TRUE(half->Raycast({480, 300}, nullptr));
  half->set_enabled(false);
  EXPECT_FALSE(half->Raycast({420, 300}, nullptr));
}

// --- Which pass draws a canvas ---

TEST_F(GraphicTest, EachRenderModeIsDrawnByItsOwnPass) {
  // Both cameras have the same place and view, so a difference between their lists can come only
  // from the canvas's mode and camera.
  Camera* mine = MakeCamera({0, 0, -10}, 5.0f, "Mine");
  Camera* other = MakeCamera({0, 0, -10}, 5.0f, "Other");
  struct Case {
    const char* what;
    RenderMode mode;
    Camera* worldCamera;
    bool inMine, inOther, inOverlay;
  };
  // A canvas in camera mode without a camera falls back to the overlay pass and reports itself as
  // an overlay. A world-space canvas is seen by both cameras, as it is tied to neither.
  const Case cases[] = {
      {"overlay", RenderMode::ScreenSpaceOverlay, nullptr, false, false, true},
      {"camera mode", RenderMode::ScreenSpaceCamera, mine, true, false, false},
      {"camera mode without a camera", RenderMode::ScreenSpaceCamera, nullptr, false, false, true},
      {"world space", RenderMode::WorldSpace, nullptr, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas* canvas = MakeCanvas(c.mode);
    canvas->set_worldCamera(c.worldCamera);
    if (c.mode == RenderMode::WorldSpace) {
      // Canvas units are world units in this mode, so the scale of 0.01 brings the 200-unit canvas
      // down to 2 units and the image to 1.
      canvas->rectTransform().set_sizeDelta({200, 200});
      canvas->transform()->set_localScale({0.01f, 0.01f, 0.01f});
    }
    MakeImage("image", canvas, {100, 100}, {0, 0});
    EXPECT_EQ(!SeenBy(*mine).empty(), c.inMine);
    EXPECT_EQ(!SeenBy(*other).empty(), c.inOther);
    EXPECT_EQ(!Overlay().empty(), c.inOverlay);
    EXPECT_EQ(canvas->isScreenOverlay(), c.inOverlay);
    DestroyImmediate(canvas->gameObject());
  }
}

TEST_F(GraphicTest, HeadlessFramesBuildNoGeometry) {
  Canvas* canvas = MakeCanvas();
  auto* graphic = MakeUI("counted", canvas)->gameObject()->AddComponent<CountingGraphic>();
  Step(3);
  // Frames without drawing must not ask a graphic for its mesh, which would be wasted work. The
  // single count after Overlay shows that the graphic was drawable all along and is asked once per
  // build.
  EXPECT_EQ(graphic->populated, 0);
  EXPECT_EQ(RenderSystem::Get().lastFrameStats().renderers, 0);
  // What a drawn frame would ask for.
  Overlay();
  EXPECT_EQ(graphic->populated, 1);
  EXPECT_EQ(list_.vertices().size(), 4u);
}

// --- Scene files ---

TEST_F(GraphicTest, SceneFilesNameTheGraphicsAndTheirFields) {
  // Registers a scene whose content comes from the text below. The Icon lists a CanvasRenderer
  // itself and the Label does not, so both ways of getting one are tested.
  SceneManager::Register("graphics", [] {
    scenefile::SceneFile::ReadSceneText(R"(
objects:
  - name: Canvas
    components:
      - type: Canvas
    children:
      - name: Viewport
        components:
          - type: RectTransform
            sizeDelta: [300, 200]
          - type: RectMask2D
        children:
          - name: Icon
            components:
              - type: CanvasRenderer
              - type: Image
                sprite: apple
                color: [1, 0, 0, 0.5]
                raycastTarget: false
                imageType: Sliced
                preserveAspect: true
                fillCenter: false
                pixelsPerUnitMultiplier: 2
          - name: Label
            components:
              - type: Text
                text: "Level 1"
                font: Fallback
                fontSize: 20
                fontStyle: BoldAndItalic
                lineSpacing: 1.5
                supportRichText: false
                alignment: MiddleCenter
                horizontalOverflow: Overflow
                verticalOverflow: Overflow
                resizeTextForBestFit: true
                resizeTextMinSize: 8
                resizeTextMaxSize: 30
                material: UI-Default
)",
                                        "graphics.yaml");
  });
  auto load = SceneManager::LoadSceneAsync("graphics");
  ASSERT_FALSE(load->failed()) << load->error();
  // The loaded objects are looked up after a frame has been stepped, once the load is known not to
  // have failed.
  Step();

  auto* image = FindObjectOfType<Image>();
  ASSERT_NE(image, nullptr);
  // The dot reads the name kept by the asset handle, so this checks which asset the file names and
  // not the picture behind it.
  EXPECT_EQ(image->sprite().name(), "apple");
  EXPECT_EQ(image->color(), Color(1, 0, 0, 0.5f));
  EXPECT_FALSE(image->raycastTarget());
  EXPECT_EQ(image->imageType(), Image::Type::Sliced);
  EXPECT_TRUE(image->preserveAspect());
  EXPECT_FALSE(image->fillCenter());
  EXPECT_FLOAT_EQ(image->pixelsPerUnitMultiplier(), 2.0f);
  // The Image must use the renderer listed before it in the file and not add a second one.
  EXPECT_EQ(image->GetComponents<CanvasRenderer>().size(), 1u);

  auto* text = FindObjectOfType<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Level 1");
  EXPECT_EQ(text->font().name(), "Fallback");
  // From here to the best-fit sizes, the values differ from the defaults of a new text, so a field
  // that was not read from the file would show.
  EXPECT_EQ(text->fontSize(), 20);
  EXPECT_EQ(text->fontStyle(), FontStyle::BoldAndItalic);
  EXPECT_FLOAT_EQ(text->lineSpacing(), 1.5f);
  EXPECT_FALSE(text->supportRichText());
  EXPECT_EQ(text->alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(text->horizontalOverflow(), HorizontalWrapMode::Overflow);
  EXPECT_EQ(text->verticalOverflow(), VerticalWrapMode::Overflow);
  EXPECT_TRUE(text->resizeTextForBestFit());
  EXPECT_EQ(text->resizeTextMinSize(), 8);
  EXPECT_EQ(text->resizeTextMaxSize(), 30);
  EXPECT_EQ(text->sharedMaterial().name(), "UI-Default");
  EXPECT_NE(text->GetComponent<CanvasRenderer>(), nullptr);  // added on waking

  auto* mask = FindObjectOfType<RectMask2D>();
  ASSERT_NE(mask, nullptr);
  // The 300 x 200 viewport is centred on the canvas, so it starts at (-150, -100).
  ExpectNear(mask->canvasRect(), Rect(-150, -100, 300, 200));
}

}  // namespace
}  // namespace engine
