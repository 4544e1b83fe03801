// Every car of the race configuration, dropped on the flat test ground: its springs carry it
// level with all four wheels on the ground, each wheel ray is cast where its wheel is, the
// visible wheels and the blob shadow touch the road, and the body's colliders clear it.
// (The cars differ in size, suspension and wheels, so a number changed in one of them must
// change the others that depend on it.)
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/race/inventory_car.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

using car_testing::CarWorldTest;
using engine::Vector3;

class CarTemplatesTest : public CarWorldTest {
 protected:
  std::vector<std::string> Templates() {
    auto& inventory = static_cast<InventoryCar&>(world.assets().load_asset("assets/inventory_car.json", "InventoryCar"));
    std::vector<std::string> paths;
    for (const engine::TemplateRef& car : inventory.inventoryItem.at(0).Cars) paths.push_back(car.path);
    return paths;
  }
  /// The lowest point of the shape a MeshRenderer draws on `o` (boxes and wheels only).
  static float Bottom(const engine::GameObject& o) {
    const auto* mesh = o.get_component<engine::MeshRenderer>();
    const float half = mesh->primitive == engine::Primitive::Cylinder ? mesh->size.x / 2 : mesh->size.y / 2;
    return o.transform.position().y - half;
  }
};

TEST_F(CarTemplatesTest, EveryCarRestsLevelOnItsFourWheels) {
  const std::vector<std::string> paths = Templates();
  ASSERT_GE(paths.size(), 4u);
  std::vector<CarController*> cars;
  for (size_t i = 0; i < paths.size(); ++i) {
    engine::GameObject& car =
        world.instantiate(world.assets().load_template(paths[i]), Vector3(-4.0f + 1.5f * static_cast<float>(i), 0.15f, -8.0f),
                          engine::Quaternion(1, 0, 0, 0));
    car_testing::StripRaceParts(car);
    cars.push_back(car.get_component<CarController>());
  }
  Step(150);  // three seconds to settle

  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const CarController& car = *cars[i];
    EXPECT_EQ(car.NumberOfWheelThatTouchGround, 4);
    EXPECT_LT(Speed(car), 0.02f);
    const Vector3 up = car.transform().up();
    EXPECT_GT(up.y, std::cos(glm::radians(1.0f))) << "level on its springs";

    for (int w = 0; w < CarController::kWheels; ++w) {
      SCOPED_TRACE("wheel " + std::to_string(w));
      const engine::GameObject& ray = *car.RayCastWheels[w];
      const engine::GameObject& group = *car.Wheel_X_Rotate[w]->parent();
      // The ray is cast at its wheel: inside the tyre's width, on its axle.
      const Vector3 r = car.transform().inverse_transform_point(ray.transform.position());
      const Vector3 g = car.transform().inverse_transform_point(group.transform.position());
      EXPECT_NEAR(r.z, g.z, 1e-4f);
      EXPECT_NEAR(r.x, g.x, 0.02f);
      EXPECT_EQ(r.z > 0, w < 2) << "0 and 1 are the front wheels";
      EXPECT_EQ(r.x > 0, w % 2 == 1) << "left, then right";
      EXPECT_NEAR(Bottom(*car.Wheel_Z_Rotate[w]), 0.0f, 0.01f) << "the tyre stands on the road";
    }
    const engine::GameObject& shadow = *car.Grp_BodyPlusBlobShadow->find_child("Blob_Shadow");
    EXPECT_NEAR(shadow.transform.position().y, 0.0f, 0.012f);
    // Body and bumpers clear the road (the springs, not the colliders, carry the car).
    const engine::GameObject& body = *car.BodyCollider;
    const auto& box = *body.get_component<engine::BoxCollider>();
    EXPECT_GT(body.transform.position().y + box.center.y - box.size.y / 2, 0.03f) << body.name;
    for (const engine::GameObject* bumper : {car.Capsule_Front.get(), car.Capsule_Rear.get()}) {
      const auto& capsule = *bumper->get_component<engine::CapsuleCollider>();
      EXPECT_GT(bumper->transform.position().y + capsule.center.y - capsule.radius, 0.03f) << bumper->name;
    }
  }
}

}  // namespace
