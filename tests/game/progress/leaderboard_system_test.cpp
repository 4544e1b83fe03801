/*
 * Checks the time trial leaderboard on its way from a finish time to a stored record to the
 * columns on screen. The format tests call static helpers and need no World; the fixture builds a
 * LeaderboardSystem and its texts in code, in a scene whose name gives the table its key. Validate
 * appends the entered name and the stored CurrentScore to that table, once until InitPlayerScore
 * announces a new finish. ShowTable parses the table, sorts it by time and fills the columns, and
 * UpdateLeaderboard does so for the track selected in the menu.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/pref_keys.h"
#include "game/frontend/main_menu.h"
#include "game/progress/leaderboard_system.h"
#include "support/test_world.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::LogCapture;

TEST(LeaderboardFormat, TimerAlwaysShowsTwoMinuteDigits) {
  const std::pair<float, const char*> cases[] = {
      {83.457f, "01:23:457"}, {7.5f, "00:07:500"}, {0.0f, "00:00:000"}, {754.25f, "12:34:250"}};
  // Unlike the race clock, this format keeps the minutes at zero: 7.5 s reads "00:07:500".
  for (const auto& [seconds, text] : cases) EXPECT_EQ(LeaderboardSystem::F_Timer(seconds), text) << seconds;
  // Stored milliseconds read back through the single-precision scale.
  for (int ms : {83457, 75000, 1, 599999}) {
    const std::string t = LeaderboardSystem::F_Timer(static_cast<float>(ms) * 0.001f);
    // Adding 1000 and cutting the first digit pads with zeros: 1 ms becomes "1001" and then "001".
    // Digits lost to float rounding would show here.
    EXPECT_EQ(t.substr(t.size() - 3), std::to_string(1000 + ms % 1000).substr(1)) << ms;
  }
}

TEST(LeaderboardFormat, RecordsParseBackInStoredOrder) {
  const std::string stored = LeaderboardSystem::Record("AB", 83457) + LeaderboardSystem::Record("C", 90000);
  // A record has four fields, each closed by a comma: name, time, an empty field and the time
  // again. The closing comma lets records be joined by simply appending them.
  EXPECT_EQ(stored, "AB,83457,,83457,C,90000,,90000,");
  const auto entries = LeaderboardSystem::ParseTable(stored, nullptr);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "AB");
  EXPECT_EQ(entries[0].score, "83457");
  EXPECT_EQ(entries[0]._loop, "");
  EXPECT_EQ(entries[0].total, 83457);
  EXPECT_EQ(entries[1].name, "C");
  EXPECT_TRUE(LeaderboardSystem::ParseTable("", nullptr).empty());
}

TEST(LeaderboardFormat, DamagedRecordsAreLeftOutAndDescribed) {
  std::vector<std::string> problems;
  const auto entries = LeaderboardSystem::ParseTable("AB,12x,,12x,C,900,,900,D,5", &problems);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "C");
  // Fields are taken in fours, so the bad "12x" costs only its own record and C still parses. D
  // has two fields where four are needed and is the second problem.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("'12x'"), std::string::npos);
}

TEST(LeaderboardFormat, SortIsAscendingAndStable) {
  std::vector<LeaderboardSystem::PlayerScoreCompare> e = {
      {"A", "3", "", 3}, {"B", "1", "", 1}, {"C", "3", "", 3}, {"D", "2", "", 2}};
  LeaderboardSystem::SortByTime(e);
  std::string order;
  for (const auto& x : e) order += x.name;
  // A and C have the same time and keep their stored order, so the earlier entry stays ahead.
  EXPECT_EQ(order, "BDAC");
}

TEST(LeaderboardFormat, SortTakesTheExtremeTimesOfADamagedTable) {
  // A difference of these would overflow and put the slowest first.
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  std::vector<LeaderboardSystem::PlayerScoreCompare> e = {
      {"A", "", "", kMax}, {"B", "", "", kMin}, {"C", "", "", 0}, {"D", "", "", kMax}};
  LeaderboardSystem::SortByTime(e);
  std::string order;
  for (const auto& x : e) order += x.name;
  EXPECT_EQ(order, "BCAD");
}

/// The name entry and the table, built in code in a scene named "Track1".
class LeaderboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("leaderboard");
    // The scene's name decides the key, so the tests find its table under "Track1_Lead".
    testing_support::write_file(dir_ + "/scenes/empty.json", R"({"scene": "Track1", "objects": []})");
    world_ = std::make_unique<engine::World>(testing_support::config_for(dir_));
    world_->scenes().load_scene_file("scenes/empty.json", "Track1");

    engine::GameObject& o = world_->create_object("LeaderboardSystem");
    lb_ = &o.add_component<LeaderboardSystem>();
    for (char c = 'A'; c <= 'Z'; ++c) lb_->arrChara.push_back(std::string(1, c));
    // The carousel has nine texts and AddLetter takes the middle one, index 4. With the first text
    // on "A", the letter added is therefore "E".
    for (int i = 0; i < 9; ++i) lb_->txt_Center.push_back(AddText("Center" + std::to_string(i)));
    lb_->txt_PlayerName = AddText("PlayerName");
    for (auto* column : {&lb_->txt_OnLeaderboard_Name, &lb_->txt_OnLeaderboard_Position,
                         &lb_->txt_OnLeaderboard_Score, &lb_->txt_OnLeaderboard_Loop, &lb_->txt_OnLeaderboard_LCD_Name})
      *column = AddText("Column");
  }
  void TearDown() override {
    // The World is destroyed before the folder it was configured with is deleted.
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  engine::Text* AddText(const std::string& name) {
    return &world_->create_object(name).add_component<engine::Text>();
  }
  /// Runs the start calls.
  void Start() { world_->step_frame(0.0); }
  // Returned by reference, so a test can enter a name by assigning to it.
  std::string& Name() { return lb_->txt_PlayerName->text; }
  engine::Store& store() { return world_->store(); }

  std::string dir_;
  std::unique_ptr<engine::World> world_;
  LeaderboardSystem* lb_ = nullptr;
};

TEST_F(LeaderboardTest, StartShowsTheCarouselAndTheLastName) {
  // Set before the start calls, which take the carousel's first position from it: -1 wraps to 25,
  // the letter "Z".
  lb_->StartChara = -1;
  store().set_string(PrefKeys::LastTimeTrialPlayer, "ZED");
  // The log level is shared by the whole process, so it is saved here and put back once the
  // message has been caught.
  const engine::log::Level level = engine::log::level();
  engine::log::set_level(engine::log::Level::Debug);
  {
    LogCapture log;
    Start();
    EXPECT_TRUE(log.contains("Info : An EventSystem is needed"));
  }
  engine::log::set_level(level);
  EXPECT_EQ(lb_->txt_Center[0]->text, "Z");
  EXPECT_EQ(lb_->txt_Center[1]->text, "A");
  EXPECT_EQ(Name(), "ZED");
  Name() = "-";
  lb_->AddLetter();
  EXPECT_EQ(Name(), "D") << "(4 + 25) mod 26 selects entry 3";
}

TEST_F(LeaderboardTest, CarouselWrapsBothWays) {
  Start();
  lb_->Display_Last_Letter();
  // One step back from 0 wraps to 25, the last letter; the two steps forward below then go through
  // 0 to 1.
  EXPECT_EQ(lb_->cmpt, 25);
  EXPECT_EQ(lb_->txt_Center[0]->text, "Z");
  lb_->Display_Next_Letter();
  lb_->Display_Next_Letter();
  EXPECT_EQ(lb_->cmpt, 1);
  EXPECT_EQ(lb_->txt_Center[0]->text, "B");
  lb_->AddLetter();
  // Position 1 plus the middle offset 4 gives index 5, "F".
  EXPECT_EQ(Name(), "F");
}

TEST_F(LeaderboardTest, NameEntryLimitsAndTheDash) {
  Start();
  EXPECT_EQ(Name(), "-");
  for (int i = 0; i < 6; ++i) lb_->AddLetter();
  EXPECT_EQ(Name(), "EEEEE") << "the sixth letter does nothing";
  lb_->SupprLetter();
  EXPECT_EQ(Name(), "EEEE");
  Name() = "E";
  lb_->SupprLetter();
  // Deleting the last letter brings the dash back, so the entry does not become empty; the dash
  // stands for "no name yet".
  EXPECT_EQ(Name(), "-");
  lb_->AddLetter();
  EXPECT_EQ(Name(), "E") << "the dash is replaced, not extended";
  // Index 4 is the entry selected while the carousel stands at 0.
  lb_->arrChara[4] = "";
  lb_->AddLetter();
  EXPECT_EQ(Name(), "E ") << "an empty character is a space";
}

TEST_F(LeaderboardTest, ValidateAppendsToTheActiveTracksTableOncePerFinish) {
  Start();
  store().set_int(PrefKeys::CurrentScore, 83457);
  Name() = "AB";
  lb_->Validate();
  lb_->Validate();
  EXPECT_EQ(store().get_string("Track1_Lead"), "AB,83457,,83457,") << "a second press stores nothing more";
  // This is what lets Validate store again; without it the third press would do nothing, like the
  // second.
  lb_->InitPlayerScore();  // the next finish
  lb_->Validate();
  EXPECT_EQ(store().get_string("Track1_Lead"), "AB,83457,,83457,AB,83457,,83457,");
  EXPECT_EQ(store().get_string(PrefKeys::LastTimeTrialPlayer), "AB");

  lb_->ShowTable("Track1", "First Track");
  EXPECT_EQ(lb_->txt_OnLeaderboard_LCD_Name->text, "First Track");
  // Only the columns are filled again here, as this call is given no title to show.
  lb_->ShowThisTrackTable();  // the track being raced; the title stays
  EXPECT_EQ(lb_->txt_OnLeaderboard_LCD_Name->text, "First Track");
  // Each row sits in its own colour tag with the line break inside it, so the columns stay level
  // row by row.
  EXPECT_EQ(lb_->txt_OnLeaderboard_Name->text, "<color=#FFFFFFFF>AB\n</color><color=#FFFFFFFF>AB\n</color>");
  EXPECT_EQ(lb_->txt_OnLeaderboard_Score->text,
            "<color=#FFFFFFFF>01:23:457\n</color><color=#FFFFFFFF>01:23:457\n</color>");
}

TEST_F(LeaderboardTest, ValidateKeepsTheSeparatorAndSetsDamagedTablesAside) {
  struct Case {
    const char* label;
    const char* stored;
    const char* table;   // after validating C in 90000 ms
    const char* backup;  // "Track1_Lead_Damaged" afterwards, "" when none is written
  };
  const Case cases[] = {
      {"sound table", "AB,83457,,83457,", "AB,83457,,83457,C,90000,,90000,", ""},
      {"final comma lost", "AB,83457,,83457", "AB,83457,,83457,C,90000,,90000,", ""},
      {"record that does not parse", "AB,12x,,12x,D,700,,700,", "D,700,,700,C,90000,,90000,",
       "AB,12x,,12x,D,700,,700,"},
      {"cut-off record", "D,700,,700,E,8", "D,700,,700,C,90000,,90000,", "D,700,,700,E,8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // This also clears the backup key and the score, so it has to come before the values of the
    // case are written.
    store().delete_all();
    store().set_string("Track1_Lead", c.stored);
    store().set_int(PrefKeys::CurrentScore, 90000);
    lb_->InitPlayerScore();  // a new finish
    Name() = "C";
    LogCapture log;
    lb_->Validate();
    EXPECT_EQ(store().get_string("Track1_Lead"), c.table);
    const std::string backup = c.backup;
    EXPECT_EQ(store().has_key("Track1_Lead_Damaged"), !backup.empty());
    EXPECT_EQ(store().get_string("Track1_Lead_Damaged"), backup);
    // A lost final comma is put back silently, as no record is lost by it. Only when records are
    // left out is the old table kept aside, with one log line.
    EXPECT_EQ(log.lines.size(), backup.empty() ? 0u : 1u);
    if (!backup.empty()) EXPECT_TRUE(log.contains("Track1_Lead_Damaged"));
    // The new record has to parse on its own; with a separator missing it would run into the one
    // before.
    EXPECT_EQ(LeaderboardSystem::ParseTable(store().get_string("Track1_Lead"), nullptr).back().name, "C");
  }
}

TEST_F(LeaderboardTest, ASecondRepairAddsToTheBackup) {
  store().set_string("Track1_Lead_Damaged", "OLD,");
  store().set_string("Track1_Lead", "X,bad,,bad,");
  store().set_int(PrefKeys::CurrentScore, 1000);
  Name() = "A";
  lb_->Validate();
  EXPECT_EQ(store().get_string("Track1_Lead"), "A,1000,,1000,");
  // The damaged table is appended to the backup already there, so an earlier repair's data is not
  // overwritten.
  EXPECT_EQ(store().get_string("Track1_Lead_Damaged"), "OLD,X,bad,,bad,");
}

TEST_F(LeaderboardTest, ACommaInANameNeverReachesTheStore) {
  Start();
  store().set_int(PrefKeys::CurrentScore, 1000);
  Name() = "A,B";
  LogCapture log;
  lb_->Validate();
  // A comma separates fields, so one inside a name would shift the fields behind it. It is
  // replaced by a space in the table and in the remembered name alike.
  EXPECT_EQ(store().get_string("Track1_Lead"), "A B,1000,,1000,");
  EXPECT_EQ(store().get_string(PrefKeys::LastTimeTrialPlayer), "A B");
  const auto entries = LeaderboardSystem::ParseTable(store().get_string("Track1_Lead"), nullptr);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].total, 1000);
  EXPECT_TRUE(log.contains("holds \",\""));
}

TEST_F(LeaderboardTest, TheTableShowsTheFiftyFastestNumbered) {
  std::string stored;
  // The slowest time is written first, so the fifty fastest are at the end of the table: cutting
  // to fifty before sorting would keep the wrong ones.
  for (int i = 60; i >= 1; --i) stored += LeaderboardSystem::Record("P" + std::to_string(i), i * 1000);
  store().set_string("Track1_Lead", stored);
  Start();
  lb_->ShowTable("Track1", "First Track");
  auto lines = [](const std::string& column) {
    std::vector<std::string> out;
    const std::string open = "<color=#FFFFFFFF>", close = "\n</color>";
    // Takes the text between each opening tag and the next closing one; the search goes on from
    // that closing tag, and ends when no opening tag is left.
    for (size_t at = 0; (at = column.find(open, at)) != std::string::npos;) {
      const size_t end = column.find(close, at);
      out.push_back(column.substr(at + open.size(), end - at - open.size()));
      at = end;
    }
    return out;
  };
  const auto positions = lines(lb_->txt_OnLeaderboard_Position->text);
  const auto names = lines(lb_->txt_OnLeaderboard_Name->text);
  const auto scores = lines(lb_->txt_OnLeaderboard_Score->text);
  ASSERT_EQ(positions.size(), 50u);
  EXPECT_EQ(positions.front(), "1");
  EXPECT_EQ(positions.back(), "50");
  EXPECT_EQ(names.front(), "P1");
  // The ten slowest, P51 to P60, are left out.
  EXPECT_EQ(names.back(), "P50");
  EXPECT_EQ(scores.front(), "00:01:000");
  // The records hold nothing for this column, yet it gets a line per row so that it stays level
  // with the others.
  EXPECT_EQ(lines(lb_->txt_OnLeaderboard_Loop->text).size(), 50u);
}

TEST_F(LeaderboardTest, MissingTableShowsEmptyColumns) {
  Start();
  lb_->txt_OnLeaderboard_Name->text = "old";
  lb_->ShowTable("Nowhere", "Nowhere");
  // Text from the table shown before must not stay under a track without records.
  EXPECT_EQ(lb_->txt_OnLeaderboard_Name->text, "");
}

TEST_F(LeaderboardTest, InitPlayerScoreShowsTheStoredTime) {
  lb_->txt_Leaderboard_Score = AddText("Score");
  store().set_int(PrefKeys::CurrentScore, 83457);
  Start();
  lb_->InitPlayerScore();
  EXPECT_EQ(lb_->txt_Leaderboard_Score->text, "01:23:457");
  // The text is for display only; the score itself stays in whole milliseconds.
  EXPECT_EQ(lb_->PlayerScore(), 83457);
}

/// The menu's track table: two tracks, the second one browsed last.
MainMenu& AddMenu(engine::World& world) {
  // Stored before the component is added, because the menu takes its selected track from it at the
  // start.
  world.store().set_int(PrefKeys::LastTableLoaded, 1);
  auto& menu = world.create_object("ScrollMenu_Manager").add_component<MainMenu>();
  // These lists go together by index: entry 1 is the scene "Track2", titled "Second Track" and
  // still locked.
  menu.SceneName = {"Track1", "Track2"};
  menu.TableName = {"First Track", "Second Track"};
  menu.UnlockOrLock = {true, false};
  menu.TableSpriteList = {"sprites/t1.png", "sprites/t2.png"};
  menu.TableBackgroundSpriteList = {"sprites/b1.png", "sprites/b2.png"};
  menu.S_CurrentBackground = &world.create_object("Background");
  menu.S_CurrentBackground->add_component<engine::Image>();
  return menu;
}

TEST_F(LeaderboardTest, UpdateLeaderboardShowsTheMenusSelectedTrack) {
  MainMenu& menu = AddMenu(*world_);
  store().set_string("Track2_Lead", LeaderboardSystem::Record("Q", 5000));
  Start();
  ASSERT_EQ(menu.CurrentScene, 1);
  lb_->UpdateLeaderboard();
  // The title comes from TableName and the table's key from SceneName, both at the selected index.
  // The track being locked does not hide its table.
  EXPECT_EQ(lb_->txt_OnLeaderboard_LCD_Name->text, "Second Track");
  EXPECT_EQ(lb_->txt_OnLeaderboard_Name->text, "<color=#FFFFFFFF>Q\n</color>");

  // Browsing to the first track and refreshing shows its table.
  store().set_string("Track1_Lead", LeaderboardSystem::Record("R", 7000) + LeaderboardSystem::Record("S", 6000));
  menu.CurrentScene = 0;
  lb_->UpdateLeaderboard();
  EXPECT_EQ(lb_->txt_OnLeaderboard_LCD_Name->text, "First Track");
  // S with 6000 ms is shown ahead of R with 7000 ms although it was stored after it.
  EXPECT_EQ(lb_->txt_OnLeaderboard_Name->text, "<color=#FFFFFFFF>S\n</color><color=#FFFFFFFF>R\n</color>");
}

TEST_F(LeaderboardTest, UpdateLeaderboardWithoutAUsableMenuShowsNothing) {
  Start();
  lb_->txt_OnLeaderboard_Name->text = "old";
  {
    LogCapture log;
    lb_->UpdateLeaderboard();
    EXPECT_TRUE(log.contains("no object 'ScrollMenu_Manager' with a MainMenu"));
  }
  MainMenu& menu = AddMenu(*world_);
  // The menu has to start first, since its start sets CurrentScene and would replace the value
  // given below.
  world_->step_frame(0.0);
  // With two scenes the valid indices are 0 and 1, so 2 is the first one out of range.
  menu.CurrentScene = 2;
  LogCapture log;
  lb_->UpdateLeaderboard();
  EXPECT_TRUE(log.contains("CurrentScene 2 is outside its 2 scenes"));
  // A refused update leaves the columns as they were, while a track without a table empties them.
  EXPECT_EQ(lb_->txt_OnLeaderboard_Name->text, "old");
}

TEST(LeaderboardData, ACommaInTheCharacterSetIsRefusedAtLoad) {
  const std::string dir = testing_support::make_temp_dir("leaderboard-bad");
  testing_support::write_file(dir + "/scenes/bad.json", R"({"scene": "Bad", "objects": [{"id": 1, "name": "L",
      "components": [{"type": "LeaderboardSystem", "fields": {"arrChara": ["A", ",", "B"]}}]}]})");
  {
    // The inner block destroys the World before its folder is removed.
    engine::World world(testing_support::config_for(dir));
    try {
      world.scenes().load_scene_file("scenes/bad.json", "Bad");
      // Reached only if the load did not throw, which would mean the comma was accepted.
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      // The message has to name the field and the index, so that whoever edits the scene can find
      // the entry; the comma is the second of three, index 1.
      EXPECT_NE(std::string(e.what()).find("arrChara[1]"), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
