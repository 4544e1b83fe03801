// Scene objects in a World: instantiation, destruction at the end of the frame,
// finding by name and tag, component look-ups in the tree, and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/probe.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using engine::World;
using testing_support::TestProbe;

// A component with plain fields and references, to check what a copy holds.
class ObLinks : public engine::Component {
  VEXO_COMPONENT(ObLinks)
 public:
  int number = 0;
  std::string text;
  Ref<GameObject> inner;        // an object of the copied tree
  Ref<TestProbe> inner_probe;   // a component of the copied tree
  Ref<GameObject> outer;        // an object outside it
  std::vector<Ref<GameObject>> many;

  // Hands each member over by reference under a text name, so that one function can serve visitors
  // that read and visitors that write.
  template <class V>
  void fields(V& v) {
    v("number", number);
    v("text", text);
    v("inner", inner);
    v("inner_probe", inner_probe);
    v("outer", outer);
    v("many", many);
  }
};

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  // Measures the distance between the two points, not the gap on each axis. A NaN makes the
  // comparison false and so counts as a failure.
  if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

/// Same rotation (q and -q are the same).
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float eps = 1e-4f) {
  // Where the three axes end up fixes a rotation completely. Comparing the four components would
  // refuse q against -q, although both turn vectors alike.
  for (Vector3 axis : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)})
    if (glm::length(a * axis - b * axis) > eps)
      return ::testing::AssertionFailure() << "axis (" << axis.x << ", " << axis.y << ", " << axis.z
                                           << ") goes to different places";
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- instantiate

TEST(Instantiation, CopiesTheTreeWithFieldValuesAndRewiresInnerReferences) {
  World world;
  GameObject& outside = world.create_object("Outside");
  GameObject& src = world.create_object("Car");
  src.tag = "Player";
  src.set_layer(8);
  src.transform.set_local_position({1, 2, 3});
  GameObject& wheel = world.create_object("Wheel", &src);
  wheel.transform.set_local_position({0, -1, 0});
  GameObject& spare = world.create_object("Spare", &src);
  // With an inactive child and a disabled component in the source, a copy that skipped them or
  // switched them on would be noticed.
  spare.set_active(false);
  auto& wheel_probe = wheel.add_component<TestProbe>();
  wheel_probe.value = 7;
  wheel_probe.set_enabled(false);
  auto& links = src.add_component<ObLinks>();
  links.number = 42;
  links.text = "fast";
  // Two references point into the tree and one outside it; many holds one of each kind, so its
  // entries have to be rewired one by one.
  links.inner = &wheel;
  links.inner_probe = &wheel_probe;
  links.outer = &outside;
  links.many = {Ref<GameObject>(&spare), Ref<GameObject>(&outside)};

  GameObject& copy = world.instantiate(src);
  ASSERT_NE(&copy, &src);
  EXPECT_EQ(copy.name, "Car(Clone)");
  EXPECT_EQ(copy.tag, "Player");
  EXPECT_EQ(copy.layer(), 8);
  EXPECT_TRUE(Near(copy.transform.position(), {1, 2, 3}));
  ASSERT_EQ(copy.children().size(), 2u);
  GameObject& wheel_copy = *copy.children()[0];
  GameObject& spare_copy = *copy.children()[1];
  EXPECT_EQ(wheel_copy.name, "Wheel") << "only the root gets the suffix";
  EXPECT_EQ(spare_copy.name, "Spare");
  EXPECT_NE(&wheel_copy, &wheel);
  EXPECT_EQ(wheel_copy.parent(), &copy);
  // The local offset is kept: (1, 2, 3) plus (0, -1, 0).
  EXPECT_TRUE(Near(wheel_copy.transform.position(), {1, 1, 3}));
  EXPECT_FALSE(spare_copy.active_self()) << "an inactive child stays inactive";
  ASSERT_NE(wheel_copy.get_component<TestProbe>(), nullptr);
  EXPECT_EQ(wheel_copy.get_component<TestProbe>()->value, 7);
  EXPECT_FALSE(wheel_copy.get_component<TestProbe>()->enabled());

  auto* lc = copy.get_component<ObLinks>();
  ASSERT_NE(lc, nullptr);
  EXPECT_NE(lc, &links);
  EXPECT_EQ(lc->number, 42);
  EXPECT_EQ(lc->text, "fast");
  // A copy that merely duplicated the pointer would still refer to the source's wheel.
  EXPECT_EQ(lc->inner.get(), &wheel_copy);
  EXPECT_EQ(lc->inner_probe.get(), wheel_copy.get_component<TestProbe>());
  EXPECT_EQ(lc->outer.get(), &outside) << "references out of the tree stay";
  ASSERT_EQ(lc->many.size(), 2u);
  EXPECT_EQ(lc->many[0].get(), &spare_copy);
  EXPECT_EQ(lc->many[1].get(), &outside);

  // The original is untouched.
  EXPECT_EQ(src.name, "Car");
  EXPECT_EQ(links.inner.get(), &wheel);
  EXPECT_EQ(links.inner_probe.get(), &wheel_probe);
}

TEST(Instantiation, PlacedCopyHasItsPoseBeforeCreation) {
  World world;
  GameObject& src = world.create_object("Src");
  // Differs from the pose asked for below, so a copy that was created first and moved afterwards
  // would record (5, 5, 5) in position_at_create.
  src.transform.set_position({5, 5, 5});
  const int src_creates = src.add_component<TestProbe>().creates;  // copies carry this count on
  GameObject& parent = world.create_object("Parent");
  // The pose passed to instantiate() is in world space. Taken as local under this parent, (1, 2,
  // 3) would be doubled to (2, 4, 6), turned to (6, 4, -2) and end at (16, 4, -2).
  parent.transform.set_position({10, 0, 0});
  parent.transform.set_euler_angles({0, 90, 0});
  parent.transform.set_local_scale({2, 2, 2});
  const Quaternion rot = Transform::quaternion_from_euler({0, 45, 0});

  for (GameObject* p : {static_cast<GameObject*>(nullptr), &parent}) {
    SCOPED_TRACE(p ? "under a rotated, scaled parent" : "at the root");
    GameObject& copy = world.instantiate(src, Vector3(1, 2, 3), rot, p);
    EXPECT_EQ(copy.parent(), p);
    EXPECT_TRUE(Near(copy.transform.position(), {1, 2, 3}));
    EXPECT_TRUE(SameRotation(copy.transform.rotation(), rot));
    auto* probe = copy.get_component<TestProbe>();
    // The copy starts from the source's count and adds its own creation, so a second creation
    // would show as one more.
    EXPECT_EQ(probe->creates, src_creates + 1);
    EXPECT_TRUE(Near(probe->position_at_create, {1, 2, 3}));
  }
}

// ---------------------------------------------------------------- destroy

// Destroys `target` during its own update.
class ObDestroyer : public engine::Component {
  VEXO_COMPONENT(ObDestroyer)
 public:
  GameObject* target = nullptr;
  // Starts as true, so the test fails if on_update() never reaches the look-up.
  bool target_found_after = true;
  void on_update() override {
    if (!target) return;
    // Copied before the destroy call, so that the look-up does not depend on the target.
    std::string name = target->name;
    world().destroy(*target);
    target_found_after = world().find(name) != nullptr;
    // Cleared so that later frames do not destroy it again or touch a deleted object.
    target = nullptr;
  }
};

TEST(Destruction, TakesEffectAtTheEndOfTheFrameWithItsChildren) {
  World world;
  // Taken after the World exists, so any objects it makes for itself are part of the baseline; the
  // last check needs the killer gone too for the numbers to match.
  const uint32_t live_before = engine::Object::live_count();
  GameObject& killer = world.create_object("Killer");
  auto& d = killer.add_component<ObDestroyer>();  // updates before the victim
  GameObject& victim = world.create_object("Victim");
  auto& victim_probe = victim.add_component<TestProbe>("victim", true);
  GameObject& child = world.create_object("Child", &victim);
  child.add_component<TestProbe>("child");
  Ref<GameObject> victim_ref(&victim), child_ref(&child);
  Ref<TestProbe> probe_ref(&victim_probe);
  // Lets the components start, so the next frame's list holds no start events.
  world.step_frame(0.02);
  EXPECT_EQ(victim_probe.updates, 1);

  d.target = &victim;
  testing_support::probe_events().clear();
  world.step_frame(0.02);
  EXPECT_FALSE(d.target_found_after) << "never found once destroyed";
  // The fixed step runs before the updates, so victim gets it while still alive; its update and
  // late update come after the kill and are left out. The child's probe has no trace and so is
  // absent.
  EXPECT_EQ(testing_support::probe_events(), std::vector<std::string>{"victim:fixed"})
      << "no frame calls after the destroy call";
  EXPECT_FALSE(victim_ref) << "deleted after the frame";
  EXPECT_FALSE(child_ref) << "children go with their parent";
  EXPECT_FALSE(probe_ref);
  EXPECT_EQ(world.find("Child"), nullptr);
  EXPECT_EQ(world.objects().size(), 1u);

  world.destroy(killer);
  world.step_frame(0.02);
  EXPECT_EQ(engine::Object::live_count(), live_before) << "nothing leaks";
}

TEST(Destruction, ObjectStaysInMemoryUntilTheFrameEnds) {
  World world;
  GameObject& o = world.create_object("O");
  GameObject& child = world.create_object("Child", &o);
  Ref<GameObject> ref(&o), child_ref(&child);
  world.destroy(o);
  // The mark reaches the child at once and hides both from find(), while the handle still gives
  // the object back until a frame has run.
  EXPECT_TRUE(o.is_destroyed());
  EXPECT_TRUE(child.is_destroyed());
  EXPECT_EQ(ref.get(), &o);
  EXPECT_EQ(world.find("O"), nullptr);
  EXPECT_EQ(world.find("Child"), nullptr);
  world.destroy(o);  // twice is harmless
  world.step_frame(0.02);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(child_ref);
  EXPECT_TRUE(world.objects().empty());
}

TEST(Destruction, OneComponentGoesAndItsObjectStays) {
  World world;
  GameObject& o = world.create_object("O");
  auto& probe = o.add_component<TestProbe>();
  Ref<TestProbe> ref(&probe);
  world.step_frame(0.02);
  world.destroy(probe);
  // The look-ups pass over the component at once, but it is deleted in the frame that follows.
  EXPECT_EQ(o.get_component<TestProbe>(), nullptr) << "not found right away";
  EXPECT_EQ(world.find_component<TestProbe>(), nullptr);
  world.step_frame(0.02);
  EXPECT_FALSE(ref);
  EXPECT_EQ(world.find("O"), &o);
  EXPECT_TRUE(o.components().empty());
}

// ---------------------------------------------------------------- find

TEST(FindObjects, ByNameAndTagSeesOnlyActiveObjectsInCreationOrder) {
  World world;
  // hidden is off by its own flag, under_off by its parent's. Both were created before first, so a
  // search that ignored activity would return one of them instead.
  GameObject& hidden = world.create_object("Cone");
  hidden.tag = "Cone";
  hidden.set_active(false);
  GameObject& off_parent = world.create_object("OffParent");
  off_parent.set_active(false);
  GameObject& under_off = world.create_object("Cone", &off_parent);
  under_off.tag = "Cone";
  GameObject& first = world.create_object("Cone");
  first.tag = "Cone";
  GameObject& other = world.create_object("Barrel");
  other.tag = "Cone";
  GameObject& second = world.create_object("Cone");
  second.tag = "Cone";
  world.create_object("Untagged");

  EXPECT_EQ(world.find("Cone"), &first);
  EXPECT_EQ(world.find_with_tag("Cone"), &first);
  EXPECT_EQ(world.find_all_with_tag("Cone"), (std::vector<GameObject*>{&first, &other, &second}));
  EXPECT_EQ(world.find("Nothing"), nullptr);
  EXPECT_TRUE(world.find_all_with_tag("Nothing").empty());

  // No frame runs after this, so the searches must skip an object that is still in memory.
  world.destroy(first);
  EXPECT_EQ(world.find("Cone"), &second);
  EXPECT_EQ(world.find_all_with_tag("Cone"), (std::vector<GameObject*>{&other, &second}));
  // Activity changes but creation order does not, so under_off moves to the front. hidden stays
  // out, its own flag being still off.
  off_parent.set_active(true);
  EXPECT_EQ(world.find("Cone"), &under_off);
  EXPECT_EQ(world.find_all_with_tag("Cone"), (std::vector<GameObject*>{&under_off, &other, &second}));
}

TEST(FindObjects, ComponentsOnTheObjectBelowAndAbove) {
  World world;
  GameObject& root = world.create_object("Root");
  GameObject& mid = world.create_object("Mid", &root);
  GameObject& off = world.create_object("Off", &mid);
  GameObject& leaf = world.create_object("Leaf", &off);
  // Puts Leaf in an inactive branch although its own flag is on.
  off.set_active(false);
  auto& root_links = root.add_component<ObLinks>();
  // Added before mid_probe, so finding mid_probe below shows that position in the tree decides,
  // not the order of adding.
  auto& leaf_probe = leaf.add_component<TestProbe>();
  auto& mid_probe = mid.add_component<TestProbe>();

  EXPECT_EQ(root.get_component<ObLinks>(), &root_links);
  EXPECT_EQ(root.get_component<TestProbe>(), nullptr);
  EXPECT_EQ(root.get_component_in_children<TestProbe>(), &mid_probe) << "depth first, nearest first";
  world.destroy(mid_probe);
  EXPECT_EQ(root.get_component_in_children<TestProbe>(), nullptr) << "the only other one is inactive";
  EXPECT_EQ(root.get_component_in_children<TestProbe>(true), &leaf_probe);
  std::vector<TestProbe*> all;
  root.get_components_in_children(all, true);
  EXPECT_EQ(all, (std::vector<TestProbe*>{&leaf_probe}));
  all.clear();
  root.get_components_in_children(all);
  EXPECT_TRUE(all.empty());

  // The upward search goes through the inactive Off, and so does the path look-up below. The path
  // starts at a child of the object and does not contain the object's own name.
  EXPECT_EQ(leaf.get_component_in_parent<ObLinks>(), &root_links);
  EXPECT_EQ(leaf.get_component_in_parent<TestProbe>(), &leaf_probe) << "the object itself counts";
  EXPECT_EQ(root.find_child("Mid/Off/Leaf"), &leaf);
  EXPECT_EQ(root.find_child("Mid/Nope"), nullptr);
  EXPECT_EQ(&leaf.root(), &root);
}

// ---------------------------------------------------------------- transform

TEST(Transforms, WorldAndLocalPositionUnderARotatedScaledParent) {
  World world;
  GameObject& parent = world.create_object("Parent");
  parent.transform.set_position({1, 2, 3});
  parent.transform.set_euler_angles({0, 90, 0});
  parent.transform.set_local_scale({2, 2, 2});
  GameObject& child = world.create_object("Child", &parent);
  child.transform.set_local_position({1, 0, 0});
  // Yaw 90 turns +x to -z; the parent's scale doubles the offset.
  EXPECT_TRUE(Near(child.transform.position(), {1, 2, 1}));
  // Doubled to (0, 0, 2), turned to (2, 0, 0), then moved by (1, 2, 3).
  child.transform.set_local_position({0, 0, 1});
  EXPECT_TRUE(Near(child.transform.position(), {3, 2, 3}));
  // The way back: the offset (0, 2, 0) is unaffected by the yaw, and the scale halves it to (0, 1,
  // 0).
  child.transform.set_position({1, 4, 3});
  EXPECT_TRUE(Near(child.transform.local_position(), {0, 1, 0}));
  EXPECT_TRUE(Near(child.transform.lossy_scale(), {2, 2, 2}));
  child.transform.set_local_euler_angles({0, 90, 0});
  EXPECT_TRUE(Near(child.transform.forward(), {0, 0, -1})) << "two quarter yaws";
  // No rotation in the world under a parent at yaw 90 needs a local yaw of -90, which is reported
  // as 270.
  child.transform.set_rotation(Quaternion(1, 0, 0, 0));
  EXPECT_TRUE(Near(child.transform.local_euler_angles(), {0, 270, 0}));
  const glm::vec4 m = child.transform.local_to_world() * glm::vec4(0.5f, 0, 0, 1);
  EXPECT_TRUE(Near(Vector3(m), child.transform.transform_point({0.5f, 0, 0})));
}

TEST(Transforms, EulerAnglesFollowYawPitchRollConvention) {
  struct Case {
    Vector3 euler, forward, up;
  };
  // The turns apply in the order roll, pitch, yaw. For {90, 90, 0} pitch takes forward to -y,
  // where yaw leaves it, and up to +z, which yaw takes to +x. Yaw first would leave forward at +x.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // yaw turns forward towards +x
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // pitch +90 looks down
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll about forward
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},  // pitch first, then yaw
      {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},   // roll first, then yaw
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
    const Quaternion q = Transform::quaternion_from_euler(c.euler);
    EXPECT_TRUE(Near(q * Vector3(0, 0, 1), c.forward));
    EXPECT_TRUE(Near(q * Vector3(0, 1, 0), c.up));
  }
}

float angle_gap(float a, float b) {
  // Shortest way round the circle: 359 and 1 differ by 358, which gives 2; -10 and 350 differ by
  // 360, which gives 0.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::fmin(d, 360.0f - d);
}

TEST(Transforms, EulerAnglesRoundTripThroughAQuaternion) {
  // Pitch stays inside -90 to 90, where a rotation has one set of angles apart from whole turns.
  // 89.5 and 89.9 come near the limit, where yaw and roll turn about almost the same axis and
  // precision suffers.
  const Vector3 angles[] = {{0, 0, 0},      {10, 20, 30},    {-10, 200, 45}, {45, -90, 0},  {-89, 10, 20},
                            {89.5f, 10, 20}, {89.9f, 10, 20}, {0, 0, 359.5f}, {30, 359.9f, 0}, {-45, 720, -30}};
  for (const Vector3& e : angles) {
    SCOPED_TRACE(::testing::Message() << "euler " << e.x << " " << e.y << " " << e.z);
    const Quaternion q = Transform::quaternion_from_euler(e);
    const Vector3 back = Transform::euler_from_quaternion(q);
    for (int i = 0; i < 3; ++i) {
      // Results lie from 0 up to but not including 360, so -10 has to come back as 350.
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
      EXPECT_LT(angle_gap(back[i], e[i]), 1e-2f) << "axis " << i;
    }
    EXPECT_TRUE(SameRotation(Transform::quaternion_from_euler(back), q));
  }
  // Past straight up or down the angles differ, but the rotation is the same.
  for (const Vector3& e : {Vector3(90, 30, 0), Vector3(-90, 0, 40), Vector3(120, 10, 20), Vector3(200, 0, 0)}) {
    // Pitch 120, yaw 10, roll 20 is the same turn as 60, 190, 200, so the angles themselves cannot
    // be compared.
    SCOPED_TRACE(::testing::Message() << "euler " << e.x << " " << e.y << " " << e.z);
    const Quaternion q = Transform::quaternion_from_euler(e);
    EXPECT_TRUE(SameRotation(Transform::quaternion_from_euler(Transform::euler_from_quaternion(q)), q));
  }
}

TEST(Transforms, InverseTransformUndoesTransform) {
  World world;
  GameObject& a = world.create_object("A");
  a.transform.set_position({3, -1, 2});
  a.transform.set_euler_angles({20, 130, -10});
  // Uneven scales and turns on both levels make the order of operations matter, so an inverse that
  // undid them in the wrong order would not return p.
  a.transform.set_local_scale({1, 2, 0.5f});
  GameObject& b = world.create_object("B", &a);
  b.transform.set_local_position({0.5f, 1, -4});
  b.transform.set_local_euler_angles({-35, 10, 70});
  b.transform.set_local_scale({3, 1, 1});
  for (const Vector3& p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-7, 0.25f, 40)}) {
    EXPECT_TRUE(Near(b.transform.inverse_transform_point(b.transform.transform_point(p)), p));
    EXPECT_TRUE(Near(b.transform.transform_point(b.transform.inverse_transform_point(p)), p));
    EXPECT_TRUE(Near(b.transform.inverse_transform_direction(b.transform.transform_direction(p)), p));
    const glm::vec4 m = b.transform.local_to_world() * glm::vec4(p, 1);
    // The tolerance is 1e-3 in place of 1e-4, as float rounding grows with the coordinates and p
    // reaches 40.
    EXPECT_TRUE(Near(Vector3(m), b.transform.transform_point(p), 1e-3f));
  }
  EXPECT_TRUE(Near(b.transform.transform_point({0, 0, 0}), b.transform.position()));
}

TEST(Transforms, LookRotationPointsForwardWithUpAsCloseAsPossible) {
  struct Case {
    Vector3 forward, up;
  };
  // Lengths other than 1 are allowed for forward. In the last case forward and up are parallel, so
  // up gives no hint how to roll.
  const Case cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{3, 4, -2}, {0, 1, 0}},
                        {{0, 0, -5}, {0, 1, 0}}, {{1, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "forward " << c.forward.x << " " << c.forward.y << " " << c.forward.z);
    const Quaternion q = Transform::look_rotation(c.forward, c.up);
    const Vector3 f = q * Vector3(0, 0, 1), u = q * Vector3(0, 1, 0);
    EXPECT_TRUE(Near(f, glm::normalize(c.forward)));
    EXPECT_NEAR(glm::length(u), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(u, f), 0.0f, 1e-5f);
    // Up leans towards the wanted up: it lies in the plane of forward and up, on its side.
    const Vector3 want = c.up - glm::dot(c.up, f) * f;
    // want is the part of up at right angles to f; for (3, 4, -2) it is about (-0.41, 0.45, 0.28).
    // For parallel vectors it is zero and cannot be normalized, so the checks above, unit length
    // and a right angle, have to do.
    if (glm::length(want) > 1e-3f) {
      EXPECT_TRUE(Near(u, glm::normalize(want)));
    }
  }
  EXPECT_TRUE(SameRotation(Transform::look_rotation({0, 0, 0}), Quaternion(1, 0, 0, 0)));
  EXPECT_TRUE(SameRotation(Transform::look_rotation({1, 0, 0}), Transform::quaternion_from_euler({0, 90, 0})));

  World world;
  GameObject& o = world.create_object("Eye");
  o.transform.set_position({1, 1, 1});
  // look_at() takes a point, so the direction is (1, 1, -9) minus (1, 1, 1), or (0, 0, -10).
  o.transform.look_at({1, 1, -9});
  EXPECT_TRUE(Near(o.transform.forward(), {0, 0, -1}));
  EXPECT_TRUE(Near(o.transform.up(), {0, 1, 0}));
}

TEST(Transforms, RotateTurnsAboutOwnAxesOrTheWorlds) {
  World world;
  GameObject& o = world.create_object("O");
  o.transform.set_euler_angles({0, 90, 0});  // forward +x, right -z
  o.transform.rotate({90, 0, 0});            // pitch about its own right: looks down
  EXPECT_TRUE(Near(o.transform.forward(), {0, -1, 0}));
  EXPECT_TRUE(Near(o.transform.right(), {0, 0, -1}));

  o.transform.set_euler_angles({0, 90, 0});
  o.transform.rotate({90, 0, 0}, engine::Space::World);  // about world x: forward stays +x
  EXPECT_TRUE(Near(o.transform.forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(o.transform.up(), {0, 0, 1}));

  o.transform.set_euler_angles({0, 90, 0});
  // Own forward is world +x here, so the pose equals that of the world turn before it.
  o.transform.rotate_around_axis({0, 0, 1}, 90);  // own forward axis: a roll
  EXPECT_TRUE(Near(o.transform.forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(o.transform.up(), {0, 0, 1}));
  // Yaw -90 about world up takes forward from +x back to +z. About the object's own up, now +z,
  // the same turn would send it to -y.
  o.transform.rotate_around_axis({0, 1, 0}, -90, engine::Space::World);
  EXPECT_TRUE(Near(o.transform.forward(), {0, 0, 1}));

  // Own axes of a child of a turned parent.
  GameObject& parent = world.create_object("P");
  parent.transform.set_euler_angles({0, 0, 90});
  GameObject& c = world.create_object("C", &parent);
  // A yaw about world up would send forward to +x instead.
  c.transform.rotate({0, 90, 0});  // yaw about its own up, which is world -x
  EXPECT_TRUE(Near(c.transform.forward(), {0, 1, 0}));
}

TEST(Transforms, SetParentKeepsTheWorldPoseOrTheLocalOne) {
  World world;
  GameObject& parent = world.create_object("Parent");
  parent.transform.set_position({10, 0, 0});
  parent.transform.set_euler_angles({0, 90, 0});
  parent.transform.set_local_scale({2, 2, 2});
  GameObject& o = world.create_object("O");
  o.transform.set_position({1, 2, 3});
  o.transform.set_euler_angles({0, 30, 0});
  const Quaternion rot = o.transform.rotation();

  // Without a second argument the world pose is kept, so the local one is recomputed: yaw 30 under
  // yaw 90 is -60, read back as 300.
  o.set_parent(&parent);
  EXPECT_EQ(o.parent(), &parent);
  EXPECT_EQ(parent.children(), (std::vector<GameObject*>{&o}));
  EXPECT_TRUE(Near(o.transform.position(), {1, 2, 3}));
  EXPECT_TRUE(SameRotation(o.transform.rotation(), rot));
  EXPECT_TRUE(Near(o.transform.local_euler_angles(), {0, 300, 0}));

  o.set_parent(nullptr);
  EXPECT_TRUE(parent.children().empty());
  EXPECT_TRUE(Near(o.transform.position(), {1, 2, 3}));
  EXPECT_TRUE(SameRotation(o.transform.rotation(), rot));

  // false keeps the local numbers, so the object moves in the world: (1, 2, 3) becomes (16, 4, -2)
  // under this parent.
  o.set_parent(&parent, false);
  EXPECT_TRUE(Near(o.transform.local_position(), {1, 2, 3}));
  EXPECT_TRUE(Near(o.transform.position(), parent.transform.transform_point({1, 2, 3})));
  EXPECT_TRUE(SameRotation(o.transform.local_rotation(), rot));
}

TEST(Transforms, ReparentingUnderAnInactiveParentDeactivatesAndBack) {
  World world;
  GameObject& off = world.create_object("Off");
  off.set_active(false);
  GameObject& o = world.create_object("O");
  auto& probe = o.add_component<TestProbe>();
  o.set_parent(&off);
  // The object's own flag stays on; its parent switches it off, and detaching it later is enough
  // to bring it back.
  EXPECT_TRUE(o.active_self());
  EXPECT_FALSE(o.active_in_hierarchy());
  world.step_frame(0.02);
  EXPECT_EQ(probe.updates, 0);
  o.set_parent(nullptr);
  EXPECT_TRUE(o.active_in_hierarchy());
  world.step_frame(0.02);
  EXPECT_EQ(probe.updates, 1);
}

}  // namespace
