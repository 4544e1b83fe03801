// Skid marks: laid under the wheels when the skid sound comes on, carried by
// the wheels while they touch the ground, left on the track when a wheel leaves
// it or the sound stops; and the computer car's skid sound.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/data/assets.h"
#include "game/vehicle/vexo_skid.h"
#include "game/track/car_ai.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

using car_testing::CarWorldTest;
using engine::GameObject;
using engine::Vector3;

constexpr const char* kMarkTemplate = "templates/effects/skid_mark.json";
constexpr const char* kMarkName = "SkidMark(Clone)";
constexpr float kMarkOffset = 0.16f;  // the component's default
// A free spot on the test ground's road (its surface is at y = 0), away from the car the scene spawns.
const Vector3 kSpot{-5, 0, -10};

const char* const kWheelGroups[] = {"Grp_Wheels/Grp_Wheel_FL", "Grp_Wheels/Grp_Wheel_FR", "Grp_Wheels/Grp_Wheel_RL",
                                    "Grp_Wheels/Grp_Wheel_RR"};
constexpr const char* kFrontRay = "Grp_Helpers/Grp_Front/Front_Ray_SlowCar";

class SkidTest : public CarWorldTest {
 protected:
  void SetUp() override {
    CarWorldTest::SetUp();
    world.create_object("P1_Target_Part2");  // the computer driver's steering target
  }
  /// A car held still (kinematic, not driven) over the road point `ground` with skid marks; it
  /// starts on the next step. It hovers so that its lowest ray origin is 0.1 above the road, and
  /// its ray length lets every wheel and front ray reach the road.
  Vexo_Skid& HeldCar(const Vector3& ground, float yaw_degrees = 0.0f) {
    CarController& car = SpawnCar(ground, glm::angleAxis(glm::radians(yaw_degrees), Vector3(0, 1, 0)));
    car.b_UseSlidingSystem = true;
    car.game_object().get_component<engine::Rigidbody>()->set_kinematic(true);
    float lowest = 1e9f, highest = -1e9f;
    std::vector<const char*> origins(std::begin(kWheelGroups), std::end(kWheelGroups));
    origins.push_back(kFrontRay);
    for (const char* path : origins) {
      const GameObject* o = car.game_object().find_child(path);
      EXPECT_NE(o, nullptr) << path;
      const float y = o ? o->transform.position().y - ground.y : 0.0f;
      lowest = std::min(lowest, y);
      highest = std::max(highest, y);
    }
    car.transform().set_position(ground + Vector3(0, 0.1f - lowest, 0));
    car.SpringHeight = highest - lowest + 0.2f;
    Vexo_Skid& skid = car.game_object().add_component<Vexo_Skid>();
    skid.ObjTrail = {kMarkTemplate, &world.assets().load_template(kMarkTemplate)};
    return skid;
  }
  static void Sound(Vexo_Skid& skid, bool on) { skid.carSkidSound->mute = !on; }

  std::vector<GameObject*> Marks() const {
    std::vector<GameObject*> out;
    for (const auto& o : world.objects())
      if (!o->is_destroyed() && o->name == kMarkName) out.push_back(o.get());
    return out;
  }
  static int Attached(const Vexo_Skid& skid) {
    int n = 0;
    for (const auto& m : skid.listCurrentTrail) n += m ? 1 : 0;
    return n;
  }
};

TEST_F(SkidTest, MarksAppearWhenTheSoundComesOnAndFollowTheWheels) {
  Vexo_Skid& skid = HeldCar(kSpot);
  Step();
  CarController& car = *skid.carController;
  // Found on start: the sound, the front ray, the wheel groups and the ray length.
  ASSERT_TRUE(skid.carSkidSound);
  EXPECT_EQ(skid.carSkidSound->game_object().name, "a_Skid");
  ASSERT_TRUE(skid.Front_Ray);
  EXPECT_EQ(skid.Front_Ray->name, "Front_Ray_SlowCar");
  ASSERT_EQ(skid.Grp_Wheels.size(), 4u);
  for (size_t j = 0; j < 4; ++j) EXPECT_EQ(skid.Grp_Wheels[j].get(), car.game_object().find_child(kWheelGroups[j]));
  EXPECT_EQ(skid.rayDistance, car.SpringHeight);

  Step(3);
  EXPECT_TRUE(Marks().empty()) << "no marks while the sound is off";

  Sound(skid, true);
  Step();
  ASSERT_EQ(Marks().size(), 4u);
  ASSERT_EQ(Attached(skid), 4);
  for (size_t j = 0; j < 4; ++j) {
    GameObject& mark = *skid.listCurrentTrail[j];
    EXPECT_EQ(mark.parent(), skid.Grp_Wheels[j].get());
    const Vector3 local = mark.transform.local_position();
    EXPECT_EQ(local, Vector3(0, -skid.rayDistance + kMarkOffset, 0));
  }

  // While the sound goes on, no further marks; the marks ride with their wheels.
  Step(5);
  EXPECT_EQ(Marks().size(), 4u);
  car.transform().set_position(car.transform().position() + Vector3(1, 0, 0));
  Step();
  EXPECT_NEAR(skid.listCurrentTrail[0]->transform.position().x, kSpot.x + 1 - 0.11f, 1e-5f);
}

TEST_F(SkidTest, MarksStayOnTheTrackWhenTheSoundStops) {
  Vexo_Skid& skid = HeldCar(kSpot);
  Step(2);
  Sound(skid, true);
  Step();
  ASSERT_EQ(Attached(skid), 4);
  std::vector<Vector3> laid;
  for (const auto& m : skid.listCurrentTrail) laid.push_back(m->transform.position());

  Sound(skid, false);
  Step();
  EXPECT_EQ(Attached(skid), 0);
  const std::vector<GameObject*> marks = Marks();
  ASSERT_EQ(marks.size(), 4u) << "detached marks are kept";
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(marks[j]->parent(), nullptr);
    EXPECT_EQ(marks[j]->transform.position(), laid[j]);
  }
  skid.carController->transform().set_position(skid.carController->transform().position() + Vector3(2, 0, 0));
  Step();
  EXPECT_EQ(marks[0]->transform.position(), laid[0]) << "a detached mark does not follow the car";

  // The next skid lays a fresh set.
  Sound(skid, true);
  Step();
  EXPECT_EQ(Marks().size(), 8u);
  EXPECT_EQ(Attached(skid), 4);
}

// Where the car stands, and which wheel groups keep their new marks.
struct GroundCase {
  const char* name;
  Vector3 position;
  float yaw;
  bool withFrontRay;
  std::vector<bool> attached;  // FL, FR, RL, RR
};

TEST_F(SkidTest, AWheelOffTheGroundOrAFrontRayOffTheGroundLeavesItsMarkAtOnce) {
  // The road ends at z = -30.
  const std::vector<GroundCase> cases = {
      {"rear wheels past the road's end", {-5, 0, -29.9f}, 0, true, {true, true, false, false}},
      {"front ray past the road's end", {-5, 0, -29.82f}, 180, true, {false, false, false, false}},
      {"the same without a front ray", {-5, 0, -29.82f}, 180, false, {true, true, true, true}},
  };
  for (const GroundCase& c : cases) {
    Vexo_Skid& skid = HeldCar(c.position, c.yaw);
    Step(2);
    if (!c.withFrontRay) skid.Front_Ray = nullptr;
    Sound(skid, true);
    Step();
    EXPECT_EQ(Marks().size(), 4u) << c.name;
    for (size_t j = 0; j < 4; ++j) EXPECT_EQ(bool(skid.listCurrentTrail[j]), c.attached[j]) << c.name << ", wheel " << j;
    world.destroy(skid.game_object());
    for (GameObject* m : Marks()) world.destroy(*m);
    Step();
  }
}

TEST_F(SkidTest, ACarSlidingAtFullLockLaysMarksThatRideWithItsWheels) {
  CarController& car = SceneCar();
  car_testing::StripRaceParts(car.game_object());
  Vexo_Skid& skid = car.game_object().add_component<Vexo_Skid>();
  skid.ObjTrail = {kMarkTemplate, &world.assets().load_template(kMarkTemplate)};
  Step(25);  // settle on the springs
  ASSERT_TRUE(skid.carSkidSound->mute);
  Hold(engine::KeyCode::UpArrow);
  Step(50);
  Hold(engine::KeyCode::RightArrow);
  int steps = 0;
  while (skid.carSkidSound->mute && steps < 50) {
    Step();
    ++steps;
  }
  ASSERT_FALSE(skid.carSkidSound->mute) << "full lock at speed turns the skid sound on";
  Step();
  EXPECT_EQ(Marks().size(), 4u);
  EXPECT_EQ(Attached(skid), 4) << "on the road, the wheel rays and the front ray reach the ground";
  Hold(engine::KeyCode::RightArrow, false);
  Hold(engine::KeyCode::UpArrow, false);
  Step(30);
  EXPECT_TRUE(skid.carSkidSound->mute);
  EXPECT_EQ(Attached(skid), 0);
  EXPECT_EQ(Marks().size(), 4u);
}

TEST_F(SkidTest, AComputerCarsSkidSoundFollowsItsImpact) {
  Vexo_Skid& skid = HeldCar(kSpot);
  CarAI& driver = skid.game_object().add_component<CarAI>();
  Step(2);
  ASSERT_TRUE(skid.carSkidSound->mute);
  driver.b_Impact = true;
  Step();
  EXPECT_FALSE(skid.carSkidSound->mute);
  Step();
  EXPECT_EQ(Marks().size(), 4u) << "the sound has come on: marks";
  driver.b_Impact = false;
  Step();
  EXPECT_TRUE(skid.carSkidSound->mute);
  EXPECT_EQ(Attached(skid), 0);

  // A switched-off driver (a human car) leaves the sound to the car.
  driver.set_enabled(false);
  driver.b_Impact = true;
  Step();
  EXPECT_TRUE(skid.carSkidSound->mute);
  Sound(skid, true);
  Step();
  EXPECT_FALSE(skid.carSkidSound->mute);
}

}  // namespace
