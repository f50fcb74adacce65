/*
 * Compares the world-space box each kind of renderer reports with boxes worked out by hand, then
 * with the vertices really drawn. Most tests place one object, configure its renderer and read
 * bounds() straight away, without a frame in between; trails need steps, since they record where
 * the object has been. The last test builds a draw list through a temporary wide camera and
 * requires every vertex to lie inside the reported box. Looped cases destroy their object before
 * the next one starts, which matters most there, because the list covers the whole world.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderTest.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Quaternion.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

class RendererBoundsTest : public test::RenderTest {
 protected:
  // What the renderers draw, as a camera that sees all of them would draw it.
  DrawList Drawn() {
    // The camera exists only for this call, so it neither stays in the world nor adds up over
    // repeated cases.
    Camera* camera = MakeCamera({0.0f, 0.0f, -10.0f}, 50.0f, "Wide");
    DrawList list;
    render().BuildDrawList(*camera, screenWidth_, screenHeight_, list);
    DestroyImmediate(camera->gameObject());
    return list;
  }

  // The angle is in degrees about z. The object has no parent, so the local scale is also its
  // world scale.
  static GameObject* Place(const std::string& name, const Vector3& position, float angle = 0.0f,
                           const Vector3& scale = Vector3::one) {
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(position);
    go->transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, angle));
    go->transform()->set_localScale(scale);
    return go;
  }
};

// Checks both corners on all three axes without stopping at the first mismatch, so one run shows
// every side that is off.
void ExpectBox(const Bounds& b, const Vector3& min, const Vector3& max, float eps = 1e-4f) {
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(b.min()[axis], min[axis], eps) << "min axis " << axis;
    EXPECT_NEAR(b.max()[axis], max[axis], eps) << "max axis " << axis;
  }
}

TEST_F(RendererBoundsTest, ASpritesBoxFollowsItsPivotScaleAndTurn) {
  // The box is the picture's rectangle relative to its pivot, scaled, turned and then moved to (1,
  // 2). For the case scaled about the pivot, x runs from -1 to 0, times 2 is -2 to 0, plus 1 is -1
  // to 1; y runs from -0.25 to 0.75, times 3 is -0.75 to 2.25, plus 2 is 1.25 to 4.25. A pivot
  // outside 0 to 1 simply leaves the object outside its own box.
  struct Case {
    const char* what;
    int width, height;  // pixels, at 100 per unit
    Vector2 pivot;
    float angle;
    Vector3 scale;
    Vector3 min, max;  // around the object at (1, 2, 0)
  };
  // Half the diagonal of a unit square, about 0.707: how far its corners reach along each axis
  // after a turn of 45 degrees.
  const float d = std::sqrt(0.5f);
  // clang-format off
  const Case cases[] = {
      {"centred", 100, 100, {0.5f, 0.5f}, 0.0f, {1, 1, 1}, {0.5f, 1.5f, 0}, {1.5f, 2.5f, 0}},
      {"pivot at a corner", 100, 100, {0.0f, 0.0f}, 0.0f, {1, 1, 1}, {1, 2, 0}, {2, 3, 0}},
      {"pivot off the picture", 100, 100, {1.5f, -1.0f}, 0.0f, {1, 1, 1},
       {-0.5f, 3.0f, 0}, {0.5f, 4.0f, 0}},
      {"scaled about the pivot", 100, 100, {1.0f, 0.25f}, 0.0f, {2, 3, 1},
       {-1.0f, 1.25f, 0}, {1.0f, 4.25f, 0}},
      {"mirrored by a negative scale", 100, 100, {0.0f, 0.0f}, 0.0f, {-1, 1, 1},
       {0, 2, 0}, {1, 3, 0}},
      {"a wide picture turned upright", 200, 100, {0.0f, 0.0f}, 90.0f, {1, 1, 1},
       {0, 2, 0}, {1, 4, 0}},
      {"turned by 45 degrees", 100, 100, {0.5f, 0.5f}, 45.0f, {1, 1, 1},
       {1 - d, 2 - d, 0}, {1 + d, 2 + d, 0}},
  };
  // clang-format on

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = Place("sprite", {1.0f, 2.0f, 0.0f}, c.angle, c.scale);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->set_sprite(Asset<Sprite>(
        "sized", Sprite::Create(Texture2D::Create(c.width, c.height), {}, c.pivot, 100.0f)));
    ExpectBox(r->bounds(), c.min, c.max);
    DestroyImmediate(go);
  }
}

// With the pivot at the lower left corner the unflipped box would be (1, 2) to (2, 3). Flipping x
// swings it to the left of the object, and flipping y as well swings it below.
TEST_F(RendererBoundsTest, FlippingASpriteMirrorsItsBoxAboutThePivot) {
  SpriteRenderer* r = MakeSprite({1.0f, 2.0f, 0.0f});
  r->set_sprite(WhiteSprite(100, "corner pivot", {0.0f, 0.0f}));
  r->set_flipX(true);
  ExpectBox(r->bounds(), {0, 2, 0}, {1, 3, 0});
  r->set_flipY(true);
  ExpectBox(r->bounds(), {0, 1, 0}, {1, 2, 0});
}

// The box has no size but keeps the object's full position, z included, rather than falling back
// to the origin.
TEST_F(RendererBoundsTest, ASpriteRendererWithoutASpriteIsAPointAtItsObject) {
  SpriteRenderer* r = MakeSprite({3.0f, -1.0f, 2.0f});
  r->set_sprite({});
  ExpectBox(r->bounds(), {3, -1, 2}, {3, -1, 2});
}

// Outlines are scaled before they are moved: the circle of radius 0.5 scaled by (2, 3) reaches 1
// and 1.5 from (1, 1), giving (0, -0.5) to (2, 2.5). A polygon without points shrinks to the
// object's position.
TEST_F(RendererBoundsTest, AShapesBoxIsItsOutlineMovedTurnedAndScaledWithItsObject) {
  struct Case {
    const char* what;
    MeshShape shape;
    float radius;
    Vector2 size;
    std::vector<Vector2> points;
    float angle;
    Vector3 scale;
    Vector3 min, max;  // around the object at (1, 1, 0)
  };
  // clang-format off
  const Case cases[] = {
      {"circle", MeshShape::Circle, 0.5f, {}, {}, 0.0f, {1, 1, 1},
       {0.5f, 0.5f, 0}, {1.5f, 1.5f, 0}},
      {"scaled circle", MeshShape::Circle, 0.5f, {}, {}, 0.0f, {2, 3, 1},
       {0, -0.5f, 0}, {2, 2.5f, 0}},
      {"box", MeshShape::Box, 0.0f, {2.0f, 1.0f}, {}, 0.0f, {1, 1, 1},
       {0, 0.5f, 0}, {2, 1.5f, 0}},
      {"turned box", MeshShape::Box, 0.0f, {2.0f, 1.0f}, {}, 90.0f, {1, 1, 1},
       {0.5f, 0, 0}, {1.5f, 2, 0}},
      {"polygon", MeshShape::Polygon, 0.0f, {}, {{0, 0}, {2, 0}, {0, 1}}, 0.0f, {1, 1, 1},
       {1, 1, 0}, {3, 2, 0}},
      {"concave polygon", MeshShape::Polygon, 0.0f, {},
       {{-1, -1}, {1, -1}, {0, 0}, {1, 1}, {-1, 1}}, 0.0f, {0.5f, 0.5f, 1},
       {0.5f, 0.5f, 0}, {1.5f, 1.5f, 0}},
      {"polygon without points", MeshShape::Polygon, 0.0f, {}, {}, 0.0f, {1, 1, 1},
       {1, 1, 0}, {1, 1, 0}},
  };
  // clang-format on

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = Place("shape", {1.0f, 1.0f, 0.0f}, c.angle, c.scale);
    auto* r = go->AddComponent<MeshRenderer>();
    // All four properties are set for every shape, and those a shape does not use are zero or
    // empty, so its box has to come from its own property.
    r->set_shape(c.shape);
    r->set_radius(c.radius);
    r->set_size(c.size);
    r->set_points(c.points);
    ExpectBox(r->bounds(), c.min, c.max);
    DestroyImmediate(go);
  }
}

// The widest width is the larger end, 1, times the multiplier 2, so the margin is 1 on each side:
// x from 0 to 4 becomes -1 to 5. The object's x of 10 plays no part yet, as the points are in
// world space.
TEST_F(RendererBoundsTest, ALinesBoxHoldsItsPointsAndHalfItsWidestWidth) {
  GameObject* go = Place("line", {10.0f, 0.0f, 0.0f});
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositions({{0.0f, 0.0f, 0.0f}, {4.0f, 2.0f, 1.0f}});
  line->set_startWidth(0.5f);
  line->set_endWidth(1.0f);
  line->set_widthMultiplier(2.0f);
  // Widths lie in the xy plane: z keeps the points' own range.
  ExpectBox(line->bounds(), {-1, -1, 0}, {5, 3, 1});
  // Now the same points are relative to the object, so the box shifts by 10 in x.
  line->set_useWorldSpace(false);
  ExpectBox(line->bounds(), {9, -1, 0}, {15, 3, 1});
  // Without points the box falls back to the object's position.
  line->SetPositions({});
  ExpectBox(line->bounds(), {10, 0, 0}, {10, 0, 0});
}

TEST_F(RendererBoundsTest, ATrailsBoxHoldsWhereItHasBeenAndWhereItIsNow) {
  GameObject* go = Place("comet", {0.0f, 0.0f, 0.0f});
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->set_startWidth(0.5f);
  trail->set_endWidth(0.5f);
  // The step after each move lets the trail record that position; moving three times before one
  // step would lose the corners.
  for (const Vector3& p : {Vector3(1, 0, 0), Vector3(1, 3, 0), Vector3(-2, 3, 0)}) {
    go->transform()->set_position(p);
    Step();
  }
  // The positions span x from -2 to 1 and y from 0 to 3, widened by half the width, 0.25.
  ExpectBox(trail->bounds(), {-2.25f, -0.25f, 0}, {1.25f, 3.25f, 0});
  // Not yet recorded, but the line already reaches the object.
  go->transform()->set_position({-4.0f, 3.0f, 0.0f});
  ExpectBox(trail->bounds(), {-4.25f, -0.25f, 0}, {1.25f, 3.25f, 0});
}

TEST_F(RendererBoundsTest, ATextsBoxIsItsBlockPlacedByTheAnchorAndScaledWithItsObject) {
  GameObject* go = Place("label", {2.0f, 1.0f, 0.0f});
  auto* text = go->AddComponent<TextMesh>();
  // Stops here because every measurement below depends on a loaded font.
  ASSERT_TRUE(text->font()) << "the build's fonts are missing";
  text->set_text("Hello\nWorld, again");
  text->set_anchor(TextAnchor::UpperLeft);
  const Bounds upperLeft = text->bounds();
  // The anchor names the point of the block that sits on the object, so an upper left anchor puts
  // the left edge at x 2 and the top at y 1.
  EXPECT_NEAR(upperLeft.min().x, 2.0f, 1e-4f);
  EXPECT_NEAR(upperLeft.max().y, 1.0f, 1e-4f);
  EXPECT_GT(upperLeft.size().x, upperLeft.size().y);

  text->set_anchor(TextAnchor::MiddleCenter);
  const Bounds centred = text->bounds();
  EXPECT_NEAR(centred.center.x, 2.0f, 1e-4f);
  EXPECT_NEAR(centred.center.y, 1.0f, 1e-4f);
  // Changing the anchor moves the block but must not resize it.
  EXPECT_NEAR(centred.size().x, upperLeft.size().x, 1e-4f);

  text->set_anchor(TextAnchor::LowerRight);
  const Bounds lowerRight = text->bounds();
  EXPECT_NEAR(lowerRight.max().x, 2.0f, 1e-4f);
  EXPECT_NEAR(lowerRight.min().y, 1.0f, 1e-4f);

  // Two lines of the same font are taller than one; a larger character size scales the block.
  text->set_text("Hello");
  const float oneLine = text->bounds().size().y;
  EXPECT_LT(oneLine, lowerRight.size().y);
  text->set_characterSize(2.0f);
  EXPECT_NEAR(text->bounds().size().y, 2.0f * oneLine, 1e-4f);
  // Object scale and character size multiply: 3 times 2 gives 6 times the first height.
  go->transform()->set_localScale({3.0f, 3.0f, 1.0f});
  EXPECT_NEAR(text->bounds().size().y, 6.0f * oneLine, 1e-3f);
}

TEST_F(RendererBoundsTest, AParticleSystemsBoxHoldsItsParticlesAndFollowsItsSimulationSpace) {
  GameObject* go = Place("sparks", {1.0f, 1.0f, 0.0f});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->Stop();
  // Without particles the box is a point at the object.
  EXPECT_EQ(ps->bounds().center, Vector3(1.0f, 1.0f, 0.0f));
  EXPECT_EQ(ps->bounds().extents, Vector3::zero);

  // No spread and no speed put all three particles exactly on the object, so only their size
  // decides the box.
  ps->set_shapeRadius(0.0f);
  ps->set_startSpeed(0.0f);
  ps->set_startSize(2.0f);
  ps->Emit(3);
  // A quad of side 2 turned any way reaches half its diagonal out.
  const float reach = std::sqrt(2.0f);
  ExpectBox(ps->bounds(), {1 - reach, 1 - reach, 0}, {1 + reach, 1 + reach, 0});

  // Local particles go with their object; world particles stay where they were emitted.
  go->transform()->set_position({5.0f, 1.0f, 0.0f});
  EXPECT_NEAR(ps->bounds().center.x, 5.0f, 1e-4f);
  // Removes the local particles before the space changes, so the next check sees only ones emitted
  // in world space.
  ps->Clear();
  go->transform()->set_position({1.0f, 1.0f, 0.0f});
  ps->set_simulationSpace(ParticleSystemSimulationSpace::World);
  ps->Emit(3);
  go->transform()->set_position({5.0f, 1.0f, 0.0f});
  EXPECT_NEAR(ps->bounds().center.x, 1.0f, 1e-4f);

  // A size curve above one makes the particles, and so the box, larger.
  ps->set_sizeOverLifetime(true);
  // No step has run since the particles were emitted, so the curve still gives them 1. The
  // expected factor of 3 shows that the box uses the curve's peak, not the current size.
  ps->set_sizeCurve(AnimationCurve{{0.0f, 1.0f}, {1.0f, 3.0f}});
  EXPECT_NEAR(ps->bounds().extents.x, 3.0f * reach, 1e-4f);
}

// Culling trusts bounds(): whatever a renderer draws must lie inside it, however it is set up.
TEST_F(RendererBoundsTest, EveryVertexARendererDrawsLiesInsideItsBounds) {
  struct Case {
    const char* what;
    std::function<Renderer*()> make;
  };
  // Most makers need only static helpers; the two that capture the fixture do so to step frames.
  const Case cases[] = {
      {"flipped, scaled and turned sprite",
       [] {
         GameObject* go = Place("sprite", {1, 2, 0}, 30.0f, {2, -1, 1});
         auto* r = go->AddComponent<SpriteRenderer>();
         r->set_sprite(WhiteSprite(100, "off-centre", {0.2f, 0.9f}));
         r->set_flipX(true);
         r->set_flipY(true);
         return r;
       }},
      {"turned and scaled circle",
       [] {
         GameObject* go = Place("circle", {-3, 1, 0}, 45.0f, {2, 0.5f, 1});
         auto* r = go->AddComponent<MeshRenderer>();
         // With so few segments the drawn outline is a coarse polygon, and it still has to stay
         // inside the box.
         r->set_segments(7);
         return r;
       }},
      {"concave polygon",
       [] {
         GameObject* go = Place("polygon", {0, 0, 0}, 10.0f);
         auto* r = go->AddComponent<MeshRenderer>();
         r->set_shape(MeshShape::Polygon);
         r->set_points({{-1, -1}, {1, -1}, {0, 0}, {1, 1}, {-1, 1}});
         return r;
       }},
      {"wide zigzag line with sharp corners",
       [] {
         auto* line = Place("zigzag", {0, 0, 0})->AddComponent<LineRenderer>();
         // Steep corners on a wide line test whether the joins stay within the margin.
         line->SetPositions({{-4, 0, 0}, {-3, 3, 0}, {-2, 0, 0}, {-1, 3, 0}});
         line->set_startWidth(1.0f);
         line->set_endWidth(1.5f);
         return line;
       }},
      {"closed local line",
       [] {
         auto* line = Place("square", {2, 2, 0}, 20.0f)->AddComponent<LineRenderer>();
         line->set_useWorldSpace(false);
         // Closing the loop adds a segment from the last point back to the first.
         line->set_loop(true);
         line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
         line->set_startWidth(0.3f);
         line->set_endWidth(0.3f);
         return line;
       }},
      {"trail turning back on itself",
       [this] {
         GameObject* go = Place("comet", {0, 0, 0});
         auto* trail = go->AddComponent<TrailRenderer>();
         trail->set_startWidth(0.8f);
         trail->set_endWidth(0.2f);
         for (const Vector3& p : {Vector3(2, 0, 0), Vector3(2, 0.5f, 0), Vector3(0, 0.6f, 0)}) {
           go->transform()->set_position(p);
           Step();
         }
         return trail;
       }},
      {"bold italic text on two lines",
       [] {
         auto* text = Place("label", {-1, 0, 0}, 15.0f)->AddComponent<TextMesh>();
         // Slanted letters and ones such as j and f can stick out past their normal advance, which
         // a box built from advances alone would miss.
         text->set_text("<b><i>jig WAVY</i></b>\n<i>fjord</i>");
         text->set_anchor(TextAnchor::MiddleCenter);
         text->set_alignment(TextAlignment::Center);
         text->set_characterSize(3.0f);
         return text;
       }},
      {"turned particles that grow",
       [this] {
         auto* ps = Place("sparks", {0, -2, 0})->AddComponent<ParticleSystem>();
         ps->set_startRotation(30.0f);
         ps->set_startSpeed(1.0f);
         ps->set_sizeOverLifetime(true);
         ps->set_sizeCurve(AnimationCurve{{0.0f, 0.5f}, {1.0f, 2.0f}});
         ps->Emit(20);
         // Gives the particles time to move away and to age along the size curve before they are
         // drawn.
         Step(10, 0.1);
         return ps;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Renderer* r = c.make();
    const DrawList list = Drawn();
    // An empty list would let the loop below pass without checking a single vertex.
    ASSERT_FALSE(list.vertices().empty());
    Bounds b = r->bounds();
    // Slack for rounding, since the drawn vertices and the box may be computed along different
    // paths.
    b.Expand(1e-3f);
    for (const Vertex& v : list.vertices())
      EXPECT_TRUE(b.Contains({v.x, v.y, v.z})) << Vector3(v.x, v.y, v.z).ToString() << " outside "
                                               << b.min().ToString() << " - " << b.max().ToString();
    // Clears the world for the next case, whose draw list would otherwise hold this renderer's
    // vertices too.
    DestroyImmediate(r->gameObject());
  }
}

}  // namespace
}  // namespace engine
