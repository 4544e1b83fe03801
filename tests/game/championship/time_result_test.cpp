// The results screen: recording finishers, rows and points, placing and coins,
// the standings and the unlock decision, on a small world built by hand.
#include "game/championship/time_result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/championship/championship_state.h"
#include "game/common/pref_keys.h"
#include "game/progress/lap_counter.h"
#include "game/vehicle/car_controller.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::LogCapture;

// Minutes are left out below 60 seconds and are not padded, while seconds take two digits and
// thousandths three: 605 gives "10:05:000". The sample fractions are halves and quarters, which a
// float holds exactly, so the expected thousandths do not depend on rounding.
TEST(TimeResultText, RaceTimes) {
  const std::pair<float, const char*> cases[] = {
      {59.5f, "59:500"}, {600.0f, "10:00:000"}, {3599.0f, "59:59:000"}, {45.25f, "45:250"},
      {75.5f, "1:15:500"}, {605.0f, "10:05:000"}, {0.0f, "00:000"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TimeResult::F_Timer(seconds), text) << seconds;
}

// Coins are 3000 divided by the place with the remainder dropped: place 7 pays 428 and place 13
// pays 230. Places of zero or less pay nothing, which also keeps the division away from zero.
TEST(TimeResultText, PlacingMessagesOrdinalsAndCoins) {
  struct Case {
    int place;
    const char* message;
    int coins;
  };
  // Places 11, 12, 13 and 111 take "th" although they end in 1, 2 or 3, while 21, 22 and 23 follow
  // their last digit. The congratulation is kept for places 1 to 3.
  const Case cases[] = {
      {1, "Congratulations You Come On The 1st Position !!", 3000},
      {2, "Congratulations You Come On The 2nd Position !!", 1500},
      {3, "Congratulations You Come On The 3rd Position !!", 1000},
      {4, "You Come On The 4th Position !!", 750},
      {5, "You Come On The 5th Position !!", 600},
      {7, "You Come On The 7th Position !!", 428},
      {11, "You Come On The 11th Position !!", 272},
      {12, "You Come On The 12th Position !!", 250},
      {13, "You Come On The 13th Position !!", 230},
      {21, "You Come On The 21st Position !!", 142},
      {22, "You Come On The 22nd Position !!", 136},
      {23, "You Come On The 23rd Position !!", 130},
      {111, "You Come On The 111th Position !!", 27},
      {0, "You Come On The 0th Position !!", 0},
      {-2, "You Come On The -2nd Position !!", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeResult::PlacingMessage(c.place), c.message) << c.place;
    EXPECT_EQ(TimeResult::CoinsForPlace(c.place), c.coins) << c.place;
  }
}

/// A track scene's result page built in code: a lap counter whose lists the test fills,
/// `cars` inactive cars (so only their fields matter), the championship manager with three
/// championships of two tracks each, and the page "Result_Championship" with its widgets.
class TimeResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::set_level(engine::log::Level::Info);  // the unlock decision writes info lines
    // The lists of one championship are parallel by track, so each gets two entries. Only "Cup"
    // starts unlocked, which gives the flags true, false, false that later tests compare with.
    auto champ = [](const std::string& name, const std::string& prefix, bool unlocked) {
      championshipInventory::_Championship c;
      c.championshipName = name;
      c.scenesName = {prefix + "1", prefix + "2"};
      c.TracksName = c.scenesName;
      c.scenesSprite = {"", ""};
      c.AI_Difficulty = {0, 1};
      c.UnlockChampionship = unlocked;
      return c;
    };
    inventory_.listOfChampionship = {champ("Cup", "A", true), champ("Pro", "B", false), champ("Elite", "C", false)};

    // The score-row template: four texts (place, name, time, points), outside the world.
    row_.push_back(std::make_unique<engine::GameObject>("Row"));
    for (const char* column : {"Place", "Name", "Time", "Points"}) {
      row_.push_back(std::make_unique<engine::GameObject>(column));
      // Rows are copies of this template, so "cpu" is what a computer car's name column still
      // shows after recording. A human's row has it replaced by "P1".
      row_.back()->add_component<engine::Text>().text = "cpu";
      row_.back()->set_parent(row_.front().get(), false);
    }
  }

  // The log level is global, so it must go back to the value saved before SetUp changed it, or
  // later tests would run with this one's level.
  void TearDown() override { engine::log::set_level(savedLevel_); }

  // Expects a fresh world: a second call on the same world would add a second lap counter, manager
  // and page. It also resets lc_, manager_, tr_ and content_, so a test that replaces world_ must
  // call it before using them.
  void Open(std::string_view mode, int players, int cars = 4) {
    engine::Store& store = world_->store();
    store.set_string(PrefKeys::Which_GameMode, mode);
    store.set_int(PrefKeys::HowManyPlayers, players);
    // A known starting sum makes the arcade totals easy to follow: 750 earned coins give 10750.
    store.set_int(PrefKeys::TotalCoins, 10000);

    lc_ = &world_->create_object("StartLine_lapCounter").add_component<LapCounter>();
    const size_t n = static_cast<size_t>(cars);
    // These lists are indexed by car and must have equal length. carController is filled in the
    // loop below instead, one entry per car in the same order.
    lc_->car.assign(n, nullptr);
    lc_->carProgressDistance.assign(n, 0.0f);
    lc_->carLap.assign(n, 1);
    lc_->carTime.assign(n, 0.0f);
    lc_->raceFinished.assign(n, false);
    lc_->carPosition.assign(n, 0);
    for (int i = 0; i < cars; ++i) {
      engine::GameObject& o = world_->create_object("Car_" + std::to_string(i));
      o.set_active(false);
      CarController& c = o.add_component<CarController>();
      c.playerNumber = i + 1;
      // The first `players` cars belong to humans and the rest are marked as driven by the
      // computer. Car numbers start at 1 while list indices start at 0.
      c.b_AutoAcceleration = i >= players;
      c.audio_ = &o.add_component<engine::AudioSource>();
      c.objSkid_Sound = &o.add_component<engine::AudioSource>();
      c.obj_CarImpact_Sound = &o.add_component<engine::AudioSource>();
      lc_->carController.emplace_back(&c);
      // Cars begin in places 1, 2, 3 and so on by index. A test that needs another order
      // overwrites these, mostly through Finish.
      lc_->carPosition[static_cast<size_t>(i)] = i + 1;
    }

    engine::GameObject& managerObject = world_->create_object("championshipManager");
    manager_ = &managerObject.add_component<championshipM>();
    // The manager points at the fixture's inventory, so tests that build several worlds reuse one
    // inventory.
    manager_->champInventory.asset = &inventory_;

    world_->create_object("EventSystem").add_component<engine::EventSystem>();

    engine::GameObject& page = world_->create_object("Result_Championship");
    tr_ = &page.add_component<TimeResult>();
    content_ = &world_->create_object("Content", &page);
    content_->add_component<engine::RectTransform>();
    tr_->objScoreContent = content_;
    tr_->objScore.path = "templates/row.json";
    // The template is handed over directly as an object, with a path beside it for which the test
    // writes no file.
    tr_->objScore.root = row_.front().get();
    // Of the three button groups only the next-page one starts visible. Closing the results swaps
    // it for the next-track or the restart group, which the standings tests check.
    tr_->objNextPage = &Child(page, "NextPage", true);
    tr_->objNextTrack = &Child(page, "NextTrack", false);
    tr_->objRestartChampionship = &Child(page, "Restart", false);
    tr_->objTxt_Time = &Child(page, "TimeHeader", true);
    tr_->grp_Medal = &Child(page, "Medal", false);
    tr_->txt_ScreenTitle = &Child(page, "Title", true).add_component<engine::Text>();
    tr_->playerPos = &Child(page, "PlayerPos", true).add_component<engine::Text>();
    tr_->totalCoins = &Child(page, "TotalCoins", true).add_component<engine::Text>();
    tr_->ingameCoins = &Child(page, "IngameCoins", true).add_component<engine::Text>();
    tr_->dummyText = &Child(page, "Dummy", true).add_component<engine::Text>();
    tr_->btn_MainMenu = &Button(page, *tr_->objNextPage, "btn_MainMenu");
    tr_->btn_NextPage = &Button(page, *tr_->objNextPage, "btn_NextPage");
    tr_->btn_NextTrack = &Button(page, *tr_->objNextTrack, "btn_NextTrack");
    tr_->btn_RestartChampionship = &Button(page, *tr_->objRestartChampionship, "btn_Restart");
    tr_->updateSpriteScale = &Child(page, "Preview", true).add_component<UpdateSpriteScale>();
    engine::GameObject& stamp = Child(page, "Stamp", false);
    stamp.add_component<engine::Image>();
    tr_->objStamp_01 = &stamp.add_component<objStamp>();
    tr_->objStamp_01->speed = 2.0f;  // lands in about three seconds

    // This frame must come after the wiring above, because the start calls work on the fields set
    // there. It is also when the first focus is chosen.
    Frame();  // start calls: the stamp plays, the lists are sized
  }

  engine::GameObject& Child(engine::GameObject& parent, const std::string& name, bool active) {
    engine::GameObject& o = world_->create_object(name, &parent);
    o.set_active(active);
    return o;
  }
  engine::GameObject& Button(engine::GameObject&, engine::GameObject& group, const std::string& name) {
    engine::GameObject& o = world_->create_object(name, &group);
    o.add_component<engine::Button>();
    return o;
  }
  void Frame(double dt = 0.02) { world_->step_frame(dt); }
  /// Car `i` crosses the line in race place `place` at `time` seconds.
  void Finish(int i, int place, float time) {
    // Only the lap counter's lists change here. The results page notices the finisher on a later
    // Frame, when the car's place comes up.
    lc_->raceFinished[static_cast<size_t>(i)] = true;
    lc_->carPosition[static_cast<size_t>(i)] = place;
    lc_->carTime[static_cast<size_t>(i)] = time;
  }
  /// Lets the first stamp land, then presses next page.
  void CloseResults() {
    // Fifty frames of 0.1 seconds make five seconds, more than the stamp's three, and they let
    // finishers still waiting for their turn be recorded. A failed ASSERT leaves only this helper,
    // so the calling test would go on.
    world_->run_frames(50, 0.1);
    ASSERT_TRUE(tr_->objStamp_01->b_AnimationEnded);
    // The operation is called by its name, the way a button bound to it would, so this also checks
    // that the name is registered.
    ASSERT_TRUE(tr_->invoke_operation("Vexo_NextTrackOrRestartChampionship", {}));
  }
  /// The four column texts of row `k`.
  std::vector<std::string> Row(size_t k) const {
    std::vector<std::string> out;
    // at() throws when row k does not exist, so a missing row ends the test with an error instead
    // of reading past the list.
    for (engine::GameObject* c : tr_->listScore.at(k)->children()) out.push_back(c->get_component<engine::Text>()->text);
    return out;
  }
  engine::GameObject* Selected() const { return world_->find_component<engine::EventSystem>()->currentSelectedGameObject(); }
  engine::GameObject* RightOfMainMenu() const {
    return tr_->btn_MainMenu->get_component<engine::Button>()->navigation.selectOnRight.get();
  }

  // Read when the fixture is constructed, before SetUp lowers or raises the level.
  engine::log::Level savedLevel_ = engine::log::level();
  LogCapture log_;
  championshipInventory inventory_;
  engine::ObjectTree row_;
  // Declared after the log capture, the inventory and the row template, and so destroyed before
  // them. The components in the world hold pointers to the inventory and the template, which must
  // outlive them.
  std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
  LapCounter* lc_ = nullptr;
  championshipM* manager_ = nullptr;
  TimeResult* tr_ = nullptr;
  engine::GameObject* content_ = nullptr;
};

TEST_F(TimeResultTest, ChampionshipRowsFollowTheFinishingOrder) {
  Open("Championship", 1);
  EXPECT_EQ(tr_->TimeIsCalulated, (std::vector<bool>(4, false)));
  // The content is sized for the whole field before anyone finishes: four rows of 40 make 160.
  EXPECT_EQ(content_->get_component<engine::RectTransform>()->sizeDelta, (engine::Vector2{0.0f, 160.0f}));

  // Car 0 crosses in second place before car 2 crosses in first: it waits for its turn.
  Finish(0, 2, 61.5f);
  Frame();
  // Places are recorded strictly in sequence, so a second-placed car gets no row while the first
  // place is open.
  EXPECT_TRUE(tr_->listScore.empty());
  Finish(2, 1, 60.25f);
  Frame();  // both are recorded in the same frame
  Finish(3, 3, 75.5f);
  Finish(1, 4, 3599.0f);
  Frame();  // car 1 (fourth) comes before car 3 (third) in index order: it waits one frame
  // Places 1 to 3 have rows by now. The fourth needs one more frame.
  EXPECT_EQ(tr_->listScore.size(), 3u);
  Frame();

  ASSERT_EQ(tr_->listScore.size(), 4u);
  // The entries are car indices in finishing order, not places: car 2 won, then cars 0, 3 and 1.
  // Points run beside them, from the number of cars down to 1.
  EXPECT_EQ(tr_->listCarPosition, (std::vector<int>{2, 0, 3, 1}));
  EXPECT_EQ(tr_->listPoints, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(Row(0), (std::vector<std::string>{"1", "cpu", "1:00:250", "+4"}));
  EXPECT_EQ(Row(1), (std::vector<std::string>{"2", "P1", "1:01:500", "+3"}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"3", "cpu", "1:15:500", "+2"}));
  EXPECT_EQ(Row(3), (std::vector<std::string>{"4", "cpu", "59:59:000", "+1"}));
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(tr_->listScore[k]->name, std::to_string(k + 1));
    EXPECT_EQ(tr_->listScore[k]->parent(), content_);
  }
  // The counter names the next place to record, so after four cars it stands at 5.
  EXPECT_EQ(tr_->PositionCounter, 5);
}

TEST_F(TimeResultTest, StandingsAfterATrackThatIsNotTheLast) {
  Open("Championship", 1);
  EXPECT_EQ(Selected(), tr_->btn_NextPage.get());
  // The cars finish in the order 2, 0, 3, 1 with times from 51 to 54 seconds. One frame need not
  // record them all, since CloseResults runs many more.
  for (auto [car, place] : {std::pair{2, 1}, {0, 2}, {3, 3}, {1, 4}}) Finish(car, place, 50.0f + place);
  Frame();
  CloseResults();

  // The manager keeps scores by car index, unlike the page's lists, which run by place. Car 0 came
  // second and has 3, car 1 came last and has 1, car 2 won and has 4, car 3 has 2.
  EXPECT_EQ(manager_->listScore, (std::vector<int>{3, 1, 4, 2}));
  // The index moves from 0 to 1 and the championship has two tracks, so one remains. That is why
  // the title is the interim one and the next-track group shows.
  EXPECT_EQ(manager_->currentTrackInTheList, 1);
  EXPECT_EQ(tr_->txt_ScreenTitle->text, "Global Result");
  EXPECT_FALSE(tr_->objNextPage->active_self());
  EXPECT_TRUE(tr_->objNextTrack->active_self());
  EXPECT_FALSE(tr_->objRestartChampionship->active_self());
  EXPECT_FALSE(tr_->objTxt_Time->active_self());
  EXPECT_EQ(Selected(), tr_->btn_NextTrack.get());
  // The main menu button's right-hand neighbour must follow the visible group, or keyboard
  // navigation would lead to a hidden button.
  EXPECT_EQ(RightOfMainMenu(), tr_->btn_NextTrack.get());
  // Standings: car 2 (4), car 0 (3), car 3 (2), car 1 (1); the CPU label has one space.
  const std::vector<std::vector<std::string>> rows = {
      {"1", "CPU 3", "4"}, {"2", "P1", "3"}, {"3", "CPU 4", "2"}, {"4", "CPU 2", "1"}};
  for (size_t k = 0; k < rows.size(); ++k) {
    const std::vector<std::string> r = Row(k);
    // The time text r[2] is left out because the standings hide that column, which the next check
    // confirms.
    EXPECT_EQ((std::vector<std::string>{r[0], r[1], r[3]}), rows[k]) << k;
    EXPECT_FALSE(tr_->listScore[k]->children()[2]->active_self());
  }
  EXPECT_TRUE(log_.contains("No more Championship not Available"));  // tracks remain
  EXPECT_EQ(manager_->listChampionshipState, (std::vector<bool>{true, false, false}));
}

TEST_F(TimeResultTest, StandingsNamesByPlayersAndLabel) {
  // The second argument is the number of human players: a car index below it gives "P" and the
  // number, others the computer label. Car 1 is therefore "P2" with two players and "CPU 2" with
  // one.
  Open("Championship", 2);
  EXPECT_EQ(tr_->StandingsName(0, 1), "P1");
  EXPECT_EQ(tr_->StandingsName(0, 2), "P1");
  EXPECT_EQ(tr_->StandingsName(1, 2), "P2");
  EXPECT_EQ(tr_->StandingsName(1, 1), "CPU 2");
  EXPECT_EQ(tr_->StandingsName(0, 0), "CPU 1");
  tr_->stringForCPUText = "Bot";
  EXPECT_EQ(tr_->StandingsName(2, 2), "Bot 3");
  tr_->useCarName = true;
  // With car names switched on, a computer car takes the name of its object.
  EXPECT_EQ(tr_->StandingsName(3, 2), "Car_3");
  EXPECT_EQ(tr_->StandingsName(7, 2), "Bot 8");  // no such car: the label
}

TEST_F(TimeResultTest, NextPageWaitsForTheStampAndActsOnce) {
  Open("Championship", 1);
  for (int i = 0; i < 4; ++i) Finish(i, i + 1, 40.0f + i);
  Frame();
  ASSERT_FALSE(tr_->objStamp_01->b_AnimationEnded);
  // This press comes 0.02 seconds after the finish, with the stamp still moving. It must leave no
  // trace: no flag set, no score handed over, no page change.
  tr_->Vexo_NextTrackOrRestartChampionship();
  EXPECT_FALSE(tr_->b_btn_NextTrack);
  EXPECT_TRUE(manager_->listScore.empty());
  EXPECT_TRUE(tr_->objNextPage->active_self());

  CloseResults();
  // Both the button's operation and its second part are called again after the page has closed.
  // Scores must not be added twice and the track index must stay at 1, or a double press would
  // skip a track.
  tr_->Vexo_NextTrackOrRestartChampionship();
  tr_->Vexo_NextTrackOrRestartChampionship_Part2({0, 1, 2, 3}, {4, 3, 2, 1});
  EXPECT_EQ(manager_->listScore, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(manager_->currentTrackInTheList, 1);
  EXPECT_EQ(tr_->listScore.size(), 4u);
}

TEST_F(TimeResultTest, CarsStillRacingShowDnfAndACarWithoutAPlaceStillGetsARow) {
  Open("Championship", 1);
  Finish(0, 1, 61.5f);
  // Place 0 never equals the place being waited for, which starts at 1, so this car gets no row
  // during normal recording. Closing the page has to add it.
  Finish(1, 0, 70.25f);  // finished, but left on place 0
  lc_->carPosition[2] = 3;
  lc_->carPosition[3] = 2;
  lc_->carTime[2] = 12.0f;  // not finished: the time is not shown
  Frame();
  // Car 0 is the only recorded one: cars 2 and 3 have places but have not finished.
  ASSERT_EQ(tr_->listScore.size(), 1u);
  CloseResults();

  EXPECT_EQ(lc_->raceFinished, (std::vector<bool>(4, true)));
  // Closing the page fills the remaining rows: car 3 on place 2, car 2 on place 3, and car 1
  // without a place at the end. Points follow these rows, so by car index the scores become 4, 1,
  // 2, 3.
  EXPECT_EQ(tr_->listCarPosition, (std::vector<int>{0, 3, 2, 1}));
  EXPECT_EQ(tr_->listPoints, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(manager_->listScore, (std::vector<int>{4, 1, 2, 3}));
  // The standings rows' time column is hidden, but it still holds what the race showed.
  EXPECT_EQ(Row(0)[2], "1:01:500");
  EXPECT_EQ(Row(1)[2], "DNF");
  EXPECT_EQ(Row(2)[2], "DNF");
  // Car 1 comes last for lack of a place, but it did finish, so it shows its real 70.25 seconds
  // and not "DNF".
  EXPECT_EQ(Row(3)[2], "1:10:250");
  EXPECT_TRUE(log_.contains("car 1 had race place 0"));
}

TEST_F(TimeResultTest, ArcadePlacingPaysOnceAndBuildsNoRow) {
  struct Case {
    int place;
    const char* message;
    const char* earned;
    const char* total;
    int stored;
  };
  const Case cases[] = {
      {4, "You Come On The 4th Position !!", "Coins Earned : 750", "Total Coins : 10750", 10750},
      {2, "Congratulations You Come On The 2nd Position !!", "Coins Earned : 1500", "Total Coins : 11500", 11500},
  };
  for (const Case& c : cases) {
    // A new world brings a new store, so the coins paid in one case do not add to the next. The
    // fixture's pointers into the old world are stale until Open sets them again.
    world_ = std::make_unique<engine::World>();  // a fresh race for each case
    Open("Arcade", 1);
    // Computer cars 1, 2 and so on must take the places ahead of the player, because recording
    // waits for each place in turn. For place 4, cars 1 to 3 finish first.
    for (int i = 1; i < c.place; ++i) Finish(i, i, 30.0f + i);
    Finish(0, c.place, 50.0f);
    // Five frames are enough for up to four finishers even if only one is recorded per frame.
    world_->run_frames(5, 0.02);
    EXPECT_EQ(tr_->playerPos->text, c.message);
    EXPECT_EQ(tr_->ingameCoins->text, c.earned);
    EXPECT_EQ(tr_->totalCoins->text, c.total);
    EXPECT_EQ(tr_->ingameCoinsNo, TimeResult::CoinsForPlace(c.place));
    EXPECT_EQ(tr_->totalCoinsNo, c.stored);
    EXPECT_TRUE(tr_->listScore.empty());
    EXPECT_TRUE(content_->children().empty());
    // Recording player 1 again (a button bound to the operation) pays nothing more.
    tr_->Vexo_InstantiateScorePrefab(0);
    EXPECT_EQ(world_->store().get_int(PrefKeys::TotalCoins), c.stored);
  }
}

TEST_F(TimeResultTest, UnlockAfterTheLastTrack) {
  struct Case {
    const char* what;
    int championship;
    int players;
    std::vector<int> finishOrder;  ///< car index of each place
    bool force;
    std::vector<bool> state;
    const char* line;
  };
  // The first championship leads to the second only if a human heads the standings: car 1 counts
  // with two players, car 2 does not with one. The force flag overrides that. Championship 2 is
  // the last of three, so even a winning player opens nothing.
  const Case cases[] = {
      {"last championship", 2, 1, {0, 1, 2, 3}, false, {true, false, false}, "No more Championship not Available"},
      {"player 2 leads", 0, 2, {1, 0, 2, 3}, false, {true, true, false}, "New Championship Available"},
      {"player 1 leads", 0, 1, {0, 2, 1, 3}, false, {true, true, false}, "New Championship Available"},
      // A track opened without the menu races one player, and is judged so.
      {"no stored player count, player 1 leads", 0, 0, {0, 2, 1, 3}, false, {true, true, false},
       "New Championship Available"},
      {"a computer car leads", 0, 1, {2, 0, 1, 3}, false, {true, false, false}, "New Championship not Available"},
      {"a computer car leads, forced", 0, 1, {2, 0, 1, 3}, true, {true, true, false}, "New Championship Available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world_ = std::make_unique<engine::World>();
    // The capture outlives each world, so an earlier case's line could otherwise satisfy the check
    // on the log below.
    log_.lines.clear();
    Open("Championship", c.players);
    manager_->currentSelectedChampionship = c.championship;
    // Set after Open, once the start calls are done. No earlier scores exist, so this single race
    // decides the final standings.
    manager_->currentTrackInTheList = 1;  // the last of two tracks
    tr_->bForceUnlockChampioniship = c.force;
    for (size_t k = 0; k < c.finishOrder.size(); ++k) Finish(c.finishOrder[k], static_cast<int>(k) + 1, 40.0f + k);
    Frame();
    CloseResults();

    // The index reaches 2, the number of tracks, which is what marks the standings as final.
    EXPECT_EQ(manager_->currentTrackInTheList, 2);
    EXPECT_EQ(tr_->txt_ScreenTitle->text, "Final Result");
    EXPECT_TRUE(tr_->objRestartChampionship->active_self());
    EXPECT_FALSE(tr_->objNextTrack->active_self());
    EXPECT_EQ(Selected(), tr_->btn_MainMenu.get());
    EXPECT_EQ(RightOfMainMenu(), tr_->btn_RestartChampionship.get());
    EXPECT_TRUE(log_.contains(c.line));
    EXPECT_EQ(manager_->listChampionshipState, c.state);
    // Only the second championship can change in these cases, so its flag alone tells whether an
    // unlock took place. The medal, the stored flags and the two scenes "B1" and "B2" must all
    // agree with it.
    const bool unlocked = c.state[1];
    EXPECT_EQ(tr_->grp_Medal->active_self(), unlocked);
    // The flags are stored as one text, each followed by a comma, including the last. The
    // inventory is shared by the cases, so a locked result after an unlocked one also shows that
    // nothing carries over.
    EXPECT_EQ(world_->store().get_string(PrefKeys::chamionnshipState), unlocked ? "True,True,False," : "True,False,False,");
    EXPECT_EQ(world_->store().get_string(PrefKeys::SceneLock("B1")), unlocked ? "Unlocked" : "");
    EXPECT_EQ(world_->store().get_string(PrefKeys::SceneLock("B2")), unlocked ? "Unlocked" : "");
  }
}

TEST_F(TimeResultTest, SoundsFadeEveryFrame) {
  Open("Arcade", 1);
  // The cars are inactive, so their own code does not touch these volumes and the changes below
  // come from the results page.
  CarController& a = *lc_->carController[0];
  CarController& b = *lc_->carController[1];
  a.audio_->volume = 1.0f;
  a.objSkid_Sound->volume = 0.3f;
  a.obj_CarImpact_Sound->volume = 1.0f;
  b.audio_->volume = 0.05f;  // below the idle level: it rises to it
  lc_->carController[3] = nullptr;  // a car that went away is skipped
  Frame(0.25);
  Frame(0.25);
  // Half a second has passed. The first sound falls by 0.05 and the impact sound by 0.5, while the
  // skid sound, starting at 0.3, stops at zero. Car 1's volume climbs by 0.05 to 0.1.
  EXPECT_FLOAT_EQ(a.audio_->volume, 0.95f);
  EXPECT_EQ(a.objSkid_Sound->volume, 0.0f);
  EXPECT_FLOAT_EQ(a.obj_CarImpact_Sound->volume, 0.5f);
  EXPECT_FLOAT_EQ(b.audio_->volume, 0.1f);
}

TEST_F(TimeResultTest, LoadingActionsRunOnTheManager) {
  Open("Championship", 1);
  manager_->listScore = {4, 3, 2, 1};
  manager_->currentTrackInTheList = 1;
  ASSERT_TRUE(tr_->invoke_operation("Vexo_LoadNextChampionshipTrack", {}));
  EXPECT_TRUE(manager_->is_sequence_running("AsynchronousLoad"));
  // Starting the load leaves the index alone, since the standings have already advanced it.
  EXPECT_EQ(manager_->currentTrackInTheList, 1);
  // The first load must be stopped, or the next check would find it still running and prove
  // nothing about the restart.
  manager_->stop_sequence("AsynchronousLoad");

  ASSERT_TRUE(tr_->invoke_operation("Vexo_RestartChampionship", {}));
  EXPECT_TRUE(manager_->is_sequence_running("AsynchronousLoad"));
  // A restart drops the scores and returns to the first track; otherwise old points would count in
  // the new run.
  EXPECT_TRUE(manager_->listScore.empty());
  EXPECT_EQ(manager_->currentTrackInTheList, 0);
}

TEST_F(TimeResultTest, WithoutALapCounterNothingIsRecorded) {
  Open("Championship", 1);
  world_->destroy(lc_->game_object());
  // The reference is cleared too, so the page has to look the counter up by name and finds none.
  tr_->lapCounter = nullptr;
  // Ten seconds pass, so the stamp has had time to land and only the missing counter can explain
  // why the press does nothing.
  world_->run_frames(100, 0.1);
  tr_->Vexo_NextTrackOrRestartChampionship();
  EXPECT_FALSE(tr_->b_btn_NextTrack);
  EXPECT_TRUE(manager_->listScore.empty());
  EXPECT_TRUE(log_.contains("no LapCounter on 'StartLine_lapCounter'"));
}

}  // namespace
