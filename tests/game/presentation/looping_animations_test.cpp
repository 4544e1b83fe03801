// The curve-driven decorations: SimpleScale's one-shot pop, objGrow's pulse
// and objTranslate's bounce; and that scenes can name every decoration.
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/common/curve.h"
#include "game/presentation/obj_grow.h"
#include "game/presentation/obj_translate.h"
#include "game/presentation/simple_scale.h"

namespace {

using engine::Vector3;

// In microseconds, the unit step_frame_us takes.
constexpr int64_t kFifthOfASecond = 200'000;

// Compares within a few units of rounding, since the expected scales come from float arithmetic on
// the curves.
void ExpectScale(const engine::GameObject& o, const Vector3& s) {
  EXPECT_FLOAT_EQ(o.transform.local_scale().x, s.x) << o.name;
  EXPECT_FLOAT_EQ(o.transform.local_scale().y, s.y) << o.name;
  EXPECT_FLOAT_EQ(o.transform.local_scale().z, s.z) << o.name;
}

TEST(SimpleScale, FollowsBothCurvesUntilTimeOneThenStopsWithoutRewinding) {
  engine::World world;
  engine::GameObject& holder = world.create_object("Holder");
  // The component sits on one object and its element on another, so the test can tell which of the
  // two is scaled.
  engine::GameObject& badge = world.create_object("Badge");
  auto& element = badge.add_component<engine::RectTransform>();
  auto& pop = holder.add_component<SimpleScale>();
  // X runs as 2t and Y as 1 + 2t, so swapped curves would show at every time.
  pop.curveX = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
  pop.curveY = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f);
  pop.rectTransform = &element;

  world.step_frame_us(kFifthOfASecond);  // not started: nothing moves
  ExpectScale(badge, {1.0f, 1.0f, 1.0f});
  EXPECT_FLOAT_EQ(pop.tmpTime, 0.0f);

  pop.startAnimation = true;
  // 0.2 s at speed 2 gives 0.4, hence X 0.8 and Y 1.8. Z has no curve and is set to 1.
  world.step_frame_us(kFifthOfASecond);  // speed 2: tmpTime 0.4
  ExpectScale(badge, {0.8f, 1.8f, 1.0f});
  ExpectScale(holder, {1.0f, 1.0f, 1.0f});
  world.step_frame_us(kFifthOfASecond);
  EXPECT_TRUE(pop.startAnimation);
  world.step_frame_us(kFifthOfASecond);  // 1.2 is cut to exactly 1
  EXPECT_EQ(pop.tmpTime, 1.0f);
  EXPECT_FALSE(pop.startAnimation);
  ExpectScale(badge, {2.0f, 3.0f, 1.0f});

  // A scale the curves would not give at time 1, so any further write by the component would show.
  badge.transform.set_local_scale({0.5f, 0.5f, 0.5f});
  world.step_frame_us(kFifthOfASecond);  // stopped: the scale is left alone
  ExpectScale(badge, {0.5f, 0.5f, 0.5f});

  // tmpTime is still 1, so the next step passes the end again and is cut back to 1. Code that
  // wants the whole pop again has to reset tmpTime as well.
  pop.startAnimation = true;  // a rerun without rewinding lands on the end at once
  world.step_frame_us(kFifthOfASecond);
  ExpectScale(badge, {2.0f, 3.0f, 1.0f});
  EXPECT_FALSE(pop.startAnimation);
}

TEST(SimpleScale, WithoutAnElementScalesItsOwnObject) {
  engine::World world;
  engine::GameObject& badge = world.create_object("Badge");
  auto& pop = badge.add_component<SimpleScale>();
  pop.curveX = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
  pop.curveY = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 4.0f);
  // 0.2 s at speed 10 gives 2, cut to 1, so a single frame reaches the end of both curves.
  pop.speed = 10;
  pop.startAnimation = true;
  world.step_frame_us(kFifthOfASecond);
  ExpectScale(badge, {2.0f, 4.0f, 1.0f});
  EXPECT_FALSE(pop.startAnimation);
}

TEST(objGrow, ScalesTheStartScaleByTheCurveAtTimeModuloOne) {
  engine::World world;
  engine::GameObject& prop = world.create_object("Prop");
  prop.transform.set_local_scale({2.0f, 4.0f, 7.0f});
  auto& grow = prop.add_component<objGrow>();
  grow.curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);  // past its end it would hold 1
  // Starting one whole period in makes the modulo matter: read at 1.25 without it, the curve would
  // hold 1 and leave X and Y at 2 and 4.
  grow.t = 1.0f;
  grow.speed = 0.25f;

  world.step_frame_us(1'000'000);  // t = 1.25: the curve is read at 0.25
  EXPECT_FLOAT_EQ(grow.t, 1.25f);
  EXPECT_EQ(grow.startScale, Vector3(2.0f, 4.0f, 7.0f));
  // X is 2 * 0.25 and Y is 4 * 0.25. Z becomes 1 and not a share of its starting 7.
  ExpectScale(prop, {0.5f, 1.0f, 1.0f});

  // Two seconds at 0.25 add 0.5, and the curve is read at 0.75. The factor applies to startScale,
  // giving 2 * 0.75 = 1.5; applied to the current scale it would shrink a little more each frame.
  world.step_frame_us(2'000'000);  // t = 1.75
  ExpectScale(prop, {1.5f, 3.0f, 1.0f});
}

TEST(objTranslate, MovesOnlyTheFlaggedAxesAndLeavesTheOthersWhereTheyAre) {
  struct Case {
    bool x, y, z;
    Vector3 expected;  // start (2, 4, 6), moved to (7, 8, 9) before the frame, curve 0.5 at t 0.25
  };
  // A flagged axis becomes its start coordinate times the curve value, so Y is 4 * 0.5 = 2,
  // whatever it was moved to since. An unflagged axis keeps the moved value.
  const Case cases[] = {
      {false, true, false, {7.0f, 2.0f, 9.0f}},
      {true, false, true, {1.0f, 8.0f, 3.0f}},
      {false, false, false, {7.0f, 8.0f, 9.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "AxisX " << c.x << " AxisY " << c.y << " AxisZ " << c.z);
    engine::World world;
    engine::GameObject& prop = world.create_object("Prop");
    prop.transform.set_local_position({2.0f, 4.0f, 6.0f});
    auto& move = prop.add_component<objTranslate>();
    move.curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
    move.AxisX = c.x;
    move.AxisY = c.y;
    move.AxisZ = c.z;
    move.t = 2.0f;  // a whole number of periods already run
    // A step of zero length runs the start without advancing t, which stays at 2.
    world.step_frame_us(0);  // starts: the start position is taken
    EXPECT_EQ(move.startPosition, Vector3(2.0f, 4.0f, 6.0f));

    prop.transform.set_local_position({7.0f, 8.0f, 9.0f});  // other code moves the object
    // Half a second adds 0.25 to t, so the curve is read at 0.25 after the whole periods are
    // dropped.
    world.step_frame_us(500'000);  // t = 2.25
    const Vector3 p = prop.transform.local_position();
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
    EXPECT_FLOAT_EQ(p.z, c.expected.z);
  }
}

TEST(Decorations, EveryTypeLoadsByNameFromScenes) {
  // Scenes refer to components by these strings. Some of these types have no header included here,
  // so their registration must come from the code linked into the test.
  for (const char* name : {"SimpleScale", "objGrow", "objTranslate", "objStamp", "gizmosCube", "gizmosName"})
    EXPECT_NE(engine::find_component_type(name), nullptr) << name;
}

}  // namespace
