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

/// The grip values a surface row scales.
struct Grip {
  float CoeffZWhenCarIsSlow, GripForward, BrakeForce, SlideCoeff, SlideEulerAngleY, refCoeffZ_Min, refCoeffZ_Max, Coeff;
  friend bool operator==(const Grip&, const Grip&) = default;
  /// These values scaled by a row's factors.
  Grip times(const Grip& f) const {
    return {CoeffZWhenCarIsSlow * f.CoeffZWhenCarIsSlow, GripForward * f.GripForward, BrakeForce * f.BrakeForce,
            SlideCoeff * f.SlideCoeff,                   SlideEulerAngleY * f.SlideEulerAngleY,
            refCoeffZ_Min * f.refCoeffZ_Min,             refCoeffZ_Max * f.refCoeffZ_Max,
            Coeff * f.Coeff};
  }
};

Grip GripOf(const CarController& car) {
  return {car.CoeffZWhenCarIsSlow, car.GripForward,   car.BrakeForce,    car.SlideCoeff,
          car.SlideEulerAngleY,    car.refCoeffZ_Min, car.refCoeffZ_Max, car.Coeff};
}

void PrintTo(const Grip& g, std::ostream* os) {
  *os << "{CoeffZWhenCarIsSlow " << g.CoeffZWhenCarIsSlow << ", GripForward " << g.GripForward << ", BrakeForce "
      << g.BrakeForce << ", SlideCoeff " << g.SlideCoeff << ", SlideEulerAngleY " << g.SlideEulerAngleY
      << ", refCoeffZ " << g.refCoeffZ_Min << " to " << g.refCoeffZ_Max << ", Coeff " << g.Coeff << "}";
}

/// A row with factors `f` (refCoeffZ_Min and _Max share the row's CoeffZ: give them equal).
grip_Datas::_Surface Row(const char* tag, const Grip& f, float maxSpeed = 1.0f) {
  grip_Datas::_Surface row;
  row._Tag = tag;
  row.CoeffZWhenCarIsSlow = f.CoeffZWhenCarIsSlow;
  row.GripForward = f.GripForward;
  row.BrakeForce = f.BrakeForce;
  row.SlideCoeff = f.SlideCoeff;
  row.SlideEulerAngleY = f.SlideEulerAngleY;
  row.CoeffZ = f.refCoeffZ_Max;
  row.Coeff = f.Coeff;
  row.MaxSpeed = maxSpeed;
  return row;
}

// Distinct factors per row; the road's are not 1, so that a row that is applied shows.
const Grip kRoadRow{1.1f, 1.2f, 0.9f, 1.3f, 0.8f, 0.95f, 0.95f, 1.05f};
const Grip kGrassRow{0.5f, 0.6f, 0.8f, 0.7f, 1.5f, 0.75f, 0.75f, 3.0f};
const Grip kSecondGrassRow{9, 9, 9, 9, 9, 9, 9, 9};

class SurfaceTest : public CarWorldTest {
 protected:
  void SetUp() override {
    CarWorldTest::SetUp();
    auto& sand = world.create_object("Ground_Sand");
    sand.tag = "Sand";
    sand.transform.set_position({-40.0f, -0.5f, 0.0f});
    sand.add_component<engine::BoxCollider>().size = {10, 1, 60};
    table.listOfSurface = {Row("Road", kRoadRow), Row("Grass", kGrassRow, 0.75f), Row("Grass", kSecondGrassRow)};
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

TEST_F(SurfaceTest, ARowScalesTheCarsOwnValuesWhenTheGroundChangesRow) {
  CarController& car = SceneCar();
  const Grip own = GripOf(car);
  car.gripSurface.asset = &table;
  const Grip onRoad = own.times(kRoadRow), onGrass = own.times(kGrassRow);
  Grip roadThenWritten = onRoad, grassThenWritten = onGrass;
  roadThenWritten.BrakeForce = grassThenWritten.BrakeForce = 35;
  const std::vector<Stop> drive = {
      // Row 0 counts as applied from the start: on the road the car keeps its template values.
      {"road at the start", kOnRoad, -1, own, 0},
      // The first row naming the tag wins over a later one.
      {"grass", kOnGrass, -1, onGrass, 1},
      // Same row again: nothing is applied, so a value written in between stays.
      {"grass after a write", kOnGrass, 35, grassThenWritten, 1},
      // Always the car's own values scaled, never a scaled value scaled again.
      {"back on the road", kOnRoad, -1, onRoad, 0},
      {"road after a write", kOnRoad, 35, roadThenWritten, 0},
      // Ground no row names: back to row 0 only from another row.
      {"sand from the road", kOnSand, -1, roadThenWritten, 0},
      {"grass again", kOnGrass, -1, onGrass, 1},
      {"sand from the grass", kOnSand, -1, onRoad, 0},
      // Nothing under the car: nothing changes.
      {"grass before the void", kOnGrass, -1, onGrass, 1},
      {"over nothing", kOverNothing, -1, onGrass, 1},
  };
  for (const Stop& stop : drive) {
    if (stop.brakeForceWrittenBefore >= 0) car.BrakeForce = stop.brakeForceWrittenBefore;
    CheckAt(car, stop.position);
    EXPECT_EQ(GripOf(car), stop.expected) << stop.where;
    EXPECT_EQ(car.LastSuface, stop.lastSurface) << stop.where;
  }
}

TEST_F(SurfaceTest, TwoCarsKeepTheirDifferenceOnEverySurface) {
  CarController& first = SceneCar();
  CarController& second = SpawnCar({0, 0.15f, -10});
  Step();  // the second car starts
  second.refCoeffZ_Max = 2.0f * first.refCoeffZ_Max;
  second.BrakeForce = 0.5f * first.BrakeForce;
  first.gripSurface.asset = &table;
  second.gripSurface.asset = &table;
  for (const Vector3& at : {kOnGrass, kOnRoad, kOnGrass}) {
    CheckAt(first, at);
    CheckAt(second, at + Vector3(0, 0, 10));
    EXPECT_FLOAT_EQ(second.refCoeffZ_Max, 2.0f * first.refCoeffZ_Max) << at.x;
    EXPECT_FLOAT_EQ(second.BrakeForce, 0.5f * first.BrakeForce) << at.x;
  }
}

TEST_F(SurfaceTest, ACarToCarLockOutKeepsItsGripOffThenTheCarGetsItsOwnBack) {
  CarController& car = SceneCar();
  car.gripSurface.asset = &table;
  CheckAt(car, kOnGrass);
  const Grip onGrass = GripOf(car);
  // What a hit does: no grip during the lock-out, then fixed values.
  car.b_AccelerationImpact = true;
  car.BrakeForce = car.Coeff = car.CoeffZ = 0;
  CheckAt(car, kOnGrass);
  CheckAt(car, kOnRoad);
  EXPECT_EQ(car.BrakeForce, 0.0f) << "the ground does not give the grip back during the lock-out";
  car.b_AccelerationImpact = false;
  car.BrakeForce = 35;
  car.Coeff = 0.2f;
  CheckAt(car, kOnGrass);
  EXPECT_EQ(GripOf(car), onGrass) << "the lock-out's end gives the car its own values for the ground";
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

TEST(SurfaceAsset, TheShippedTableMakesEveryVergeSlowerAndSlidierThanTheRoad) {
  engine::AssetCache assets(testing_support::content_dir());
  auto& table = static_cast<grip_Datas&>(assets.load_asset(kSurfaceAsset, grip_Datas::kTypeName));
  ASSERT_GE(table.listOfSurface.size(), 2u);
  EXPECT_EQ(table.find_row("Road"), 0) << "the road is the default surface";
  const auto& road = table.listOfSurface[0];
  for (const float f : {road.CoeffZWhenCarIsSlow, road.GripForward, road.BrakeForce, road.SlideCoeff,
                        road.SlideEulerAngleY, road.CoeffZ, road.Coeff, road.MaxSpeed})
    EXPECT_EQ(f, 1.0f) << "on the road a car is exactly its template";
  for (const char* verge : {"Grass", "Dirt", "LongGrass", "Sand", "Meadow", "Field", "Woodland"}) {
    const int i = table.find_row(verge);
    ASSERT_GT(i, 0) << verge;
    const auto& row = table.listOfSurface[static_cast<size_t>(i)];
    EXPECT_LE(row.MaxSpeed, 0.85f) << verge << ": at least 15% below the road's top speed";
    EXPECT_LT(row.CoeffZ, 1.0f) << verge << ": less sideways grip";
    EXPECT_GT(row.Coeff, 1.0f) << verge << ": more rolling resistance";
  }
}

TEST(SurfaceAsset, AFactorThatCannotWorkIsRefused) {
  for (const char* row : {R"({ "_Tag": "Grass", "Coeff": -1 })", R"({ "_Tag": "Grass", "MaxSpeed": 0 })",
                          R"({ "_Tag": "Grass", "MaxSpeed": 1.5 })"}) {
    const std::string dir = testing_support::make_temp_dir("surfaces");
    testing_support::write_file(dir + "/assets/bad.json",
                                std::string(R"({ "asset": "grip_Datas", "fields": { "listOfSurface": [ { "_Tag": "Road" }, )") +
                                    row + " ] } }");
    engine::AssetCache assets(dir);
    try {
      assets.load_asset("assets/bad.json", grip_Datas::kTypeName);
      ADD_FAILURE() << "accepted: " << row;
    } catch (const engine::DataError& e) {
      const std::string line = e.what();
      EXPECT_NE(line.find("listOfSurface[1]."), std::string::npos) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    std::filesystem::remove_all(dir);
  }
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

  const float ownBrakeForce = car.BrakeForce, ownSlow = car.CoeffZWhenCarIsSlow;
  car.transform().set_position(kOnGrass);
  Step(3);
  EXPECT_FLOAT_EQ(car.BrakeForce, ownBrakeForce * grass.BrakeForce);
  EXPECT_FLOAT_EQ(car.CoeffZWhenCarIsSlow, ownSlow * grass.CoeffZWhenCarIsSlow);
  EXPECT_EQ(car.LastSuface, 1);

  car.transform().set_position(kOnRoad);
  Step(3);
  EXPECT_FLOAT_EQ(car.BrakeForce, ownBrakeForce * road.BrakeForce);
  EXPECT_EQ(car.LastSuface, 0);
}

}  // namespace
