// Bad stored values meet the race: unknown key names in the bindings and an unknown or
// damaged stored game mode fall back to their defaults, reported once per run and key.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/input/key_code.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "game/common/pref_keys.h"
#include "game/race/default_inputs.h"
#include "game/race/stored_prefs.h"
#include "support/test_world.h"
#include "tests/game/race/race_test_scene.h"

namespace {

using race_test::LogCapture;

// Counts lines, not occurrences: each comparison adds 0 or 1, so a line that holds the part twice
// still counts once.
int LinesWith(const LogCapture& log, std::string_view part) {
  int n = 0;
  for (const std::string& line : log.lines) n += line.find(part) != std::string::npos;
  return n;
}

// Five lookups per frame over 100 frames make 500 calls, yet just three lines may be logged, one
// for each stored name that matches no key.
TEST(StoredBindings, KeyNamesThatNameNoKeyFallBackToTheDefaultOncePerRun) {
  engine::Store store(":memory:");
  store.set_string("PP_1_Desktop_Left", "Banana");
  // The space makes this an unknown name, unlike "LeftArrow", so the lookup yields this action's
  // own default, C.
  store.set_string("PP_2_Desktop_Respawn", "Left Arrow");
  store.set_string("PP_1_Desktop_Right", "");
  store.set_string("PP_1_Desktop_Break", "Q");
  // There is no default for player 3, so this covers a bad name with nothing to fall back to: the
  // result is None, still with one line.
  store.set_string("PP_3_Desktop_Left", "Nope");
  LogCapture log;
  for (int frame = 0; frame < 100; ++frame) {
    EXPECT_EQ(DefaultInputs::StoredKeyCode(store, "PP_1_Desktop_Left", "car"), engine::KeyCode::LeftArrow);
    EXPECT_EQ(DefaultInputs::StoredKeyCode(store, "PP_2_Desktop_Respawn", "car"), engine::key_from_name("C"));
    EXPECT_EQ(DefaultInputs::StoredKeyCode(store, "PP_1_Desktop_Right", "car"), engine::KeyCode::None)
        << "an empty binding binds nothing, as stored";
    EXPECT_EQ(DefaultInputs::StoredKeyCode(store, "PP_1_Desktop_Break", "car"), engine::key_from_name("Q"));
    EXPECT_EQ(DefaultInputs::StoredKeyCode(store, "PP_3_Desktop_Left", "car"), engine::KeyCode::None)
        << "a key without a default binds nothing";
  }
  // Banana, Left Arrow and Nope give one line each; the empty binding and the valid Q must add
  // none.
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(LinesWith(log, "PP_1_Desktop_Left holds \"Banana\""), 1);
  EXPECT_EQ(LinesWith(log, "default \"LeftArrow\""), 1);
  EXPECT_EQ(LinesWith(log, "PP_2_Desktop_Respawn"), 1);
  EXPECT_EQ(LinesWith(log, "PP_3_Desktop_Left"), 1);
}

// Runs a world on a store file in a temporary directory rather than in memory, so that Raw can
// reach the same data through a second connection.
class StoredMode : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("stored-mode");
    engine::WorldConfig config = testing_support::config_for(dir_);
    config.store_path = dir_ + "/prefs.sqlite";
    world_ = std::make_unique<engine::World>(config);
    // The component passed to StoredMode and IsOnline; the warning for an unknown mode must
    // contain the name of its object, Game_Manager.
    reader_ = &world_->create_object("Game_Manager").add_component<engine::Text>();
  }
  void TearDown() override {
    // The world goes first so that its store no longer uses the file when the directory is
    // removed; reader_ dangles from here on.
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Changes the file behind the store's back, as a damaged disk or a hand edit would.
  void Raw(const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open((dir_ + "/prefs.sqlite").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  std::string dir_;
  std::unique_ptr<engine::World> world_;
  engine::Text* reader_ = nullptr;
};

TEST_F(StoredMode, KnownModesReadAsStored) {
  LogCapture log;
  for (std::string_view mode : {"Arcade", "TimeTrial", "Championship", "OnlineMultiPlayer", ""}) {
    world_->store().set_string(PrefKeys::Which_GameMode, mode);
    EXPECT_EQ(RacePrefs::StoredMode(*reader_), mode);
  }
  // The loop ends with the empty mode stored, so this checks that having no mode counts as not
  // online.
  EXPECT_TRUE(RacePrefs::IsOnline(*reader_) == false);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(StoredMode, AnUnknownModeReadsAsNoModeWithOneWarning) {
  world_->store().set_string(PrefKeys::Which_GameMode, "Arcad");
  LogCapture log;
  for (int frame = 0; frame < 1000; ++frame) {
    EXPECT_EQ(RacePrefs::StoredMode(*reader_), "");
    EXPECT_FALSE(RacePrefs::IsOnline(*reader_));
  }
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("'Which_GameMode' holds \"Arcad\""), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("Game_Manager"), std::string::npos) << log.lines[0];
}

TEST_F(StoredMode, ADamagedModeIsReportedOnceNotEveryFrame) {
  // Creates the row that the raw UPDATE changes; without it the UPDATE would match nothing and
  // still return SQLITE_OK.
  world_->store().set_string(PrefKeys::Which_GameMode, "Arcade");
  // Replaces the text with a two-byte blob, so the read itself fails, unlike "Arcad", which reads
  // well but names no mode.
  Raw("UPDATE prefs SET value = x'00ff' WHERE key = 'Which_GameMode'");
  LogCapture log;
  for (int frame = 0; frame < 1000; ++frame) EXPECT_EQ(RacePrefs::StoredMode(*reader_), "");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Which_GameMode"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("unreadable"), std::string::npos) << log.lines[0];
}

}  // namespace
