// What a player sees of a respawn: the whole car (body, wheels, shadow) out of
// sight while it is carried to its checkpoint, then back whole with a puff.

#include <set>
#include <string>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "game/vehicle/respawn_order.h"
#include "tests/game/track/race_test_world.h"

namespace {

using engine::Vector3;

// Steps a simulated world through complete respawns and compares the set of meshes that would be
// drawn before, during and after. SetUp supplies the ground, the queue object and one checkpoint,
// named "1" and left at its default position. Each test settles a car at x = -5, calls
// RespawnTheCar and steps until Visible reports the car again. The loops stop after 300 steps, so
// a respawn that does not end fails the test instead of hanging it.
class RespawnLookTest : public race_testing::RaceWorldTest {
 protected:
  void SetUp() override {
    Ground();
    world.create_object("RespawnOrderList").add_component<respawnOrder>();
    engine::GameObject& checkpoint = world.create_object("1");
    checkpoint.tag = "Checkpoint";
  }
  /// Names of the car's shapes the renderer would draw now.
  static std::multiset<std::string> Drawn(const CarController& car) {
    // Inactive children are collected too, and the filter below decides what counts. The multiset
    // keeps duplicate names, so an extra copy of a shape would show up in a comparison.
    std::vector<engine::MeshRenderer*> all;
    car.game_object().get_components_in_children(all, /*include_inactive=*/true);
    std::multiset<std::string> drawn;
    for (const engine::MeshRenderer* shape : all)
      if (shape->enabled() && shape->game_object().active_in_hierarchy()) drawn.insert(shape->game_object().name);
    return drawn;
  }
  engine::GameObject* Flash() const {
    engine::GameObject* flash = world.find("RespawnFlash");
    return flash && !flash->is_destroyed() ? flash : nullptr;
  }
};

TEST_F(RespawnLookTest, NothingOfTheCarShowsWhileItIsCarriedAndItComesBackWhole) {
  CarController& car = Car({-5, 0.05f, 0});
  Step(10);
  const std::multiset<std::string> before = Drawn(car);
  ASSERT_EQ(before.count("Wheel_Z_FL"), 1u) << "the template's wheels are drawn";
  ASSERT_EQ(before.count("Blob_Shadow"), 1u);

  car.RespawnTheCar();
  int hidden = 0;
  // The check comes before the step, so frame 0, right after the call, must already be empty.
  for (; hidden < 300 && !Visible(car); ++hidden) {
    const std::multiset<std::string> drawn = Drawn(car);
    ASSERT_TRUE(drawn.empty()) << "frame " << hidden << " of the respawn shows " << *drawn.begin();
    Step();
  }
  ASSERT_TRUE(Visible(car));
  // At 0.02 s a step, 90 steps are 1.8 s.
  EXPECT_GT(hidden, 90) << "hidden through the pause and the move";
  EXPECT_EQ(Drawn(car), before) << "every shape is back, none extra";
  EXPECT_NEAR(car.transform().position().x, 0.0f, 1e-3f);

  engine::GameObject* flash = Flash();
  ASSERT_NE(flash, nullptr) << "a puff where the car reappears";
  EXPECT_NEAR(glm::length(flash->transform.position() - car.transform().position()), 0.0f, 1e-3f);
  EXPECT_FALSE(flash->get_component<engine::ParticleSystem>()->particles().empty());
  Step(60);
  EXPECT_EQ(Flash(), nullptr) << "the puff goes by itself";
}

TEST_F(RespawnLookTest, AShapeSwitchedOffBeforeTheRespawnStaysOff) {
  CarController& car = Car({-5, 0.05f, 0});
  Step(10);
  engine::MeshRenderer* off = car.Wheel_Z_Rotate[3]->get_component<engine::MeshRenderer>();
  ASSERT_NE(off, nullptr);
  off->set_enabled(false);
  car.RespawnTheCar();
  for (int i = 0; i < 300 && !Visible(car); ++i) Step();
  ASSERT_TRUE(Visible(car));
  // The wheel switched off stays off, while its neighbour, never touched, proves that shapes do
  // come back.
  EXPECT_FALSE(off->enabled());
  EXPECT_TRUE(car.Wheel_Z_Rotate[2]->get_component<engine::MeshRenderer>()->enabled());
}

}  // namespace
