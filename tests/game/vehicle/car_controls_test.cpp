// The car's controls: touch entry points, key names, stored bindings, the two
// pedal and steering layouts, and the respawn request.

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/common/game_modes.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

using car_testing::CarWorldTest;
using engine::KeyCode;

// Each case replays touch calls in order on a fresh car and checks all four flags. The pedals are
// not symmetrical: pressing the accelerator clears the brake, pressing the brake leaves the
// accelerator set, and releasing either one clears both. So accelerate then brake ends with both
// set, while brake then accelerate ends with the accelerator alone. In steering, the last side
// pressed wins, and releasing it does not bring the other side back.
TEST(CarTouchControls, EntryPointsSetAndClearThePairedFlags) {
  using Op = void (CarController::*)();
  struct Case {
    const char* name;
    // Run front to back; the order is part of the case, since the same two presses swapped can
    // give another result.
    std::vector<Op> calls;
    bool acce, brk, left, right;
  };
  const Case cases[] = {
      {"AccelerateThenBrakeKeepsBoth", {&CarController::Btn_AccelerationActivate, &CarController::Btn_BreakActivate},
       true, true, false, false},
      {"BrakeThenAccelerateClearsBrake", {&CarController::Btn_BreakActivate, &CarController::Btn_AccelerationActivate},
       true, false, false, false},
      {"ReleasingTheAcceleratorClearsTheBrake",
       {&CarController::Btn_AccelerationActivate, &CarController::Btn_BreakActivate,
        &CarController::Btn_AccelerationDeactivate},
       false, false, false, false},
      {"ReleasingTheBrakeClearsBoth", {&CarController::Btn_AccelerationActivate, &CarController::Btn_BreakDeactivate},
       false, false, false, false},
      {"LeftWhileRightHeldClearsRight", {&CarController::Btn_RightActivate, &CarController::Btn_LeftActivate},
       false, false, true, false},
      {"ThenReleasingLeftLeavesBothReleased",
       {&CarController::Btn_RightActivate, &CarController::Btn_LeftActivate, &CarController::Btn_LeftDeactivate},
       false, false, false, false},
      {"RightWhileLeftHeldClearsLeft", {&CarController::Btn_LeftActivate, &CarController::Btn_RightActivate},
       false, false, false, true},
      {"ReleasingRightKeepsLeftReleased", {&CarController::Btn_RightActivate, &CarController::Btn_RightDeactivate},
       false, false, false, false},
  };
  for (const Case& c : cases) {
    // A new car per case, so that no flag left by one case can decide the next.
    CarController car;
    for (Op op : c.calls) (car.*op)();
    EXPECT_EQ(car.b_btn_Acce, c.acce) << c.name;
    EXPECT_EQ(car.b_btn_Break, c.brk) << c.name;
    EXPECT_EQ(car.b_btn_Left, c.left) << c.name;
    EXPECT_EQ(car.b_btn_Right, c.right) << c.name;
  }
}

// The button only raises b_RespawnMobile; a later physics step acts on it. Each refusing case sets
// one flag alone, which shows that any one of the three is enough to block the request.
TEST(CarTouchControls, RespawnButtonOnlyAsksWhileTheCarIsInPlay) {
  struct Case {
    bool finished, countdown, respawning, expected;
  };
  const Case cases[] = {{false, false, false, true},
                        {true, false, false, false},
                        {false, true, false, false},
                        {false, false, true, false}};
  for (const Case& c : cases) {
    CarController car;
    car.raceIsFinished = c.finished;
    car.b_CountdownActivate = c.countdown;
    car.b_CarIsRespawning = c.respawning;
    car.Btn_Respawn();
    EXPECT_EQ(car.b_RespawnMobile, c.expected) << c.finished << c.countdown << c.respawning;
  }
}

// The lookup takes the name letter for letter: a change of case or an added space gives
// KeyCode::None rather than a near match.
TEST(CarBindings, KeyNamesResolveExactlyOrBindNothing) {
  const CarController car;
  struct Case {
    const char* name;
    KeyCode code;
  };
  const Case cases[] = {{"LeftArrow", KeyCode::LeftArrow}, {"UpArrow", KeyCode::UpArrow},
                        {"H", KeyCode::H},                 {"Joystick1Button19", KeyCode::Joystick1Button19},
                        {"", KeyCode::None},               {"leftarrow", KeyCode::None},
                        {"Left Arrow", KeyCode::None}};
  for (const Case& c : cases) EXPECT_EQ(car.FindTheKeyCodeUpdate(c.name), c.code) << '"' << c.name << '"';
}

// All five parameters are strings, so two swapped ones would still compile. Five different values
// make such a swap show.
TEST(CarBindings, InitPlayerButtonSetsTheFiveNamesInOrder) {
  CarController car;
  car.InitPlayerButton("L", "R", "A", "B", "X");
  EXPECT_EQ(car.Input_Left, "L");
  EXPECT_EQ(car.Input_Right, "R");
  EXPECT_EQ(car.Input_Accelerator, "A");
  EXPECT_EQ(car.Input_Break, "B");
  EXPECT_EQ(car.Respawn, "X");
}

// The Input_ fields hold pad names and the key_ fields keyboard keys. Left and right share one
// axis while the pedals have one each, so by default the car steers by the shared layout and uses
// separate pedals. Other tests here rely on these defaults.
TEST_F(CarWorldTest, PlayerOnesCarLoadsPlayerOnesStoredBindingsOnStart) {
  CarController& car = SceneCar();
  EXPECT_EQ(car.playerNumber, 1);
  EXPECT_EQ(car.Input_Left, "Joystick1Axis1");
  EXPECT_EQ(car.Input_Right, "Joystick1Axis1");
  EXPECT_EQ(car.Input_Accelerator, "Joystick1Axis6");
  EXPECT_EQ(car.Input_Break, "Joystick1Axis5");
  EXPECT_EQ(car.Respawn, "Joystick1Button19");
  EXPECT_EQ(car.key_Left, KeyCode::LeftArrow);
  EXPECT_EQ(car.key_Right, KeyCode::RightArrow);
  EXPECT_EQ(car.key_Up, KeyCode::UpArrow);
  EXPECT_EQ(car.key_Down, KeyCode::DownArrow);
  EXPECT_EQ(car.key_Respawn, KeyCode::H);
}

// Bindings are read again when UpdateCarInputs runs, so the store and playerNumber must both be
// changed before the call. One keyboard entry and one pad entry are deleted, to cover both kinds
// of binding.
TEST_F(CarWorldTest, UpdateCarInputsReadsTheCarsOwnPlayerAndMissingKeysBindNothing) {
  CarController& car = SceneCar();
  engine::Store& store = world.store();
  store.delete_key(PrefKeys::BindingDesktop(2, "Right"));
  store.delete_key(PrefKeys::BindingPad(2, "Left"));
  car.playerNumber = 2;
  car.UpdateCarInputs();
  EXPECT_EQ(car.key_Left, KeyCode::S);
  EXPECT_EQ(car.key_Up, KeyCode::E);
  EXPECT_EQ(car.key_Down, KeyCode::D);
  EXPECT_EQ(car.key_Respawn, KeyCode::C);
  // A missing entry leaves the key unbound. That differs from a stored name that names no key,
  // which falls back to the default key.
  EXPECT_EQ(car.key_Right, KeyCode::None);
  EXPECT_EQ(car.Input_Break, "Joystick2Axis5");
  EXPECT_EQ(car.Input_Left, "");
}

TEST_F(CarWorldTest, AStoredKeyNameThatNamesNoKeyDrivesWithItsDefaultAndIsReportedOnce) {
  CarController& car = SceneCar();
  world.store().set_string(PrefKeys::BindingDesktop(1, "Left"), "Banana");
  std::vector<std::string> lines;
  engine::log::set_sink([&](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
  // Repeated loads stand for restarts: the bad name is met five times, yet just one line may be
  // written.
  for (int restart = 0; restart < 5; ++restart) car.UpdateCarInputs();
  // The sink holds a reference to the local lines, so it has to go before the test can return. The
  // ASSERT below returns early when it fails, which is why the sink is removed first.
  engine::log::set_sink({});
  EXPECT_EQ(car.key_Left, KeyCode::LeftArrow);
  EXPECT_EQ(car.key_Right, KeyCode::RightArrow);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("PP_1_Desktop_Left holds \"Banana\""), std::string::npos) << lines[0];
}

// The car has already loaded its keys when the mode changes. Online the call leaves them as they
// were, so key_Left keeps LeftArrow and the newly stored "A" is not picked up.
TEST_F(CarWorldTest, UpdateCarInputsDoesNothingOnline) {
  CarController& car = SceneCar();
  world.store().set_string(PrefKeys::Which_GameMode, GameMode::OnlineMultiPlayer);
  world.store().set_string(PrefKeys::BindingDesktop(1, "Left"), "A");
  car.UpdateCarInputs();
  EXPECT_EQ(car.key_Left, KeyCode::LeftArrow);
}

// One physics step with one control held, read off the throttle.
struct PedalCase {
  const char* name;
  std::string accelerator, brake;  // axis names: equal names share one axis
  int axis;                        // pad 1 axis moved, 0 none
  float axisValue;
  KeyCode key;
  float expectedThrottle;
  bool expectedMoveForward;  // starts true; the brake pedal of separate axes clears it
};

class CarPedalTest : public CarWorldTest, public ::testing::WithParamInterface<PedalCase> {};

// The car settles first, then gets its layout by having its axis names overwritten, and then one
// control is moved for exactly one step. The expected throttle is therefore the change made by a
// single step: 0.16 up for the accelerator, 0.08 down for the brake.
TEST_P(CarPedalTest, ThrottleFollowsThePedalLayout) {
  const PedalCase& c = GetParam();
  CarController& car = SceneCar();
  Step(10);
  // The expected values are counted from zero, so any throttle left over from settling would shift
  // them all.
  ASSERT_EQ(car.Input_Acceleration, 0.0f);
  car.Input_Accelerator = c.accelerator;
  car.Input_Break = c.brake;
  if (c.axis) world.input().set_axis(1, c.axis, c.axisValue);
  if (c.key != KeyCode::None) Hold(c.key);
  Step();
  EXPECT_FLOAT_EQ(car.Input_Acceleration, c.expectedThrottle);
  EXPECT_EQ(car.b_CarMoveForward, c.expectedMoveForward);
  // Either pedal sets b_CarAccelerate, because the test is for a throttle other than zero: braking
  // to −0.08 counts as well.
  EXPECT_EQ(car.b_CarAccelerate, c.expectedThrottle != 0.0f);
}

// The axis works as a switch, not as an amount: −0.6 on the shared axis gives the same 0.16 as a
// full 1.0 on its own axis or the key. Several cases sit right at a limit: 0.99 is not yet 1 and
// gives nothing, and exactly −0.5 still lies in the dead zone.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CarPedalTest,
    ::testing::Values(
        // Separate pedals: the accelerator counts only at exactly 1, the brake above 0.
        PedalCase{"AcceleratorAxisFull", "Joystick1Axis6", "Joystick1Axis5", 6, 1.0f, KeyCode::None, 0.16f, true},
        PedalCase{"AcceleratorAxisAlmostFull", "Joystick1Axis6", "Joystick1Axis5", 6, 0.99f, KeyCode::None, 0.0f, true},
        PedalCase{"BrakeAxisTouched", "Joystick1Axis6", "Joystick1Axis5", 5, 0.01f, KeyCode::None, -0.08f, false},
        PedalCase{"BrakeKey", "Joystick1Axis6", "Joystick1Axis5", 0, 0.0f, KeyCode::DownArrow, -0.08f, false},
        PedalCase{"AcceleratorKey", "Joystick1Axis6", "Joystick1Axis5", 0, 0.0f, KeyCode::UpArrow, 0.16f, true},
        // One shared axis: below −0.5 accelerates, above 0.5 brakes, and the pedal flag is left alone.
        PedalCase{"SharedAxisForward", "Joystick1Axis2", "Joystick1Axis2", 2, -0.6f, KeyCode::None, 0.16f, true},
        PedalCase{"SharedAxisBack", "Joystick1Axis2", "Joystick1Axis2", 2, 0.6f, KeyCode::None, -0.08f, true},
        PedalCase{"SharedAxisDeadZone", "Joystick1Axis2", "Joystick1Axis2", 2, -0.5f, KeyCode::None, 0.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The accelerator must be pressed first, as pressing it second would clear the brake flag and
// leave nothing to decide. With both flags set the step gives 0.16, the same as the accelerator
// alone.
TEST_F(CarWorldTest, BothTouchPedalsAccelerate) {
  CarController& car = SceneCar();
  car.Btn_AccelerationActivate();
  car.Btn_BreakActivate();
  Step();
  EXPECT_FLOAT_EQ(car.Input_Acceleration, 0.16f);
}

// b_AutoAcceleration makes this a computer car. Both keys stay held to the end, so in the second
// half the left key is down while the right flag is set, and the car must still turn right.
TEST_F(CarWorldTest, AComputerCarReadsNoKeysOnlyItsFlags) {
  CarController& car = SceneCar();
  car.b_AutoAcceleration = true;
  Hold(KeyCode::UpArrow);
  Hold(KeyCode::LeftArrow);
  Step(5);
  EXPECT_EQ(car.Input_Acceleration, 0.0f);
  EXPECT_EQ(car.turnDirection, 0);
  // These are the same flags the touch buttons set; a computer car is driven through them.
  car.b_btn_Acce = true;
  car.b_btn_Right = true;
  Step();
  EXPECT_GT(car.Input_Acceleration, 0.0f);
  EXPECT_EQ(car.turnDirection, 1);
}

// turnDirection is −1 for left, 0 for centred and 1 for right. A human car going from one side to
// the other spends one step at 0, while a computer car goes straight across.
TEST_F(CarWorldTest, SwitchingSidesPassesOneCentredStepForAHumanOnly) {
  CarController& car = SceneCar();
  Hold(KeyCode::LeftArrow);
  Step(5);
  ASSERT_EQ(car.turnDirection, -1);
  Hold(KeyCode::LeftArrow, false);
  Hold(KeyCode::RightArrow);
  Step();
  // The right key is already down in this step, so the 0 comes from the change of side and not
  // from a moment with no key held.
  EXPECT_EQ(car.turnDirection, 0);
  Step();
  EXPECT_EQ(car.turnDirection, 1);

  // A computer car switches at once.
  Hold(KeyCode::RightArrow, false);
  car.b_AutoAcceleration = true;
  car.b_btn_Left = true;
  Step();
  // The car was still turning right before this step, so reaching −1 here is already a direct
  // switch without a centred step.
  ASSERT_EQ(car.turnDirection, -1);
  car.b_btn_Left = false;
  car.b_btn_Right = true;
  Step();
  EXPECT_EQ(car.turnDirection, 1);
}

// With one axis for both sides the sign picks the side: −0.4 turns left. The later 0.39 must bring
// a car that is already turning back to 0, so the old direction is not kept.
TEST_F(CarWorldTest, SharedSteeringAxisSteersBothWays) {
  CarController& car = SceneCar();  // "Joystick1Axis1" for both sides
  world.input().set_axis(1, 1, -0.4f);
  Step(3);
  EXPECT_EQ(car.turnDirection, -1);
  EXPECT_LT(car.btn_Rotation, 0.0f);
  world.input().set_axis(1, 1, 0.39f);  // inside the dead zone: centres
  Step();
  EXPECT_EQ(car.turnDirection, 0);
}

// Collects the car's respawn messages so that a test can compare the whole list, both text and
// order. Those messages are Info lines, so the level is lowered for the test and put back to
// Warning afterwards.
class CarRespawnRequestTest : public CarWorldTest {
 protected:
  void SetUp() override {
    CarWorldTest::SetUp();
    engine::log::set_level(engine::log::Level::Info);
    engine::log::set_sink([this](engine::log::Level level, std::string_view line) {
      // Other lines are dropped here; the search is case-sensitive.
      if (level == engine::log::Level::Info && line.find("Respawn") != std::string_view::npos) lines.emplace_back(line);
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it must not outlive it.
    engine::log::set_sink({});
    engine::log::set_level(engine::log::Level::Warning);
  }
  std::vector<std::string> lines;  // the respawn messages the car wrote
};

// Two messages mark two stages: "Respawn" when the request is taken, "Car Respawn" when the car
// really respawns. Online only the first appears.
TEST_F(CarRespawnRequestTest, TheRespawnKeyRespawnsAHumanCarInPlay) {
  CarController& car = SceneCar();
  Hold(KeyCode::H);
  Step();
  EXPECT_TRUE(car.b_CarIsRespawning);
  EXPECT_EQ(lines, (std::vector<std::string>{"Respawn", "Car Respawn"}));
}

// The step clears the flag as it acts on it, so one tap does not ask again on later steps.
TEST_F(CarRespawnRequestTest, TheTouchRequestIsConsumedByTheNextStep) {
  CarController& car = SceneCar();
  car.Btn_Respawn();
  Step();
  EXPECT_FALSE(car.b_RespawnMobile);
  EXPECT_TRUE(car.b_CarIsRespawning);
}

// The key stays down throughout, and each step has exactly one reason to refuse. One flag is
// cleared and the next set with no step between them, because a step with none set would respawn
// the car.
TEST_F(CarRespawnRequestTest, RequestsAreIgnoredAtTheStartAfterTheFinishAndForComputerCars) {
  CarController& car = SceneCar();
  Hold(KeyCode::H);
  car.b_CountdownActivate = true;
  Step();
  car.b_CountdownActivate = false;
  car.raceIsFinished = true;
  Step();
  car.raceIsFinished = false;
  car.b_AutoAcceleration = true;
  Step();
  EXPECT_FALSE(car.b_CarIsRespawning);
  EXPECT_TRUE(lines.empty());
}

TEST_F(CarRespawnRequestTest, OnlineTheRequestIsOnlyLogged) {
  CarController& car = SceneCar();
  world.store().set_string(PrefKeys::Which_GameMode, GameMode::OnlineMultiPlayer);
  // The stored pad binding for respawn, so this request comes from the pad rather than the
  // keyboard.
  world.input().set_pad_button(1, 19, true);  // "Joystick1Button19"
  Step();
  EXPECT_FALSE(car.b_CarIsRespawning);
  EXPECT_EQ(lines, (std::vector<std::string>{"Respawn"}));
}

}  // namespace
