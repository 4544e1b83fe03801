// The respawn: the queue that lets one car at a time move to a checkpoint, the
// choice of checkpoint, the timed sequence, respawn zones, and the roof watch.

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "game/track/car_path_follow.h"
#include "game/vehicle/check_car_on_his_back.h"
#include "game/vehicle/respawn_order.h"
#include "tests/game/track/race_test_world.h"
#include "tests/game/track/track_test_support.h"

namespace {

using engine::Vector3;
using race_testing::RaceWorldTest;
using race_testing::DevLog;
using track_test::LogCatcher;

// Drives the respawn from both ends: some tests call the queue directly with parked cars, others
// start a respawn and count steps until the car has paused, moved, reappeared and left the queue.
// The world runs fifty steps to the second, so Step(50) is one second, and the step counts sit
// just before or after a timed change. The fixture builds the ground and the queue object before
// anything else, and the tests then add numbered checkpoints and cars. The roof tests extend the
// same fixture with an overturned car whose watch starts a respawn by itself.
class RespawnTest : public RaceWorldTest {
 protected:
  void SetUp() override {
    Ground();
    queue = &world.create_object("RespawnOrderList").add_component<respawnOrder>();
  }
  // The object's name carries the checkpoint number: the queue reads it as an integer, so "7"
  // becomes 7 in listNumber.
  engine::GameObject& Checkpoint(const std::string& number, const Vector3& position, float yaw = 0.0f) {
    engine::GameObject& c = world.create_object(number);
    c.tag = "Checkpoint";
    c.transform.set_position(position);
    c.transform.set_rotation(race_testing::Yaw(yaw));
    return c;
  }
  /// A human car standing on the ground.
  CarController& Parked(const Vector3& position, int playerNumber = 1) {
    return Car(position + Vector3(0, 0.05f, 0), 0, playerNumber);
  }
  std::vector<bool> CanMove() const { return {queue->canMove.begin(), queue->canMove.end()}; }
  // Destroyed clouds are skipped because they can still be in the world's object list.
  int Clouds() const {
    int n = 0;
    for (const auto& o : world.objects()) n += o->name == "RespawnCloud" && !o->is_destroyed();
    return n;
  }

  // Set in SetUp; the world owns the component, so it is not deleted here.
  respawnOrder* queue = nullptr;
};

// ---------------------------------------------------------------- the queue

TEST_F(RespawnTest, TwoCarsForOneCheckpointTakeTurns) {
  engine::GameObject& seven = Checkpoint("7", {0, 0, 0});
  CarController& a = Parked({-5, 0, 0});
  CarController& b = Parked({5, 0, 0}, 2);
  queue->Vexo_AddCarToRespawnList(&a, &seven);
  queue->Vexo_AddCarToRespawnList(&b, &seven);
  // canMove has one entry per queued car, in order of arrival, while listNumber has one per
  // claimed checkpoint. Two cars for checkpoint 7 therefore give two flags but a single 7.
  EXPECT_EQ(CanMove(), (std::vector<bool>{true, false}));
  EXPECT_EQ(queue->listNumber, std::vector<int>{7});
  EXPECT_TRUE(queue->carCanGoToRespawnPosition(&a));
  EXPECT_FALSE(queue->carCanGoToRespawnPosition(&b));

  EXPECT_TRUE(queue->UpdateCarToRespawn(&a));
  ASSERT_EQ(queue->carList.size(), 1u);
  EXPECT_EQ(queue->carList[0].get(), &b);
  EXPECT_EQ(CanMove(), std::vector<bool>{true});
  EXPECT_EQ(queue->listNumber, std::vector<int>{7}) << "b holds the checkpoint now";
  EXPECT_FALSE(queue->carCanGoToRespawnPosition(&a)) << "a is no longer queued";

  EXPECT_TRUE(queue->UpdateCarToRespawn(&b));
  EXPECT_TRUE(queue->carList.empty());
  EXPECT_TRUE(queue->checkPointNumber.empty());
  EXPECT_TRUE(queue->canMove.empty());
  EXPECT_TRUE(queue->listNumber.empty());
}

TEST_F(RespawnTest, TheCheckpointPassesToTheEarliestWaitingCarForIt) {
  engine::GameObject& seven = Checkpoint("7", {0, 0, 0});
  engine::GameObject& three = Checkpoint("3", {0, 0, 10});
  CarController& a = Parked({-6, 0, 0});
  CarController& b = Parked({-2, 0, 0}, 2);
  CarController& c = Parked({2, 0, 0}, 3);
  CarController& d = Parked({6, 0, 0}, 4);
  queue->Vexo_AddCarToRespawnList(&a, &seven);
  queue->Vexo_AddCarToRespawnList(&b, &three);  // another checkpoint: in parallel
  queue->Vexo_AddCarToRespawnList(&c, &seven);
  queue->Vexo_AddCarToRespawnList(&d, &seven);
  EXPECT_EQ(CanMove(), (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(queue->listNumber, (std::vector<int>{7, 3}));

  queue->UpdateCarToRespawn(&a);
  EXPECT_EQ(CanMove(), (std::vector<bool>{true, true, false})) << "b, c (now allowed), d";
  // The released 7 leaves the front of the list and is claimed again for c at the end, so {7, 3}
  // becomes {3, 7}.
  EXPECT_EQ(queue->listNumber, (std::vector<int>{3, 7}));
  queue->UpdateCarToRespawn(&b);
  EXPECT_EQ(CanMove(), (std::vector<bool>{true, false})) << "b's release does not touch checkpoint 7";
  EXPECT_EQ(queue->listNumber, std::vector<int>{7});
}

TEST_F(RespawnTest, ACheckpointWithoutANumberIsReportedAndClaimsNothing) {
  LogCatcher log;
  engine::GameObject& zero = Checkpoint("0", {0, 0, 0});
  engine::GameObject& start = Checkpoint("Start", {0, 0, 10});
  CarController& a = Parked({-5, 0, 0});
  CarController& b = Parked({0, 0, 5}, 2);
  CarController& c = Parked({5, 0, 0}, 3);
  queue->Vexo_AddCarToRespawnList(&a, &zero);
  queue->Vexo_AddCarToRespawnList(&b, &zero);
  queue->Vexo_AddCarToRespawnList(&c, &start);
  EXPECT_TRUE(log.Has({"respawnOrder on 'RespawnOrderList'", "checkPointNumber", "'Start' is not named by an integer"}));
  // Zero is a valid number, so a claims it and b has to wait. The car sent to 'Start' may move at
  // once but adds nothing to listNumber.
  EXPECT_EQ(CanMove(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(queue->listNumber, std::vector<int>{0});
  queue->UpdateCarToRespawn(&c);
  // c leaves without a claim, and b must stay blocked because a still holds checkpoint 0.
  EXPECT_EQ(CanMove(), (std::vector<bool>{true, false})) << "releasing nothing hands nothing on";
}

TEST_F(RespawnTest, TheSpotIsTakenOnlyByAnotherCar) {
  CarController& a = Parked({0, 0, 0});
  Pin(a);
  Step(5);
  // The result reads the other way round from the name: carCanRespawn returns true when another
  // car occupies the spot, and false when it is free.
  EXPECT_FALSE(queue->carCanRespawn(&a)) << "its own colliders do not count";
  engine::GameObject& cone = Box("Cone", "Untagged", {0, 0.2f, 0.3f}, {0.2f, 0.4f, 0.2f});
  EXPECT_FALSE(queue->carCanRespawn(&a)) << "scenery does not count";
  world.destroy(cone);
  // Only 0.25 away from a on the ground plane, so the two cars overlap; at x = 3 below, b is clear
  // of it.
  CarController& b = Parked({0.15f, 0, 0.2f}, 2);
  Pin(b);
  Step(2);
  EXPECT_TRUE(queue->carCanRespawn(&a));
  b.transform().set_position({3, 0.05f, 0});
  Step(2);
  EXPECT_FALSE(queue->carCanRespawn(&a));
}

// ---------------------------------------------------------------- the checkpoint

struct ClosestCase {
  // Doubles as the suffix of the generated test name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  float targetZ;
  const char* expected;
};

class ClosestCheckpointTest : public RespawnTest, public ::testing::WithParamInterface<ClosestCase> {};

TEST_P(ClosestCheckpointTest, IsTheOneNearestThePathTarget) {
  const ClosestCase& c = GetParam();
  Checkpoint("1", {0, 0, 10});
  Checkpoint("2", {0, 0, 20});
  Checkpoint("3", {0, 0, -10});
  engine::GameObject& marker = world.create_object("P1_Target");
  marker.transform.set_position({0, 0, c.targetZ});
  // Measured from the car itself, checkpoint 2 would be nearest in every case, so the cases
  // expecting 1 or 3 would fail if the car's own position were used.
  CarController& car = Parked({30, 0, 30});  // far from all: only the target counts
  car.carPathFollow = &car.game_object().add_component<CarPathFollow>();
  // The path follower needs a step to find its target by name, so the marker has to exist before
  // it.
  Step();
  ASSERT_EQ(car.carPathFollow->target.get(), &marker);
  const engine::GameObject* found = car.FindClosestCheckpoint();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->name, c.expected) << c.name;
}

// Distances decide each case: 14 is 4 from checkpoint 1 and 6 from 2, and 16 is the reverse. At 15
// both are 5 away and the first one wins, while -4 is 6 from checkpoint 3 and 14 from 1.
INSTANTIATE_TEST_SUITE_P(Targets, ClosestCheckpointTest,
                         ::testing::Values(ClosestCase{"near_1", 14, "1"}, ClosestCase{"near_2", 16, "2"},
                                           ClosestCase{"tie_first_found_wins", 15, "1"},
                                           ClosestCase{"behind", -4, "3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RespawnTest, NoCheckpointFindsNothing) {
  CarController& car = Parked({0, 0, 0});
  Step();
  EXPECT_EQ(car.FindClosestCheckpoint(), nullptr);
}

// ---------------------------------------------------------------- the sequence

TEST_F(RespawnTest, TwoCarsRespawnOneAfterTheOtherOnTheSameCheckpoint) {
  DevLog log;
  engine::GameObject& seven = Checkpoint("7", {0, 0, 0}, 90);
  const Vector3 spot(0, 0.5f, 0);
  CarController& a = Parked({-5, 0, 5});
  CarController& b = Parked({5, 0, 5}, 2);
  Step(10);  // settled

  a.RespawnTheCar();
  // The two steps between the calls are short of the pause, so both cars are hidden at once while
  // a holds the first place in the queue.
  Step(2);
  b.RespawnTheCar();
  const Vector3 bStart = b.transform().position();
  EXPECT_EQ(log.Count("Car Respawn"), 2);
  EXPECT_TRUE(a.b_CarIsRespawning);
  EXPECT_FALSE(Visible(a));
  EXPECT_TRUE(BodyOf(a).isKinematic);
  EXPECT_EQ(Clouds(), 2);
  EXPECT_EQ(CanMove(), (std::vector<bool>{true, false}));

  Step(40);  // 0.84 s: a still pauses where it vanished
  EXPECT_NEAR(a.transform().position().x, -5.0f, 0.01f);
  Step(70);  // 2.24 s: a has moved, reappeared and released the checkpoint to b
  EXPECT_TRUE(Visible(a));
  EXPECT_FALSE(BodyOf(a).isKinematic);
  EXPECT_NEAR(a.transform().position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(a.transform().position().z, 0.0f, 1e-3f);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::fabs(glm::dot(a.transform().rotation(), seven.transform.rotation())), 1.0f, 1e-4f);
  EXPECT_EQ(Clouds(), 1) << "a's cloud is gone once it has moved";
  EXPECT_FALSE(Visible(b));
  EXPECT_EQ(b.transform().position(), bStart) << "b waited for a";
  EXPECT_EQ(CanMove(), std::vector<bool>{true});

  Step(100);  // 4.24 s: b has paused and moved onto the spot, where a still stands
  // Moving and reappearing are separate stages: b already stands at the checkpoint but stays
  // hidden and queued until a is out of the way.
  EXPECT_NEAR(glm::length(b.transform().position() - spot), 0.0f, 1e-4f);
  EXPECT_FALSE(Visible(b));
  EXPECT_EQ(Clouds(), 0);
  EXPECT_EQ(queue->carList.size(), 1u);
  Step(50);
  EXPECT_FALSE(Visible(b)) << "no time-out while the spot is taken";

  // Kinematic, so that physics does not carry a away from where it is put.
  BodyOf(a).set_kinematic(true);
  a.transform().set_position({4, 0.05f, 0});  // a drives off
  Step(5);
  EXPECT_TRUE(Visible(b));
  EXPECT_TRUE(queue->carList.empty());
  EXPECT_TRUE(queue->listNumber.empty());
  EXPECT_TRUE(b.b_CarIsRespawning) << "a human car's second of grace";
  // With the five steps before it, this makes 60 steps, or 1.2 s, enough to outlast the grace of
  // one second.
  Step(55);
  EXPECT_FALSE(b.b_CarIsRespawning);
}

TEST_F(RespawnTest, TheTimedStepsStandStillWhileTheCarIsPaused) {
  Checkpoint("1", {0, 0, 0});
  CarController& car = Parked({-5, 0, 0});
  Step(5);
  car.RespawnTheCar();
  // Half a second, still inside the pause before the move.
  Step(25);
  car.Pause();
  // Two seconds would be enough to finish the move if the timer kept running.
  Step(100);
  EXPECT_NEAR(car.transform().position().x, -5.0f, 0.01f) << "the pause before the move is held";
  // Pause is a toggle, so the second call lets the car go on.
  car.Pause();
  Step(50);  // 1.5 s unpaused in all: half way through the move
  EXPECT_GT(car.transform().position().x, -5.0f);
  EXPECT_LT(car.transform().position().x, 0.0f);
  EXPECT_TRUE(car.b_CarIsRespawning);
}

TEST_F(RespawnTest, AComputerCarIsReleasedAtOnceAndItsDriverReset) {
  Checkpoint("1", {0, 0, 0});
  TargetOf(2, {0, 0, 20});
  CarAI& ai = ComputerCar({-5, 0.05f, 0});
  CarController& car = CarOf(ai);
  Step(5);
  // Puts the driver in the state of one that is stuck and reversing, so that the reset of the two
  // flags can be seen.
  ai.HowManyTimeCarCantMove = 2;
  ai.CarMoveForward = false;
  ai.b_endBackward = true;
  car.RespawnTheCar();
  EXPECT_TRUE(ai.CarMoveForward);
  EXPECT_FALSE(ai.b_endBackward);
  EXPECT_EQ(ai.HowManyTimeCarCantMove, 2) << "not reset by the respawn";
  int frames = 0;
  while (car.b_CarIsRespawning && frames < 300) {
    Step();
    ++frames;
  }
  EXPECT_TRUE(Visible(car));
  // A car is hidden for more than 90 steps and a human's grace adds about 50, so a limit of 110
  // tells the two apart.
  EXPECT_LT(frames, 110) << "no second of grace for a computer car";
}

TEST_F(RespawnTest, ARespawnZoneRespawnsTheCarOnce) {
  DevLog log;
  Checkpoint("1", {0, 0, 10});
  Box("Zone", "RespawnZone", {0, 0.5f, 0}, {4, 1, 4}, 0, true);
  CarController& car = Parked({0, 0, 0});
  Step(3);
  EXPECT_TRUE(car.b_CarIsRespawning);
  // Each of the car's colliders entered the zone; only the first entry started a respawn.
  const int lines = log.Count("Car Respawn");
  // How many colliders enter depends on the car template, so only a lower bound is checked, and
  // the queue length shows that a single respawn began.
  EXPECT_GE(lines, 1);
  EXPECT_EQ(queue->carList.size(), 1u);
  car.RespawnTheCar();  // while already respawning: only the log line
  EXPECT_EQ(log.Count("Car Respawn"), lines + 1);
  EXPECT_EQ(queue->carList.size(), 1u);
}

TEST_F(RespawnTest, AHumanCannotAskAgainDuringItsGrace) {
  Checkpoint("1", {0, 0, 0});
  CarController& car = Parked({-5, 0, 0});
  Step(5);
  car.RespawnTheCar();
  // Stops on the step when the car reappears, which is when the grace begins, so the request below
  // falls well inside it.
  for (int i = 0; i < 200 && !Visible(car); ++i) Step();
  ASSERT_TRUE(Visible(car));
  car.Btn_Respawn();
  Step(10);
  EXPECT_FALSE(car.b_RespawnMobile);
  EXPECT_TRUE(queue->carList.empty()) << "no second respawn";
}

// ---------------------------------------------------------------- the roof watch

class RoofTest : public RespawnTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since it creates the ground and the queue that the respawn
    // relies on.
    RespawnTest::SetUp();
    Checkpoint("1", {0, 0, 10});
  }
  /// A car lying on its roof (its body resting on the ground); its own stuck watch is off
  /// (finished) so that only the roof acts.
  CarController& UpsideDown() {
    const engine::GameObject& tpl = world.assets().load_template(race_testing::kCarTemplate);
    const auto& model = *tpl.get_component<CarController>();
    // Height of the body's top above the car's origin. After half a turn about z that top is the
    // lowest point, so an origin at top + 0.005 leaves the roof just above the ground.
    const float top = BodyCentre(model).y + BodyHalfSize(model).y;
    const auto flipped = glm::angleAxis(engine::kPi, Vector3(0, 0, 1));
    auto& car = *world.instantiate(tpl, {0, top + 0.005f, 0}, flipped).get_component<CarController>();
    // The watch is added to the object that holds the roof collider, because that is where the
    // trigger events arrive.
    roof = &car.ColliderCarOnBack->game_object().add_component<CheckCarOnHisBack>();
    car.raceIsFinished = true;
    return car;
  }
  // Null until UpsideDown has built the car, so a test has to call that first.
  CheckCarOnHisBack* roof = nullptr;
};

TEST_F(RoofTest, TwoSecondsOnTheRoofRespawnTheCar) {
  CarController& car = UpsideDown();
  Step(5);
  ASSERT_TRUE(roof->is_sequence_running("CarOnBackTimer")) << "the roof touches the ground";
  // Now 100 steps, or 2.0 s, since the car was placed. The timer began only at the first contact,
  // a little later, so it has not run out yet; ten more steps take it past two seconds.
  Step(95);
  EXPECT_FALSE(car.b_CarIsRespawning);
  Step(10);
  EXPECT_TRUE(car.b_CarIsRespawning);
}

TEST_F(RoofTest, LeavingTheGroundCancelsTheTimer) {
  CarController& car = UpsideDown();
  Step(75);  // 1.5 s
  Pin(car);
  car.transform().set_position({0, 3, 0});
  Step(5);
  EXPECT_FALSE(roof->is_sequence_running("CarOnBackTimer"));
  // 130 steps, or 2.6 s, in all: a timer that had kept running would have fired by now.
  Step(50);
  EXPECT_FALSE(car.b_CarIsRespawning);
}

TEST_F(RoofTest, ZonesAndTheStartLineNeverCount) {
  CarController& car = UpsideDown();
  Pin(car);
  // Lifted clear of the ground, so that its contact does not start a timer and the calls below are
  // the sole source of events.
  car.transform().set_position({0, 3, 0});
  Step(2);
  struct TagCase {
    const char* tag;
    bool counts;
  };
  for (const TagCase& c : {TagCase{"TriggerAI", false}, TagCase{"TriggerStart", false}, TagCase{"Untagged", true},
                           TagCase{"Wall", true}}) {
    // Placed far from the car, so the physics does not report a contact of its own.
    engine::GameObject& thing = Box(std::string("Thing_") + c.tag, c.tag, {20, 0, 20}, {1, 1, 1}, 0, true);
    roof->on_trigger_enter(*thing.get_component<engine::Collider>());
    EXPECT_EQ(roof->is_sequence_running("CarOnBackTimer"), c.counts) << c.tag;
    // For tags that count, the exit has to stop the timer just started; otherwise the next case
    // would begin with one still running.
    roof->on_trigger_exit(*thing.get_component<engine::Collider>());
    EXPECT_FALSE(roof->is_sequence_running("CarOnBackTimer")) << c.tag;
  }
}

TEST_F(RoofTest, EveryContactRunsItsOwnTimer) {
  CarController& car = UpsideDown();
  Pin(car);
  car.transform().set_position({0, 3, 0});
  Step(2);
  engine::GameObject& first = Box("First", "Untagged", {20, 0, 20}, {1, 1, 1});
  engine::GameObject& second = Box("Second", "Untagged", {22, 0, 20}, {1, 1, 1});
  roof->on_trigger_enter(*first.get_component<engine::Collider>());
  Step(50);
  roof->on_trigger_enter(*second.get_component<engine::Collider>());
  Step(55);  // 2.1 s after the first contact, 1.1 s after the second
  // A restart at the second contact would put the respawn at 3 s, so the car would not be
  // respawning yet at 2.1 s.
  EXPECT_TRUE(car.b_CarIsRespawning) << "the first contact's timer was not restarted";
}

TEST_F(RoofTest, ADisabledRoofOrAPausedWatchDoesNotCount) {
  CarController& car = UpsideDown();
  Pin(car);
  car.transform().set_position({0, 3, 0});
  Step(2);
  engine::GameObject& thing = Box("Thing", "Untagged", {20, 0, 20}, {1, 1, 1});
  // With the roof's collider switched off, an entry is ignored and no timer starts.
  roof->boxCollider->set_enabled(false);
  roof->on_trigger_enter(*thing.get_component<engine::Collider>());
  EXPECT_FALSE(roof->is_sequence_running("CarOnBackTimer"));

  roof->boxCollider->set_enabled(true);
  // While paused, an entry does start the timer, but its time stands still: after 150 steps, or 3
  // s, it is still running and no respawn has begun.
  roof->Pause();
  roof->on_trigger_enter(*thing.get_component<engine::Collider>());
  Step(150);
  EXPECT_TRUE(roof->is_sequence_running("CarOnBackTimer"));
  EXPECT_FALSE(car.b_CarIsRespawning);
}

}  // namespace
