// Surfaces: the track's surface table and the car's surface check on the test
// ground, whose road is tagged "Road" and whose grass strip is tagged "Grass".

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/assets.h"
#include "engine/data/data_error.h"
#include "engine/physics/collider.h"
#include "game/vehicle/grip_datas.h"
#include "game/vehicle/surface_manager.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

using car_testing::CarWorldTest;
using engine::Vector3;

constexpr const char* kSurfaceAsset = "assets/surfaces.json";

// On the test ground the car stands on the road at x = 0 and on the grass at x = 15.
const Vector3 kOnRoad{0.0f, 0.05f, -20.0f};
const Vector3 kOnGrass{15.0f, 0.05f, -20.0f};
const Vector3 kOnSand{-40.0f, 0.05f, -20.0f};  // a patch the fixture adds, named by no row
const Vector3 kOverNothing{0.0f, 0.05f, -200.0f};

/// The five values a surface row gives a car.
struct Grip {
  float CoeffZWhenCarIsSlow, GripForward, BrakeForce, SlideCoeff, SlideEulerAngleY;
  friend bool operator==(const Grip&, const Grip&) = default;
};

Grip GripOf(const CarController& car) {
  return {car.CoeffZWhenCarIsSlow, car.GripForward, car.BrakeForce, car.SlideCoeff, car.SlideEulerAngleY};
}

void PrintTo(const Grip& g, std::ostream* os) {
  *os << "{CoeffZWhenCarIsSlow " << g.CoeffZWhenCarIsSlow << ", GripForward " << g.GripForward << ", BrakeForce "
      << g.BrakeForce << ", SlideCoeff " << g.SlideCoeff << ", SlideEulerAngleY " << g.SlideEulerAngleY << "}";
}

grip_Datas::_Surface Row(const char* tag, const Grip& g) {
  grip_Datas::_Surface row;
  row._Tag = tag;
  row.CoeffZWhenCarIsSlow = g.CoeffZWhenCarIsSlow;
  row.GripForward = g.GripForward;
  row.BrakeForce = g.BrakeForce;
  row.SlideCoeff = g.SlideCoeff;
  row.SlideEulerAngleY = g.SlideEulerAngleY;
  return row;
}

// Distinct values per row, none equal to the car template's own.
const Grip kRoadRow{11, 1.1f, 31, 0.11f, 21};
const Grip kGrassRow{2, 0.6f, 12, 0.3f, 35};
const Grip kSecondGrassRow{99, 9.9f, 99, 9.9f, 99};

class SurfaceTest : public CarWorldTest {
 protected:
  void SetUp() override {
    CarWorldTest::SetUp();
    auto& sand = world.create_object("Ground_Sand");
    sand.tag = "Sand";
    sand.transform.set_position({-40.0f, -0.5f, 0.0f});
    sand.add_component<engine::BoxCollider>().size = {10, 1, 60};
    table.listOfSurface = {Row("Road", kRoadRow), Row("Grass", kGrassRow), Row("Grass", kSecondGrassRow)};
  }

  /// Puts the car at `position` and runs its surface check there.
  void CheckAt(CarController& car, const Vector3& position) {
    car.transform().set_position(position);
    car.CheckSurface();
  }

  grip_Datas table;
};

// One stop of a drive across the patches: where the car is checked, what else
// writes the car's BrakeForce just before, and what the car holds afterwards.
struct Stop {
  const char* where;
  Vector3 position;
  float brakeForceWrittenBefore;  // < 0: nothing written
  Grip expected;
  int lastSurface;
};

TEST_F(SurfaceTest, TheCarTakesARowOnlyWhenTheGroundChangesRow) {
  CarController& car = SceneCar();
  const Grip own = GripOf(car);
  ASSERT_NE(own, kRoadRow);
  car.gripSurface.asset = &table;
  const Grip roadThenImpact{kRoadRow.CoeffZWhenCarIsSlow, kRoadRow.GripForward, 35, kRoadRow.SlideCoeff,
                            kRoadRow.SlideEulerAngleY};
  const Grip grassThenImpact{kGrassRow.CoeffZWhenCarIsSlow, kGrassRow.GripForward, 35, kGrassRow.SlideCoeff,
                             kGrassRow.SlideEulerAngleY};
  const std::vector<Stop> drive = {
      // Row 0 counts as applied from the start: on the road the car keeps its template values.
      {"road at the start", kOnRoad, -1, own, 0},
      // The first row naming the tag wins over a later one.
      {"grass", kOnGrass, -1, kGrassRow, 1},
      // Same row again: nothing is copied, so a value written in between (an impact) stays.
      {"grass after an impact", kOnGrass, 35, grassThenImpact, 1},
      {"back on the road", kOnRoad, -1, kRoadRow, 0},
      {"road after an impact", kOnRoad, 35, roadThenImpact, 0},
      // Ground no row names: back to row 0 only from another row.
      {"sand from the road", kOnSand, -1, roadThenImpact, 0},
      {"grass again", kOnGrass, -1, kGrassRow, 1},
      {"sand from the grass", kOnSand, -1, kRoadRow, 0},
      // Nothing under the car: nothing changes.
      {"grass before the void", kOnGrass, -1, kGrassRow, 1},
      {"over nothing", kOverNothing, -1, kGrassRow, 1},
  };
  for (const Stop& stop : drive) {
    if (stop.brakeForceWrittenBefore >= 0) car.BrakeForce = stop.brakeForceWrittenBefore;
    CheckAt(car, stop.position);
    EXPECT_EQ(GripOf(car), stop.expected) << stop.where;
    EXPECT_EQ(car.LastSuface, stop.lastSurface) << stop.where;
  }
}

TEST_F(SurfaceTest, WithoutATableNothingChanges) {
  CarController& car = SceneCar();
  const Grip own = GripOf(car);
  CheckAt(car, kOnGrass);
  EXPECT_EQ(GripOf(car), own) << "no table";

  grip_Datas empty;
  car.gripSurface.asset = &empty;
  CheckAt(car, kOnGrass);
  CheckAt(car, kOnSand);
  EXPECT_EQ(GripOf(car), own) << "an empty table";
  EXPECT_EQ(car.LastSuface, 0);
}

TEST(SurfaceAsset, TheShippedTableMakesGrassSlidierThanTheRoad) {
  engine::AssetCache assets(testing_support::content_dir());
  auto& table = static_cast<grip_Datas&>(assets.load_asset(kSurfaceAsset, grip_Datas::kTypeName));
  ASSERT_GE(table.listOfSurface.size(), 2u);
  const int road = table.find_row("Road");
  const int grass = table.find_row("Grass");
  EXPECT_EQ(road, 0) << "the road is the default surface";
  ASSERT_GT(grass, 0);
  const auto& r = table.listOfSurface[static_cast<size_t>(road)];
  const auto& g = table.listOfSurface[static_cast<size_t>(grass)];
  EXPECT_LT(g.BrakeForce, 0.5f * r.BrakeForce) << "less grip and damping on grass";
  EXPECT_LT(g.CoeffZWhenCarIsSlow, r.CoeffZWhenCarIsSlow) << "a slow car slides more on grass";
}

TEST(SurfaceAsset, ABrokenRowIsReportedWithTheFileAndTheField) {
  const std::string dir = testing_support::make_temp_dir("surfaces");
  testing_support::write_file(dir + "/assets/bad.json", R"({ "asset": "grip_Datas", "fields": { "listOfSurface": [
      { "_Tag": "Road" }, { "_Tag": "Grass", "BrakeFroce": 12 } ] } })");
  engine::AssetCache assets(dir);
  try {
    assets.load_asset("assets/bad.json", grip_Datas::kTypeName);
    ADD_FAILURE() << "a misspelt field was accepted";
  } catch (const engine::DataError& e) {
    const std::string line = e.what();
    EXPECT_NE(line.find("assets/bad.json"), std::string::npos) << line;
    EXPECT_NE(line.find("BrakeFroce"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
  std::filesystem::remove_all(dir);
}

// The scene's table reaches the car on start and applies without anyone calling the check.
class SceneSurfaceTest : public CarWorldTest {
 protected:
  void SetUp() override {
    car_testing::StoreDefaultBindings(world.store());
    world.scenes().load_build_list();
    world.scenes().load_scene("TestGround");
    auto& manager = world.create_object(std::string(SurfaceManager::kObjectName)).add_component<SurfaceManager>();
    manager.grip.path = kSurfaceAsset;
    manager.grip.asset = &static_cast<grip_Datas&>(world.assets().load_asset(kSurfaceAsset, grip_Datas::kTypeName));
    Step();
  }
};

TEST_F(SceneSurfaceTest, TheSurfaceAppliesEveryPhysicsStep) {
  CarController& car = SceneCar();
  ASSERT_TRUE(car.gripSurface) << "the car takes the table of \"Surface_Manager\" on start";
  const grip_Datas& table = *car.gripSurface.get();
  const auto& grass = table.listOfSurface[static_cast<size_t>(table.find_row("Grass"))];
  const auto& road = table.listOfSurface[0];

  car.transform().set_position(kOnGrass);
  Step(3);
  EXPECT_EQ(car.BrakeForce, grass.BrakeForce);
  EXPECT_EQ(car.CoeffZWhenCarIsSlow, grass.CoeffZWhenCarIsSlow);
  EXPECT_EQ(car.LastSuface, 1);

  car.transform().set_position(kOnRoad);
  Step(3);
  EXPECT_EQ(car.BrakeForce, road.BrakeForce);
  EXPECT_EQ(car.LastSuface, 0);
}

}  // namespace
