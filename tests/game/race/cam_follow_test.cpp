#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/race/cam_follow.h"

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
  EXPECT_FLOAT_EQ(p.y, 3.0f);
  EXPECT_NEAR(p.x, 3.0f - 4.0f, 1e-4f);  // behind a car heading +x
  EXPECT_NEAR(p.z, 2.0f, 1e-4f);
  const engine::Vector3 toCar = glm::normalize(target_->transform.position() - p);
  EXPECT_NEAR(glm::dot(cam_->transform().forward(), toCar), 1.0f, 1e-4f);
}

TEST_F(CamFollowTest, HeightDampingClimbsTowardTheWantedHeight) {
  cam_->heightDamping = 1000.0f;
  world_.run_frames(1, 0.02);
  EXPECT_FLOAT_EQ(CamPos().y, 1.0f + cam_->height);
}

TEST_F(CamFollowTest, APausedCameraStaysWhereItIs) {
  world_.run_frames(1, 0.02);
  const engine::Vector3 before = CamPos();
  ASSERT_TRUE(cam_->invoke_operation("Pause", {}));
  target_->transform.set_position({50, 1, 50});
  world_.run_frames(10, 0.02);
  EXPECT_EQ(CamPos(), before);
  cam_->Pause();
  world_.run_frames(1, 0.02);
  EXPECT_NE(CamPos(), before);
}

}  // namespace
