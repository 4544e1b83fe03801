/*
 * Checks how the default key and pad bindings reach the preference store, from the built-in table
 * or from an asset. The writing tests call DefaultInputs on a store and read the keys back. The
 * file-backed ones also open the same SQLite database directly, to make a write fail or to log the
 * order of writes. The last group loads JSON assets and checks both the mapping of list positions
 * to actions and the errors for lists that are too short.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/data/assets.h"
#include "engine/data/data_error.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/race/default_inputs.h"
#include "support/test_world.h"
#include "tests/game/race/race_test_scene.h"

namespace {

TEST(DefaultInputs, BuiltInTableWritesAll36Keys) {
  engine::Store store(":memory:");
  DefaultInputs::DefaultInputsParameters(store, nullptr);
  struct Case {
    std::string key, value;
  };
  const Case cases[] = {
      {"PP_1_Desktop_Left", "LeftArrow"},       {"PP_1_Desktop_Break", "DownArrow"},
      {"PP_2_Desktop_Respawn", "C"},            {"PP_1_Pad_Right", "Joystick1Axis1"},
      {"PP_1_Pad_Acceleration", "Joystick1Axis6"}, {"PP_2_Pad_Pause", "Joystick2Button9"},
      {"PP_2_Pad_Validate", "Joystick2Button16"}, {"PP_1_Desktop_Validate", ""},
  };
  // These eight cases sample the values, while the loop after them checks that each binding key is
  // present, whatever its value.
  for (const Case& c : cases) EXPECT_EQ(store.get_string(c.key), c.value) << c.key;
  for (const std::string& key : PrefKeys::AllBindingKeys()) EXPECT_TRUE(store.has_key(key)) << key;
  for (int p = 1; p <= 2; ++p) {
    EXPECT_EQ(store.get_string(PrefKeys::BindingDesktop(p, "Other")), "");
    EXPECT_EQ(store.get_string(PrefKeys::BindingPad(p, "Other")), "");
  }
}

class DefaultBindingsFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("bindings"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string file() const { return dir_ + "/prefs.sqlite"; }
  // Runs `sql` on the file through a connection of its own.
  void Raw(const std::string& sql) {
    // A separate connection sees only what has been committed to the file, and it can add triggers
    // and tables beside the store's own.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  int StoredBindings(const engine::Store& store) {
    int n = 0;
    // has_key yields a bool, which adds 1 for a key that is present and 0 otherwise.
    for (const std::string& key : PrefKeys::AllBindingKeys()) n += store.has_key(key);
    return n;
  }
  std::string dir_;
};

TEST_F(DefaultBindingsFile, AFirstRunCutShortLeavesNoBindingAndTheNextRunWritesAll) {
  // The store is opened first because the trigger needs the prefs table to exist already.
  engine::Store store(file());
  // The disk gives out at the 22nd of the 36 writes.
  Raw("CREATE TRIGGER cut BEFORE INSERT ON prefs WHEN NEW.key = 'PP_2_Pad_Break' BEGIN SELECT RAISE(ABORT, 'cut'); END");
  // RAISE(ABORT) makes that one insert fail; the keys written before it must then be undone too,
  // or the next run would find a partial set.
  EXPECT_THROW(DefaultInputs::EnsureDefaultBindings(store, nullptr), engine::StoreError);
  // A new Store reads the file afresh, while the next check asks the store that failed. Neither
  // may show a key from the interrupted run.
  EXPECT_EQ(StoredBindings(engine::Store(file())), 0);
  EXPECT_FALSE(store.has_key(PrefKeys::BindingsMarker));

  Raw("DROP TRIGGER cut");
  // The same store object is used again, so the failed attempt must not leave it unable to write.
  DefaultInputs::EnsureDefaultBindings(store, nullptr);
  EXPECT_EQ(StoredBindings(engine::Store(file())), 36);
  EXPECT_EQ(store.get_string("PP_2_Pad_Break"), "Joystick2Axis5");
}

// With the marker last, finding it means that the other bindings were written before it.
TEST_F(DefaultBindingsFile, TheMarkerIsTheLastBindingWritten) {
  engine::Store store(file());
  // n grows by one with each logged insert, so the row with the highest n is the latest write.
  Raw("CREATE TABLE written (n INTEGER PRIMARY KEY, key TEXT)");
  Raw("CREATE TRIGGER log_insert AFTER INSERT ON prefs BEGIN INSERT INTO written (key) VALUES (NEW.key); END");
  DefaultInputs::DefaultInputsParameters(store, nullptr);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* last = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, (SELECT count(*) FROM written) FROM written ORDER BY n DESC LIMIT 1",
                               -1, &last, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(last), SQLITE_ROW);
  // The text belongs to the statement and is valid only until it is stepped, reset or finalized,
  // so it is copied into a string first.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(last, 0))), PrefKeys::BindingsMarker);
  // Exactly 36 inserts means that no key was written twice, and the marker is one of the 36.
  EXPECT_EQ(sqlite3_column_int(last, 1), 36);
  // The statement goes before the connection, because sqlite3_close refuses to close while one is
  // still open.
  sqlite3_finalize(last);
  sqlite3_close(db);
}

TEST(DefaultBindings, AMarkerWithMissingKeysIsRepairedOnceKeepingTheStoredOnes) {
  engine::Store store(":memory:");
  // An old first run cut short after the marker: the marker (rebound) and three more keys.
  store.set_string("PP_1_Desktop_Left", "A");
  store.set_string("PP_1_Pad_Left", "Joystick3Axis2");
  store.set_string("PP_1_Pad_Right", "Joystick3Axis2");
  store.set_string("PP_1_Pad_Acceleration", "Joystick3Axis3");
  {
    race_test::LogCapture log;
    DefaultInputs::EnsureDefaultBindings(store, nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    // Four keys were stored by hand, so 36 - 4 = 32 had to be filled in, reported in one line and
    // not one per key.
    EXPECT_NE(log.lines[0].find("32 of the 36"), std::string::npos) << log.lines[0];
  }
  for (const std::string& key : PrefKeys::AllBindingKeys()) EXPECT_TRUE(store.has_key(key)) << key;
  EXPECT_EQ(store.get_string("PP_1_Desktop_Left"), "A");
  EXPECT_EQ(store.get_string("PP_1_Pad_Acceleration"), "Joystick3Axis3");
  EXPECT_EQ(store.get_string("PP_2_Desktop_Respawn"), "C");
  // Gaps are filled from the built-in table, so this key gets Joystick1 although the stored pad
  // keys around it use Joystick3.
  EXPECT_EQ(store.get_string("PP_1_Pad_Break"), "Joystick1Axis5");

  // The first capture ended with its block, so this one sees only what the second call logs.
  race_test::LogCapture quiet;
  DefaultInputs::EnsureDefaultBindings(store, nullptr);
  EXPECT_TRUE(quiet.lines.empty()) << "a complete set is left alone";
  EXPECT_EQ(store.get_string("PP_1_Desktop_Left"), "A");
}

class DefaultInputsAsset : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("inputs"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(DefaultInputsAsset, AssetValuesGoToTheirActionsAndOtherStaysEmpty) {
  testing_support::write_file(dir_ + "/inputs.json", R"({"asset": "DefaultInputsValues", "fields": {"ListOfInputs": [
    {"Desktop": ["A","B","C","D","E","F"], "Gamepad": ["g0","g1","g2","g3","g4","g5","g6","g7","g8"]},
    {"Desktop": ["I","J","K","L","X","M"], "Gamepad": ["h0","h1","h2","h3","h4","h5","h6","h7","h8"]}]}})");
  engine::AssetCache cache(dir_);
  // The cast is unchecked; it relies on the type name passed to load_asset matching
  // DefaultInputsValues.
  auto& asset = static_cast<DefaultInputsValues&>(cache.load_asset("inputs.json", "DefaultInputsValues"));
  engine::Store store(":memory:");
  DefaultInputs::DefaultInputsParameters(store, &asset);
  // The second list entry belongs to player 2. On the desktop, position 0 is Left, 3 is Break and
  // 5 is Respawn, giving I, L and M; on the pad, 5 is Respawn and 8 is Pause.
  EXPECT_EQ(store.get_string("PP_2_Desktop_Left"), "I");
  EXPECT_EQ(store.get_string("PP_2_Desktop_Break"), "L");
  EXPECT_EQ(store.get_string("PP_2_Desktop_Respawn"), "M");
  EXPECT_EQ(store.get_string("PP_2_Desktop_Other"), "");  // X at position 4 is never used
  EXPECT_TRUE(store.has_key("PP_2_Desktop_Other"));
  EXPECT_EQ(store.get_string("PP_1_Desktop_Pause"), "");  // menu keys come from the pad only
  EXPECT_EQ(store.get_string("PP_1_Pad_Other"), "");
  EXPECT_EQ(store.get_string("PP_1_Pad_Respawn"), "g5");
  EXPECT_EQ(store.get_string("PP_2_Pad_Pause"), "h8");
}

TEST_F(DefaultInputsAsset, ShortListsAreRefusedAtLoad) {
  struct Case {
    const char* body;
    const char* field;
  };
  // Each case is short in one place: one player instead of two, five desktop entries instead of
  // six, three pad entries instead of nine. The expected text includes the index of the faulty
  // entry, where there is one.
  const Case cases[] = {
      {R"({"ListOfInputs": [{"Desktop": ["a","b","c","d","e","f"], "Gamepad": ["1","2","3","4","5","6","7","8","9"]}]})",
       "field 'ListOfInputs'"},
      {R"({"ListOfInputs": [{"Desktop": ["a","b","c","d","e","f"], "Gamepad": ["1","2","3","4","5","6","7","8","9"]},
                            {"Desktop": ["a","b","c","d","e"], "Gamepad": ["1","2","3","4","5","6","7","8","9"]}]})",
       "field 'ListOfInputs[1].Desktop'"},
      {R"({"ListOfInputs": [{"Desktop": ["a","b","c","d","e","f"], "Gamepad": ["1","2","3"]},
                            {"Desktop": ["a","b","c","d","e","f"], "Gamepad": ["1","2","3","4","5","6","7","8","9"]}]})",
       "field 'ListOfInputs[0].Gamepad'"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each case gets its own file name, bad0.json and so on, which the error message must repeat.
    std::string file = "bad" + std::to_string(i++) + ".json";
    testing_support::write_file(dir_ + "/" + file, std::string(R"({"asset": "DefaultInputsValues", "fields": )") + c.body + "}");
    engine::AssetCache cache(dir_);
    try {
      cache.load_asset(file, "DefaultInputsValues");
      // ADD_FAILURE does not leave the test, so the remaining cases still run after one is wrongly
      // accepted.
      ADD_FAILURE() << "accepted " << c.body;
    } catch (const engine::DataError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find(file), std::string::npos) << m;
      EXPECT_NE(m.find(c.field), std::string::npos) << m;
      // The message has to stay on one line, even though two of the bodies span several.
      EXPECT_EQ(m.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
