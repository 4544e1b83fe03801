// The online race on Track_01 with a local link: the grid from the race's
// set-up, the inputs that drive each car (and nothing else does), the hand-over
// to the computer, the countdown by frame numbers, the results of every car,
// the online pause page and a failing link.
#include "game/online/online_race.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/frontend/menu_manager.h"
#include "game/online/online_race_results.h"
#include "game/race/countdown.h"
#include "game/race/kmh.h"
#include "game/race/pause_manager.h"
#include "game/track/car_ai.h"
#include "tests/game/online/online_race_test_world.h"

namespace {

using online::InputBits::Accelerate;
using online_test::Machine;
using online_test::RaceSetupOf;

// The frame that shows "GO" and frees the cars. The first number appears at frame 50 and each of
// the three lasts 50 frames, so this is 50 + 3 * 50 = 200. RunTo stops before its argument, so
// RunTo(kRelease) leaves the cars held and RunTo(kRelease + 1) frees them.
constexpr uint32_t kRelease = online::OnlineRace::kFirstCountFrame + 3 * online::OnlineRace::kFramesPerCount;

int Page(const Machine& m) { return m.Manager().canvas_MainMenu->CurrentPage; }

TEST(OnlineRaceTest, TheGridComesFromTheSetUpWithComputerCarsFillingIt) {
  Machine m;
  m.Open(RaceSetupOf({{"Ann", 2, false}, {"Bob", 0, true}, {"Cid", 3, false}}, 2));
  EXPECT_TRUE(m.link->loaded());
  EXPECT_EQ(m.Race().CarOf(0), nullptr) << "nothing is placed before frame 0";
  m.RunTo(1);

  const auto& cars0 = m.Manager().inventoryItemCar->inventoryItem.at(0).Cars;
  // The car index each player picked in the set-up, by slot. It has three entries because the
  // fourth slot has no player.
  const int chosen[] = {2, 0, 3};
  const bool computer[] = {false, true, false, true};  // Bob races on autopilot; slot 4 is the computer's
  for (int s = 0; s < 4; ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    CarController& car = m.Car(s);
    EXPECT_EQ(car.playerNumber, s + 1);
    // Set for all four slots, not just the local one: each machine runs every car itself and
    // shares only the inputs.
    EXPECT_TRUE(car.b_IsMine);
    EXPECT_EQ(Game_Manager::IsComputerDriven(car), computer[s]);
    if (s < 3) EXPECT_EQ(car.game_object().name, cars0.at(static_cast<size_t>(chosen[s])).root->name);
    // With no key or axis bound, the car cannot read the keyboard directly; its controls can come
    // only from the frame inputs.
    EXPECT_EQ(car.key_Up, engine::KeyCode::None);
    EXPECT_TRUE(car.Input_Accelerator.empty());
  }
  // A slot without a player takes its car object's name as the driver's name.
  EXPECT_EQ(m.Race().driverNames, (std::vector<std::string>{"Ann", "Bob", "Cid", m.Car(3).game_object().name}));
  // Bob counts as human although the computer drives his car: this list tells who has a player,
  // not who is steering.
  EXPECT_EQ(m.Race().humanSlots, (std::vector<bool>{true, true, true, false}));
  // The local player (slot 3, "Cid") has the full-screen chase camera.
  ASSERT_TRUE(m.Manager().cam_P1);
  EXPECT_EQ(m.Manager().cam_P1->target.get(), m.Car(2).camTarget.get());
  EXPECT_FALSE(m.Manager().cam_P2 && m.Manager().cam_P2->game_object().active_self());
  EXPECT_EQ(m.Manager().lapcounter->lapNumber, 3);
}

TEST(OnlineRaceTest, EachSlotsInputsDriveItsCarAndOnlyIt) {
  Machine m;
  m.Open(RaceSetupOf({{"Ann", 1, false}, {"Bob", 1, false}}, 0));
  // The pedal is already down during the countdown, yet the car has to wait for the release before
  // it can move.
  m.link->set_input(1, Accelerate, 0);
  m.RunTo(kRelease + 150);
  EXPECT_TRUE(m.Car(1).b_btn_Acce);
  EXPECT_GT(m.Moved(1), 3.0f);
  EXPECT_FALSE(m.Car(0).b_btn_Acce);
  EXPECT_EQ(m.Car(0).Input_Acceleration, 0.0f);
  // A small allowance instead of exactly 0, so a slight shift on the start position does not count
  // as driving.
  EXPECT_LT(m.Moved(0), 1.0f);
}

TEST(OnlineRaceTest, TheSpeedReadoutFollowsThisMachinesCar) {
  Machine m;
  m.Open(RaceSetupOf({{"Ann", 1, false}, {"Bob", 1, false}}, 1));  // this machine is Bob, slot 2
  m.link->set_input(1, Accelerate, 0);
  m.RunTo(kRelease + 150);
  KMH* kmh = m.world->find_component<KMH>();
  ASSERT_TRUE(kmh && kmh->txtP1);
  // The two cars need clearly different speeds, or a readout that followed slot 1 by mistake would
  // show the same text and pass.
  ASSERT_GT(m.Car(1).Vexo_KMH(), 20);
  EXPECT_EQ(m.Car(0).Vexo_KMH(), 0);
  EXPECT_EQ(kmh->txtP1->text, KMH::SpeedText(m.Car(1).Vexo_KMH()));
}

TEST(OnlineRaceTest, TheKeyboardMovesTheLocalCarOnlyWhenItsInputArrives) {
  Machine m;
  constexpr int kDelay = 300;  // the key's controls apply 300 frames after they are sampled
  m.Open(RaceSetupOf({{"Ann", 1, false}, {"Bob", 1, false}}, 0), kDelay);
  m.world->input().set_key(engine::KeyCode::UpArrow, true);
  // Stops at frame 295, five short of the first frame that can carry the key: a sample taken at
  // frame 0 applies at frame 300. The cars were freed at 200, so it is not the countdown that
  // holds this one.
  m.RunTo(kDelay - 5);
  EXPECT_TRUE(m.link->submitted(kRelease) & Accelerate) << "the key is sampled and sent";
  // Released at frame 200 with the key held all along, and still nothing has moved it.
  EXPECT_FALSE(m.Car(0).b_CountdownActivate);
  EXPECT_EQ(m.Car(0).Input_Acceleration, 0.0f);
  EXPECT_LT(m.Moved(0), 1.0f);
  // Runs to frame 400, which gives the car about 100 frames with the pedal down.
  m.RunTo(kDelay + 100);
  EXPECT_TRUE(m.Car(0).b_btn_Acce);
  EXPECT_GT(m.Moved(0), 2.0f);
  EXPECT_FALSE(m.Car(1).b_btn_Acce);
}

TEST(OnlineRaceTest, APlayerWhoLeavesIsHandedToTheComputerAtThatFrame) {
  Machine m;
  m.Open(RaceSetupOf({{"Ann", 1, false}, {"Bob", 1, false}}, 0));
  m.link->leave(1, kRelease + 50);
  // Runs frames up to 249, so the leave set for frame 250 has not happened yet. The next call, up
  // to 251, runs just that one frame, which pins the hand-over to it exactly.
  m.RunTo(kRelease + 50);
  EXPECT_FALSE(Game_Manager::IsComputerDriven(m.Car(1)));
  EXPECT_LT(m.Moved(1), 1.0f);
  m.RunTo(kRelease + 51);
  EXPECT_TRUE(Game_Manager::IsComputerDriven(m.Car(1)));
  EXPECT_TRUE(m.Car(1).b_AutoAcceleration);
  m.RunTo(kRelease + 400);
  EXPECT_GT(m.Moved(1), 5.0f);
  EXPECT_FALSE(Game_Manager::IsComputerDriven(m.Car(0)));
}

TEST(OnlineRaceTest, TheCountdownShowsItsTextsByFrameAndReleasesTheCarsAtItsLastOne) {
  Machine m;
  m.Open(RaceSetupOf({{"Ann", 1, false}, {"Bob", 1, false}}, 0));
  // A reference to the live label, so each step below reads what the countdown shows at that
  // moment.
  const engine::Text& text = *m.Manager().countdown->txt_Countdown;
  EXPECT_FALSE(text.text.empty()) << "the waiting line before frame 0";
  struct Step {
    // The frame that would run next; the last one run is one less. So 51 looks at the label after
    // frame 50, the first to show "3", and 50 still finds it empty.
    uint32_t next;
    std::string shown;
    bool held;
  };
  const Step steps[] = {{1, "", true},           {50, "", true},           {51, "3", true}, {150, "2", true},
                        {kRelease, "1", true},   {kRelease + 1, "GO", false}, {kRelease + 50, "GO", false},
                        {kRelease + 51, "", false}};
  for (const Step& s : steps) {
    m.RunTo(s.next);
    SCOPED_TRACE("before frame " + std::to_string(s.next));
    EXPECT_EQ(text.text, s.shown);
    EXPECT_EQ(m.Car(0).b_CountdownActivate, s.held);
    // Slot 4 is the computer's car; it has to be held and freed on the same frame as the players'
    // cars.
    EXPECT_EQ(m.Car(3).b_CountdownActivate, s.held);
  }
  EXPECT_TRUE(m.Manager().lapcounter->startTimer);
  EXPECT_EQ(m.Race().releaseFrame, static_cast<int>(kRelease));
}

TEST(OnlineRaceTest, TheResultsListEveryCarByItsDriverAndTheRaceEndsWhenAllFinished) {
  Machine m;
  // Both players are on autopilot and there is one lap, so the race can reach its end without any
  // input.
  m.Open(RaceSetupOf({{"Ann", 1, true}, {"Bob", 2, true}}, 1, /*laps=*/1));
  m.RunTo(15000);  // stops by itself once the race is over (well before this)
  ASSERT_TRUE(m.Race().raceOver);
  EXPECT_TRUE(m.link->finished());
  EXPECT_FALSE(online::OnlineRaceDriver::InLockstep(*m.world, *m.link));
  for (bool done : m.Manager().lapcounter->raceFinished) EXPECT_TRUE(done);
  // The race has left lockstep by now, so the world is stepped directly instead of through the
  // driver.
  m.world->step_frame_us(engine::World::kFixedStepUs);  // the page shows its rows
  m.world->step_frame_us(engine::World::kFixedStepUs);
  EXPECT_EQ(Page(m), online::OnlineRace::kResultsPage);

  auto* results = m.world->find_component<online::OnlineRaceResults>();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->txt_Title->text, online::OnlineRaceResults::kFinalTitle);
  std::vector<std::string> names, places;
  for (engine::GameObject* row : results->objScoreContent->children()) {
    // A row's children are read by position: place, driver, then the time, which reads "racing"
    // for a car still on its way.
    places.push_back(row->children()[0]->get_component<engine::Text>()->text);
    names.push_back(row->children()[1]->get_component<engine::Text>()->text);
    EXPECT_NE(row->children()[2]->get_component<engine::Text>()->text, "racing");
  }
  EXPECT_EQ(places, (std::vector<std::string>{"1", "2", "3", "4"}));
  // The finishing order is not fixed by the test, so each name is counted instead of being
  // expected in a given row.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Ann"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Bob"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), m.Race().DriverName(3)), 1);
}

TEST(OnlineRaceTest, ThePausePageLetsTheRaceGoOnAndResumeHidesIt) {
  Machine m;
  m.Open(RaceSetupOf({{"Ann", 1, false}, {"Bob", 1, false}}, 0));
  m.link->set_input(0, Accelerate, 0);
  m.RunTo(kRelease + 20);
  Vexo::PauseMobile::OpenPauseMenu(m.Manager(), m.Manager().canvas_MainMenu.get());
  EXPECT_EQ(Page(m), Vexo::PauseMobile::kOnlinePausePage);
  const float before = m.Moved(0);
  // From frame 220 to 320: all 100 frames ran with the page open, because a machine that stopped
  // for its own pause would hold up everyone's frames.
  EXPECT_EQ(m.RunTo(kRelease + 120), 100);
  EXPECT_FALSE(m.Manager().b_Pause);
  EXPECT_FALSE(m.Car(0).b_Pause);
  EXPECT_GT(m.Moved(0), before + 1.0f);
  EXPECT_EQ(Page(m), Vexo::PauseMobile::kOnlinePausePage);

  engine::GameObject* resume = m.world->find("btn_ResumeOnline");
  ASSERT_NE(resume, nullptr);
  resume->get_component<engine::Button>()->press();
  m.RunTo(kRelease + 122);
  EXPECT_EQ(Page(m), online::OnlineRace::kRacePage);
}

/// The object named `name` under `o` (active or not).
engine::GameObject* Below(engine::GameObject& o, std::string_view name) {
  // Depth first, starting with the object itself, so a match higher up wins over one inside it.
  // The result is null when no name matches, which the caller has to check.
  if (o.name == name) return &o;
  for (engine::GameObject* c : o.children())
    if (engine::GameObject* found = Below(*c, name)) return found;
  return nullptr;
}

TEST(OnlineRaceTest, LeavingWithoutASessionOpensTheMenuAndPutsBackTheStoredDifficulty) {
  Machine m;
  // Stored before the race opens, so that there is a player's own value for the race to replace
  // and later put back.
  m.world->store().set_int("DifficultyChoise", 3);
  m.Open(RaceSetupOf({{"Ann", 1, false}, {"Bob", 1, false}}, 0));
  m.RunTo(60);
  EXPECT_EQ(m.world->store().get_int("DifficultyChoise"), online::OnlineRace::kOnlineDifficulty)
      << "every machine's computer drivers race at the same difficulty";
  Vexo::PauseMobile::OpenPauseMenu(m.Manager(), m.Manager().canvas_MainMenu.get());
  engine::GameObject* leave = Below(m.Manager().canvas_MainMenu->game_object(), "btn_LeaveOnline");
  ASSERT_NE(leave, nullptr);
  leave->get_component<engine::Button>()->press();
  // The press ends lockstep at once, but the scene changes only with the next world step, so that
  // step has to come before the checks on the menu.
  EXPECT_FALSE(online::OnlineRaceDriver::InLockstep(*m.world, *m.link));
  m.world->step_frame_us(engine::World::kFixedStepUs);
  EXPECT_EQ(m.world->scenes().active_scene_name(), "Menu");
  EXPECT_EQ(m.world->store().get_int("DifficultyChoise"), 3);
}

TEST(OnlineRaceTest, AFailingLinkStopsTheFramesAndShowsItsLine) {
  std::vector<std::string> errors;
  // The sink writes into errors by reference. The machine lives in the inner block and is
  // destroyed while the sink is still set, so lines logged during its teardown are counted too.
  engine::log::set_sink([&](engine::log::Level level, std::string_view line) {
    if (level >= engine::log::Level::Error) errors.emplace_back(line);
  });
  {
    Machine m;
    m.Open(RaceSetupOf({{"Ann", 1, false}, {"Bob", 1, false}}, 0));
    m.RunTo(kRelease + 10);
    m.link->fail("The host left the race.");
    // The first call meets the failure and the second finds the race already stopped. Neither runs
    // a frame, and the counter stays at 210.
    EXPECT_EQ(m.RunTo(kRelease + 100), 0);
    EXPECT_EQ(m.RunTo(kRelease + 200), 0);
    EXPECT_EQ(m.driver->frame(), kRelease + 10);
    EXPECT_EQ(m.Race().failureText, "The host left the race.");
    EXPECT_FALSE(online::OnlineRaceDriver::InLockstep(*m.world, *m.link));
    m.world->step_frame_us(engine::World::kFixedStepUs);
    m.world->step_frame_us(engine::World::kFixedStepUs);
    EXPECT_EQ(Page(m), online::OnlineRace::kResultsPage);
    auto* results = m.world->find_component<online::OnlineRaceResults>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->txt_Message->text, "The host left the race.");
    EXPECT_EQ(results->txt_Title->text, online::OnlineRaceResults::kStoppedTitle);
    EXPECT_TRUE(m.Car(0).b_Pause) << "nothing moves any more";
  }
  // Has to happen before errors goes out of scope, since the sink still refers to it.
  engine::log::set_sink({});
  // Exactly one line, although the race was asked to run on twice after the failure.
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& l) { return l.find("The host left the race.") != std::string::npos; }),
            1);
}

}  // namespace
