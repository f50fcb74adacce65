/*
 * Checks the geometry that trail and line renderers add to a draw list, working on vertex data
 * without reading a pixel. Each test builds its renderer through a fixture helper, sets widths,
 * colours or points, runs frames if it is a trail, then calls Drawn() and reads the vertices in
 * pairs: 2i and 2i + 1 are the two edges at point i. Drawn() collects the whole scene, so the
 * vertex counts hold only while a single line or trail exists. Trail objects are moved through
 * MoveTo() alone, which ties each new position to exactly one frame and so to a known age.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "RenderTest.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

// Quarter-second frames: ages land exactly on the trail's time.
constexpr double kDt = 0.25;

class LineTrailTest : public test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    camera_ = MakeCamera({0.0f, 0.0f, -10.0f}, 20.0f);
  }

  // The vertices are returned by value, because the list they come from ends with this call.
  std::vector<Vertex> Drawn() {
    DrawList list;
    render().BuildDrawList(*camera_, screenWidth_, screenHeight_, list);
    return list.vertices();
  }

  static LineRenderer* MakeLine(const std::vector<Vector3>& points) {
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions(points);
    return line;
  }

  // With a time of one second, a point is seen after its own frame and the four that follow, and
  // is dropped in the fifth.
  TrailRenderer* MakeTrail() {
    GameObject* go = GameObject::Create("comet");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->set_time(1.0f);
    return trail;
  }
  // Moves the object to x = `x` and runs a frame.
  void MoveTo(TrailRenderer* trail, float x) {
    // The move comes before the frame because the trail samples the object's position while the
    // frame runs; the other way round, each point would lag one move behind.
    trail->transform()->set_position({x, 0.0f, 0.0f});
    Step(1, kDt);
  }

  Camera* camera_ = nullptr;
};

// The float colour is converted to Color32 first, so the comparison is exact at the precision a
// vertex carries and needs no tolerance.
void ExpectColor(const Color32& actual, const Color& expected) {
  EXPECT_EQ(actual, Color32(expected)) << "expected " << expected.ToString();
}

// --- Trails ---

TEST_F(LineTrailTest, ATrailKeepsThePointsOfTheLastTimeSecondsOldestFirst) {
  TrailRenderer* trail = MakeTrail();
  // {x the object moves to, points after the frame}; frames come every quarter second.
  const std::vector<std::pair<float, int>> frames = {
      {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5},  // a point a second old is kept
      {6, 5}, {7, 5}, {8, 5},                  // older ones go as new ones come
      {8, 4}, {8, 3}, {8, 2}, {8, 1},          // standing still records nothing new
  };
  // The first point is recorded in frame 1 and is 1.0 s old after frame 5, so five points show; in
  // frame 6 it reaches 1.25 s and goes. The object stops at x = 8 in frame 8, and after frame 12
  // only that frame's point is left.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    MoveTo(trail, frames[i].first);
    EXPECT_EQ(trail->positionCount(), frames[i].second) << "after frame " << i + 1;
  }
  EXPECT_EQ(trail->GetPosition(0), Vector3(8.0f, 0.0f, 0.0f));
  // When the last point has gone, a still object starts the trail again where it stands.
  MoveTo(trail, 8);
  EXPECT_EQ(trail->positionCount(), 1);
  EXPECT_TRUE(Drawn().empty()) << "one point is no line";

  MoveTo(trail, 9);
  MoveTo(trail, 10);
  EXPECT_EQ(trail->GetPosition(0), Vector3(8.0f, 0.0f, 0.0f));
  EXPECT_EQ(trail->GetPosition(2), Vector3(10.0f, 0.0f, 0.0f));
  EXPECT_EQ(trail->GetPosition(3), Vector3::zero) << "past the end reads the origin";
}

TEST_F(LineTrailTest, ATrailRecordsAPointOnlyAfterMovingTheMinimumDistance) {
  TrailRenderer* trail = MakeTrail();
  trail->set_time(100.0f);
  trail->set_minVertexDistance(0.25f);
  // The first point is taken at 0.125 without a distance to compare. After that every second step
  // is exactly 0.25 from the last recorded point, which is enough: 0.375, 0.625 and 0.875. The
  // last move, to 1.0, is only 0.125 further.
  for (int i = 1; i <= 8; ++i) MoveTo(trail, 0.125f * static_cast<float>(i));
  EXPECT_EQ(trail->positionCount(), 4);
  EXPECT_EQ(trail->GetPosition(1), Vector3(0.375f, 0.0f, 0.0f));
}

TEST_F(LineTrailTest, ATrailThatStopsEmittingLetsItsPointsAgeAway) {
  TrailRenderer* trail = MakeTrail();
  MoveTo(trail, 1);
  MoveTo(trail, 2);
  trail->set_emitting(false);
  MoveTo(trail, 3);
  MoveTo(trail, 4);
  // The points at x = 1 and 2 are 0.75 s and 0.5 s old here, so both are still within the time.
  EXPECT_EQ(trail->positionCount(), 2);
  EXPECT_EQ(trail->GetPosition(1), Vector3(2.0f, 0.0f, 0.0f));
  // Not emitting, the line does not reach out to the object either.
  for (const Vertex& v : Drawn()) EXPECT_LE(v.x, 2.0f + 1e-5f);
  MoveTo(trail, 5);
  // This frame brings the point at x = 1 to 1.25 s and the one at x = 2 to exactly 1.0 s, so one
  // is left; the next frame drops that too.
  MoveTo(trail, 6);
  EXPECT_EQ(trail->positionCount(), 1);
  MoveTo(trail, 7);
  EXPECT_EQ(trail->positionCount(), 0);

  trail->set_emitting(true);
  MoveTo(trail, 8);
  MoveTo(trail, 9);
  EXPECT_EQ(trail->positionCount(), 2);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(LineTrailTest, ATrailNarrowsAndFadesWithTheAgeOfItsPoints) {
  TrailRenderer* trail = MakeTrail();
  trail->set_startWidth(1.0f);
  trail->set_endWidth(0.0f);
  trail->set_widthMultiplier(2.0f);
  trail->set_startColor(Color::white);
  trail->set_endColor(Color(0.0f, 0.0f, 1.0f, 0.0f));
  for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) MoveTo(trail, x);
  // Newest first, from the object at x = 4 (age 0) back to x = 1 (three quarters of the time).
  const std::vector<Vertex> v = Drawn();
  // Four points give eight vertices. The newest point already lies at the object, so no further
  // pair joins the two.
  ASSERT_EQ(v.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(::testing::Message() << "point " << i);
    const float age = 0.25f * static_cast<float>(i);
    // The width runs from 1 to 0 with age and is doubled by the multiplier; at age 0.75 it is 0.25
    // * 2 = 0.5, half of it to each side.
    const float half = (1.0f - age) * 2.0f * 0.5f;
    for (const Vertex& edge : {v[2 * i], v[2 * i + 1]}) {
      EXPECT_FLOAT_EQ(edge.x, 4.0f - static_cast<float>(i));
      EXPECT_FLOAT_EQ(std::abs(edge.y), half);
      ExpectColor(edge.color, Color::Lerp(Color::white, Color(0.0f, 0.0f, 1.0f, 0.0f), age));
    }
  }
}

// --- Lines ---

TEST_F(LineTrailTest, ALinesWidthAndColourRunFromItsStartToItsEnd) {
  LineRenderer* line = MakeLine({{0, 1, 0}, {2, 1, 0}, {4, 1, 0}});
  line->set_startWidth(1.0f);
  line->set_endWidth(3.0f);
  line->set_widthMultiplier(0.5f);
  line->set_startColor(Color::red);
  line->set_endColor(Color(0.0f, 0.0f, 1.0f, 0.5f));
  const std::vector<Vertex> v = Drawn();
  ASSERT_EQ(v.size(), 6u);
  // The middle point is halfway along, so its width is 2 * 0.5 = 1, or 0.5 to each side, and its
  // alpha lies between 1 and 0.5.
  const float halves[] = {0.25f, 0.5f, 0.75f};
  const Color colours[] = {Color::red, Color(0.5f, 0.0f, 0.5f, 0.75f),
                           Color(0.0f, 0.0f, 1.0f, 0.5f)};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(::testing::Message() << "point " << i);
    EXPECT_FLOAT_EQ(v[2 * i].x, 2.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(v[2 * i].y, 1.0f + halves[i]) << "the left edge first";
    EXPECT_FLOAT_EQ(v[2 * i + 1].y, 1.0f - halves[i]);
    ExpectColor(v[2 * i].color, colours[i]);
    ExpectColor(v[2 * i + 1].color, colours[i]);
  }
}

TEST_F(LineTrailTest, TheTextureRunsAlongTheLineOnceOrOncePerUnit) {
  struct Case {
    const char* what;
    LineTextureMode mode;
    bool loop;
    std::vector<float> u;  // at each pair of edge vertices
  };
  // Points at x = 0, 1 and 4; with loop also (0, 3), round a 3-4-5 triangle of length 12.
  const Case cases[] = {
      {"stretched", LineTextureMode::Stretch, false, {0.0f, 0.25f, 1.0f}},
      {"tiled", LineTextureMode::Tile, false, {0.0f, 1.0f, 4.0f}},
      {"stretched, looped", LineTextureMode::Stretch, true, {0, 1 / 12.0f, 4 / 12.0f, 0.75f, 1}},
      {"tiled, looped", LineTextureMode::Tile, true, {0.0f, 1.0f, 4.0f, 9.0f, 12.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineRenderer* line =
        MakeLine(c.loop ? std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {0, 3, 0}}
                        : std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});
    line->set_textureMode(c.mode);
    line->set_loop(c.loop);
    const std::vector<Vertex> v = Drawn();
    // A loop adds one more pair back at the first point. Its u is the full length, 1 + 3 + 5 + 3 =
    // 12 tiled or 1 stretched, not 0 again, so the texture does not run backwards over the closing
    // side.
    ASSERT_EQ(v.size(), 2 * c.u.size());
    for (std::size_t i = 0; i < c.u.size(); ++i) {
      EXPECT_NEAR(v[2 * i].u, c.u[i], 1e-5f) << "point " << i;
      EXPECT_FLOAT_EQ(v[2 * i].v, 1.0f);
      EXPECT_FLOAT_EQ(v[2 * i + 1].v, 0.0f);
    }
    // The next case's list would otherwise hold this line's vertices as well.
    DestroyImmediate(line->gameObject());
  }
}

TEST_F(LineTrailTest, ALocalLineMovesWithItsObjectAndTooFewPointsDrawNothing) {
  LineRenderer* line = MakeLine({{0, 0, 0}, {1, 0, 0}});
  line->set_useWorldSpace(false);
  line->transform()->set_position({3.0f, 2.0f, 0.0f});
  std::vector<Vertex> v = Drawn();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].x, 3.0f);
  EXPECT_FLOAT_EQ(v[2].x, 4.0f);
  // The edges lie at 2 + half and 2 - half, so their sum is 4 whatever the width.
  EXPECT_FLOAT_EQ(v[0].y + v[1].y, 4.0f) << "centred on the moved points";

  line->set_positionCount(1);
  EXPECT_TRUE(Drawn().empty());
  line->SetPositions({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}});
  EXPECT_TRUE(Drawn().empty()) << "points at one place give no direction";
  line->SetPositions({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  EXPECT_EQ(Drawn().size(), 4u) << "a repeated point is drawn once";
  line->set_positionCount(4);
  EXPECT_EQ(line->GetPosition(3), Vector3::zero) << "new points are at the origin";
  line->SetPosition(9, {5, 5, 5});
  EXPECT_EQ(line->positionCount(), 4) << "a position past the end is ignored";
}

}  // namespace
}  // namespace engine
