// The car's creation, template checks, deactivation and reactivation, pause,
// and the landing re-draw sequence.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/data_error.h"
#include "engine/physics/collider.h"
#include "game/common/game_modes.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

using car_testing::CarWorldTest;
using engine::KeyCode;
using engine::Vector3;

TEST_F(CarWorldTest, CreationRecordsTheRestHeightsAndSimulatesTheCarHere) {
  CarController& car = SceneCar();
  // One rest height per wheel pivot: the two lists are read by the same index, so their sizes have
  // to match.
  ASSERT_EQ(car.Wheel_X_RefLocalPosition.size(), car.Wheel_X_Rotate.size());
  EXPECT_TRUE(car.b_IsMine);
  EXPECT_TRUE(car.enabled());
  EXPECT_EQ(car.rb.get(), car.game_object().get_component<engine::Rigidbody>());
  EXPECT_FALSE(car.b_AutoAcceleration);  // no computer driver on the template
}

TEST_F(CarWorldTest, OnlineACarIsNotSimulatedHereAndGetsNoDrive) {
  // The mode is stored before the car is spawned, because b_IsMine is checked straight after
  // creation with no step in between.
  world.store().set_string(PrefKeys::Which_GameMode, GameMode::OnlineMultiPlayer);
  CarController& car = SpawnCar(Vector3(6.0f, car_testing::kSpawnHeight, 0.0f));
  EXPECT_FALSE(car.b_IsMine);
  Step(25);
  car.b_btn_Acce = true;
  Step(50);
  // The button still raises the input to full, so the near-zero speed below comes from withheld
  // drive and not from a missing input.
  EXPECT_EQ(car.Input_Acceleration, 1.0f);
  EXPECT_LT(Speed(car), 0.1f);
}

TEST_F(CarWorldTest, DeactivateFreezesAndHidesTheCarAndActivateUndoesIt) {
  CarController& car = SceneCar();
  // The key is never released in this test, so the car is under throttle while frozen and can
  // drive off again after ActivateCar without a new press.
  Hold(KeyCode::UpArrow);
  Step(30);
  ASSERT_GT(Speed(car), 0.5f);
  engine::BoxCollider* roof = car.ColliderCarOnBack.get();
  ASSERT_NE(roof, nullptr);

  car.DeactivateCar();
  EXPECT_TRUE(car.rb->isKinematic);
  for (const auto& origin : car.RayCastWheels) EXPECT_FALSE(origin->active_self());
  EXPECT_FALSE(car.Capsule_Rear->active_self());
  EXPECT_FALSE(car.Capsule_Front->active_self());
  EXPECT_FALSE(car.BodyCollider->active_self());
  // The roof is switched off as a component, while the other parts are whole objects that are made
  // inactive; ActivateCar has to undo both kinds.
  EXPECT_FALSE(roof->enabled());
  EXPECT_FALSE(car.Grp_BodyPlusBlobShadow->active_self());
  const Vector3 frozenAt = car.transform().position();
  Step(20);
  EXPECT_EQ(car.transform().position(), frozenAt);

  car.ActivateCar();  // undone at once; the sequence ends a frame later
  EXPECT_FALSE(car.rb->isKinematic);
  for (const auto& origin : car.RayCastWheels) EXPECT_TRUE(origin->active_self());
  EXPECT_TRUE(car.Capsule_Rear->active_self());
  EXPECT_TRUE(car.Capsule_Front->active_self());
  EXPECT_TRUE(car.BodyCollider->active_self());
  EXPECT_TRUE(roof->enabled());
  EXPECT_TRUE(car.Grp_BodyPlusBlobShadow->active_self());
  EXPECT_TRUE(car.is_sequence_running("I_ActivateCar"));
  Step();
  EXPECT_FALSE(car.is_sequence_running("I_ActivateCar"));
  Step(20);
  EXPECT_GT(Speed(car), 0.5f);  // drives again
}

TEST_F(CarWorldTest, PauseThenResumeGivesBackTheExactVelocity) {
  CarController& car = SceneCar();
  Hold(KeyCode::UpArrow);
  Hold(KeyCode::RightArrow);
  Step(60);
  const Vector3 velocity = car.rb->velocity();
  ASSERT_GT(glm::length(velocity), 1.0f);

  car.Pause();
  EXPECT_TRUE(car.b_Pause);
  EXPECT_TRUE(car.rb->isKinematic);
  // The velocity is kept in tmpVelocity while the body is kinematic, and the resume below hands
  // back this same value.
  EXPECT_EQ(car.tmpVelocity, velocity);
  const Vector3 pausedAt = car.transform().position();
  // Both keys stay held through the pause, so unchanged throttle and steering show that the input
  // is not processed either.
  const float throttle = car.Input_Acceleration;
  const float steering = car.btn_Rotation;
  Step(50);
  EXPECT_EQ(car.transform().position(), pausedAt);
  EXPECT_EQ(car.Input_Acceleration, throttle);  // the step does not run while paused
  EXPECT_EQ(car.btn_Rotation, steering);

  // Pause is a toggle: the second call resumes. No step runs before the checks, so the velocity
  // can be compared exactly.
  car.Pause();
  EXPECT_FALSE(car.b_Pause);
  EXPECT_FALSE(car.rb->isKinematic);
  EXPECT_EQ(car.rb->velocity(), velocity);
}

TEST_F(CarWorldTest, ACarPausedWhileRespawningStaysFrozenOnResume) {
  CarController& car = SceneCar();
  car.Pause();
  // Set between the two calls, so the resume sees a respawn in progress: it clears b_Pause but
  // leaves the body kinematic.
  car.b_CarIsRespawning = true;
  car.Pause();
  EXPECT_FALSE(car.b_Pause);
  EXPECT_TRUE(car.rb->isKinematic);
}

TEST_F(CarWorldTest, PauseHoldsTheCarsSounds) {
  CarController& car = SceneCar();
  ASSERT_TRUE(car.audio_);
  // The sound has to be playing first, so that the pause has something to hold and the resume
  // something to continue.
  car.audio_->play();
  car.Pause();
  EXPECT_TRUE(car.audio_->is_paused());
  car.Pause();
  EXPECT_TRUE(car.audio_->is_playing());
}

TEST_F(CarWorldTest, LandingRedrawBlocksASecondCopyForOneSecondFrozenWhilePaused) {
  CarController& car = SceneCar();
  ASSERT_TRUE(car.start_sequence("I_AllowRandomCarValue"));
  // The flag drops as soon as the sequence is started, before any step, so a second landing in the
  // same frame is already blocked.
  EXPECT_FALSE(car.b_allowRandomCarValue);
  Step(25);
  EXPECT_FALSE(car.b_allowRandomCarValue);
  // The flag is set directly instead of through Pause(), so this checks the sequence's own wait on
  // b_Pause.
  car.b_Pause = true;
  const float held = car.t;
  Step(100);
  EXPECT_EQ(car.t, held);
  EXPECT_FALSE(car.b_allowRandomCarValue);
  car.b_Pause = false;
  // The 25 steps before the hold and these 30 together carry t to its end; the 100 steps in
  // between add nothing. The timer finishes on exactly 1, not a little past it.
  Step(30);
  EXPECT_EQ(car.t, 1.0f);
  EXPECT_TRUE(car.b_allowRandomCarValue);
  EXPECT_FALSE(car.is_sequence_running("I_AllowRandomCarValue"));
}

TEST_F(CarWorldTest, ALandingAfterAJumpStartsTheRedraw) {
  CarController& car = SpawnCar(Vector3(6.0f, 1.0f, 0.0f));  // dropped from a metre
  bool started = false;
  // Looks after each step and stops at the first one with the sequence running. Stepping on could
  // let it finish and set b_allowRandomCarValue back to true before the last check.
  for (int step = 0; step < 60 && !started; ++step) {
    Step();
    started = car.is_sequence_running("I_AllowRandomCarValue");
  }
  EXPECT_TRUE(started);
  EXPECT_FALSE(car.b_allowRandomCarValue);
}

// Copies of the car template with one controller field changed, each in a content folder of its own.
class BrokenCarTemplateTest : public ::testing::Test {
 protected:
  // Parses the file anew on each call, so a change made for one case does not carry over to the
  // next.
  static nlohmann::json CarJson() {
    std::ifstream in(testing_support::content_dir() + "/" + car_testing::kCarTemplate);
    return nlohmann::json::parse(in);
  }
  // Returns a reference into `car`, so edits through it change the caller's document, which must
  // outlive the reference.
  static nlohmann::json& ControllerFields(nlohmann::json& car) {
    for (auto& c : car["components"])
      if (c["type"] == "CarController") return c["fields"];
    // ADD_FAILURE records the failure without leaving the function, so a valid reference still has
    // to be returned.
    ADD_FAILURE() << "the template has no CarController";
    return car;
  }
  /// Loads the template; the load error, or "" when it loads.
  static std::string LoadError(const nlohmann::json& car) {
    const std::string dir = testing_support::make_temp_dir("broken-car");
    testing_support::write_file(dir + "/" + car_testing::kCarTemplate, car.dump());
    // The templates the car names (its skid mark) come from the game's content.
    const std::string mark = "templates/effects/skid_mark.json";
    std::ifstream in(testing_support::content_dir() + "/" + mark);
    testing_support::write_file(dir + "/" + mark, std::string(std::istreambuf_iterator<char>(in), {}));
    std::string error;
    try {
      // The world lives inside the try block, so it is destroyed before the folder it reads from
      // is removed, whether or not the load throws.
      engine::World world(testing_support::config_for(dir));
      world.assets().load_template(car_testing::kCarTemplate);
    } catch (const engine::DataError& e) {
      error = e.what();
    }
    std::filesystem::remove_all(dir);
    return error;
  }
};

// The control case: the copied folder loads as it stands, so an error in the next test comes from
// the changed field.
TEST_F(BrokenCarTemplateTest, TheUnchangedTemplateLoads) { EXPECT_EQ(LoadError(CarJson()), ""); }

TEST_F(BrokenCarTemplateTest, MissingWheelsCurvesAndListsAreRefusedOnOneLine) {
  const std::string where = std::string(car_testing::kCarTemplate) + ": object 'Car_01': component 'CarController': ";
  struct Case {
    const char* field;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each one
    // edits the field's value in place.
    void (*change)(nlohmann::json&);
    std::string expected;
  };
  // Removing the last entry of a list of four gives "has 3", while a null entry keeps the count
  // and is reported as naming no object.
  const Case cases[] = {
      {"RayCastWheels", [](nlohmann::json& f) { f.erase(f.end() - 1); },
       where + "field 'RayCastWheels': needs 4 ray origins, has 3"},
      {"Wheel_Z_Rotate", [](nlohmann::json& f) { f[2] = nullptr; },
       where + "field 'Wheel_Z_Rotate': an entry names no object"},
      {"Wheel_X_Rotate", [](nlohmann::json& f) { f.erase(f.end() - 1); },
       where + "field 'Wheel_X_Rotate': needs a pivot per ray origin, has 3"},
      {"curve_01", [](nlohmann::json& f) { f["keys"] = nlohmann::json::array(); },
       where + "field 'curve_01': the curve has no keys"},
      {"t_ApplyForce", [](nlohmann::json& f) { f = nullptr; }, where + "field 't_ApplyForce': names no object"},
      {"tmpAngle", [](nlohmann::json& f) { f = nlohmann::json::array({0, 0}); },
       where + "field 'tmpAngle': holds 4 values, has 2"},
  };
  for (const Case& c : cases) {
    nlohmann::json json = CarJson();
    nlohmann::json& fields = ControllerFields(json);
    c.change(fields[c.field]);
    // The whole message is compared, so extra text or a second reported problem would fail the
    // case too.
    EXPECT_EQ(LoadError(json), c.expected) << c.field;
  }
}

TEST(CarBuiltInCode, ACarWithoutWheelsIsReportedAndStaysOff) {
  std::vector<std::string> errors;
  engine::log::set_sink([&](engine::log::Level level, std::string_view line) {
    // Keeps errors only, since lines of other levels would upset the exact comparison at the end.
    if (level == engine::log::Level::Error) errors.emplace_back(line);
  });
  engine::World world(testing_support::config_for(testing_support::content_dir()));
  auto& car = world.create_object("Bare").add_component<CarController>();
  // Three frames but a single expected message: the car is switched off after the first report and
  // does not repeat it.
  world.run_frames(3, 0.02);
  // The sink holds `errors` by reference, so it is detached before that vector goes out of scope.
  engine::log::set_sink({});
  EXPECT_FALSE(car.enabled());
  EXPECT_EQ(errors, std::vector<std::string>{
                        "CarController on 'Bare': field 'RayCastWheels': needs 4 ray origins, has 0; the car is switched off"});
}

}  // namespace
