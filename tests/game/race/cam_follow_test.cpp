/*
 * Steps small engine worlds frame by frame and checks where Cam_Follow puts its camera. The
 * fixture gives a target at (0, 1, 0) and a camera at (0, 3, -10), and most checks follow one
 * pattern: move the target, run frames of 0.02 s, read the camera back. The clear-way test
 * compares two worlds instead, and the speed test drives a real car through the race test harness
 * to watch the field of view. Bounds are often computed from the component's own public fields, so
 * retuning such a default need not break them.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/race/cam_follow.h"
#include "tests/game/track/race_test_world.h"

namespace {

class CamFollowTest : public ::testing::Test {
 protected:
  CamFollowTest() : world_(engine::WorldConfig{}) {
    target_ = &world_.create_object("CamTarget");
    target_->transform.set_position({0, 1, 0});
    engine::GameObject& cam = world_.create_object("Cam_P1");
    cam.tag = "CarCamera";
    cam.transform.set_position({0, 3, -10});
    cam_ = &cam.add_component<Cam_Follow>();
    cam_->target = target_;
  }
  engine::Vector3 CamPos() const { return cam_->transform().position(); }

  engine::World world_;
  engine::GameObject* target_ = nullptr;
  Cam_Follow* cam_ = nullptr;
};

TEST(CamFollowAngles, LerpAngleTakesTheShorterWay) {
  // From 350 to 10 the short way is +20, so half of it gives 360: the result continues past the
  // start angle and is not wrapped to 0. The next case mirrors it, since 10 to 350 is -20 and half
  // of that gives 0.
  EXPECT_FLOAT_EQ(Cam_Follow::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Cam_Follow::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(Cam_Follow::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f);  // the factor is clamped
  EXPECT_FLOAT_EQ(Cam_Follow::LerpAngle(0.0f, 90.0f, 0.0f), 0.0f);
}

TEST_F(CamFollowTest, WithoutHeightDampingTheHeightStaysAndTheCameraLooksAtTheCar) {
  cam_->distance = 4.0f;
  cam_->rotationDamping = 1000.0f;  // turns fully in one step
  world_.run_frames(1, 0.02);
  target_->transform.set_position({3, 7, 2});
  target_->transform.set_euler_angles({0, 90, 0});
  world_.run_frames(5, 0.02);
  const engine::Vector3 p = CamPos();
  // The car has risen from 1 to 7, yet the camera keeps the 3 the fixture gave it, because this
  // test leaves heightDamping at its default.
  EXPECT_FLOAT_EQ(p.y, 3.0f);
  // A yaw of 90 turns the car's forward from +z to +x, so "behind" is now 4 units along -x: x = 3
  // - 4 = -1, while z equals the car's 2.
  EXPECT_NEAR(p.x, 3.0f - 4.0f, 1e-4f);  // behind a car heading +x
  EXPECT_NEAR(p.z, 2.0f, 1e-4f);
  // The dot product of two unit vectors reaches 1 only when they point the same way, so this
  // checks the view direction without comparing rotations.
  const engine::Vector3 toCar = glm::normalize(target_->transform.position() - p);
  EXPECT_NEAR(glm::dot(cam_->transform().forward(), toCar), 1.0f, 1e-4f);
}

TEST_F(CamFollowTest, HeightDampingClimbsTowardTheWantedHeight) {
  cam_->heightDamping = 1000.0f;
  world_.run_frames(1, 0.02);
  // The target stands at y = 1, and damping this strong covers the whole climb in a single frame.
  EXPECT_FLOAT_EQ(CamPos().y, 1.0f + cam_->height);
}

TEST_F(CamFollowTest, APausedCameraStaysWhereItIs) {
  world_.run_frames(1, 0.02);
  const engine::Vector3 before = CamPos();
  // Pause is a toggle, reached here by its operation name and below by a direct call; the second
  // call resumes.
  ASSERT_TRUE(cam_->invoke_operation("Pause", {}));
  target_->transform.set_position({50, 1, 50});
  world_.run_frames(10, 0.02);
  // Exact equality is intended: a paused camera is not moved at all, even though its target is now
  // far away.
  EXPECT_EQ(CamPos(), before);
  cam_->Pause();
  world_.run_frames(1, 0.02);
  EXPECT_NE(CamPos(), before);
}

// ---------------------------------------------------------------- walls in the way

engine::GameObject& Block(engine::World& world, const engine::Vector3& centre, const engine::Vector3& size) {
  engine::GameObject& o = world.create_object("Block");
  o.transform.set_position(centre);
  // The size is the full edge length, so a block centred at z = -5 with depth 1 has its near face
  // at -4.5.
  o.add_component<engine::BoxCollider>().size = size;
  return o;
}

TEST_F(CamFollowTest, AWallBetweenPullsTheCameraInFrontOfItThenItEasesBackOut) {
  // The camera wants (0, 3, −10); a wall's face at z = −4.5 stands in the way.
  engine::GameObject& wall = Block(world_, {0, 2, -5}, {20, 20, 1});
  // One frame has to be enough, because pulling in happens at once and only the way back out is
  // eased.
  world_.run_frames(1, 0.02);
  engine::Vector3 p = CamPos();
  const float r = cam_->obstacleRadius;
  EXPECT_GT(p.z, -4.5f + r - 1e-3f) << "in front of the wall, with room for the picture's edges";
  EXPECT_LT(p.z, -4.5f + 2.0f * r + 0.05f) << "no closer than it must";
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  // The wanted place is 2 above the car and 10 behind it, so the line between them rises 0.2 for
  // each unit of -z. At z = -4, for example, the camera must be 0.8 above the car's y of 1.
  EXPECT_NEAR(p.y - 1.0f, -0.2f * (p.z - 0.0f), 1e-3f) << "on the line from the car to the wanted place";
  const engine::Vector3 toCar = glm::normalize(target_->transform.position() - p);
  EXPECT_NEAR(glm::dot(cam_->transform().forward(), toCar), 1.0f, 1e-4f);
  world_.run_frames(20, 0.02);
  EXPECT_NEAR(CamPos().z, p.z, 1e-4f) << "it stays in front while the wall is there";

  world_.destroy(wall);
  // After 0.04 s the camera must have left its pulled-in place by more than 0.1 but still be short
  // of -9, which rules out both a stuck camera and a jump.
  world_.run_frames(2, 0.02);
  const float z = CamPos().z;
  EXPECT_LT(z, p.z - 0.1f) << "backing out";
  EXPECT_GT(z, -9.0f) << "smoothly, not at once";
  world_.run_frames(300, 0.02);
  const engine::Vector3 back = CamPos();
  EXPECT_NEAR(back.x, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(back.y, 3.0f) << "the height the follow rule keeps, not the pulled-in one";
  EXPECT_FLOAT_EQ(back.z, -10.0f) << "back where the follow rule puts it";
  // Exactly 1 is the value with nothing in the way, so the easing has to finish and not merely
  // come close.
  EXPECT_EQ(cam_->PullIn(), 1.0f);
}

TEST(CamFollowClearWay, CarsAndTriggersInTheWayChangeNothing) {
  // The same chase in two worlds: an empty one and one with a car body and a trigger between
  // the target and the camera. The camera must move exactly alike in both.
  engine::World plain{engine::WorldConfig{}}, busy{engine::WorldConfig{}};
  engine::GameObject* targets[2];
  Cam_Follow* cams[2];
  // Index 0 is the empty world and index 1 the busy one; both get the same setup, so a difference
  // can come only from the two blocks added to busy afterwards.
  engine::World* worlds[2] = {&plain, &busy};
  for (int k = 0; k < 2; ++k) {
    engine::World& w = *worlds[k];
    Block(w, {0, -0.5f, 0}, {200, 1, 200});  // the ground under everything
    targets[k] = &w.create_object("CamTarget");
    targets[k]->transform.set_position({0, 1, 0});
    engine::GameObject& cam = w.create_object("Cam");
    cam.transform.set_position({0, 3, -10});
    cams[k] = &cam.add_component<Cam_Follow>();
    cams[k]->target = targets[k];
    cams[k]->distance = 8.0f;
    cams[k]->height = 2.0f;
    cams[k]->rotationDamping = 3.0f;
    cams[k]->heightDamping = 2.0f;
  }
  // The body fills y from 1 to 2 and z from -6 to -2. The line from the target to the camera's
  // start passes z = -4 at y = 1.8, so the car really does block the view at the beginning.
  engine::GameObject& car = Block(busy, {0, 1.5f, -4}, {2, 1, 4});
  car.tag = "Car";
  car.add_component<engine::Rigidbody>().set_kinematic(true);
  Block(busy, {0, 2, -6}, {6, 6, 1}).get_component<engine::BoxCollider>()->isTrigger = true;

  for (int i = 0; i < 120; ++i) {
    for (int k = 0; k < 2; ++k) {
      // By the last step the target has reached (5.95, 2.19, 11.9) with a yaw of 59.5, so the
      // comparison covers turning and climbing as well as straight driving.
      targets[k]->transform.set_position({0.05f * i, 1.0f + 0.01f * i, 0.1f * i});
      targets[k]->transform.set_euler_angles({0, 0.5f * i, 0});
      worlds[k]->run_frames(1, 0.02);
    }
    // Stopping at the first mismatch names the step where the worlds part, before later
    // differences pile up on it.
    ASSERT_EQ(cams[0]->transform().position(), cams[1]->transform().position()) << "step " << i;
    ASSERT_EQ(cams[0]->transform().rotation(), cams[1]->transform().rotation()) << "step " << i;
  }
  EXPECT_EQ(cams[1]->PullIn(), 1.0f);
}

class CamFollowSpeedTest : public race_testing::RaceWorldTest {};

TEST_F(CamFollowSpeedTest, TheFieldOfViewWidensAtSpeedAndComesBack) {
  Ground();
  CarController& car = Car({0, 0.05f, 0});
  engine::GameObject& o = world.create_object("Cam_P1");
  auto& camera = o.add_component<engine::Camera>();
  camera.fieldOfView = 55.0f;
  auto& follow = o.add_component<Cam_Follow>();
  follow.distance = 1.4f;
  follow.height = 0.55f;
  Step(2);
  follow.InitCamera(car, false);
  Pin(car);
  Step(5);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 55.0f) << "a standing car: the scene's own field of view";
  BodyOf(car).set_kinematic(false);
  const float top = car.EffectiveMaxSpeed();
  for (int i = 0; i < 150; ++i) {
    // The velocity is set again before each step so that the car's own forces cannot pull it away
    // from the speed being tested.
    BodyOf(car).set_velocity({0, 0, top});
    Step();
  }
  EXPECT_NEAR(camera.fieldOfView, 55.0f + follow.speedFieldOfView, 0.1f);
  for (int i = 0; i < 40; ++i) {
    BodyOf(car).set_velocity({0, 0, top * 0.5f});
    Step();
  }
  // The bounds lie between half the widening and just under all of it. If speedFieldOfView were
  // 10, the view would have to be above 59.9 and below 64.5.
  EXPECT_GT(camera.fieldOfView, 55.0f + 0.5f * follow.speedFieldOfView - 0.1f);
  EXPECT_LT(camera.fieldOfView, 55.0f + follow.speedFieldOfView - 0.5f) << "eased, half way down";
  Pin(car);
  BodyOf(car).set_velocity({0, 0, 0});
  Step(300);
  // Returning to 55 shows that the widening is added to the scene's own value and does not
  // accumulate in it.
  EXPECT_NEAR(camera.fieldOfView, 55.0f, 0.05f);
}

}  // namespace
