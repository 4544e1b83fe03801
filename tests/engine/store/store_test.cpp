/*
 * Checks a persistent key-value store of ints, floats and strings that lives in an SQLite file.
 * Tests write through one `Store` and read back through the same one, a second one or a reopened
 * one, so a value has to come from the file and not just from memory. Damage and refused writes
 * are set up behind the store's back with `exec_raw`, and `raw_row` shows the row without going
 * through the store's own reading code. Tables of cases drive `set_value` and `expect_reads`,
 * while `expect_store_error` checks failures. The fixtures supply a private folder and, for the
 * default-folder tests, put the environment variables back afterwards.
 */
#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Each test gets a fresh folder; the store file lives in it.
class StoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vexo-store-XXXXXX").string();
    // `mkdtemp` overwrites the X characters in place, which is why it needs a writable string and
    // why `folder_` is taken from `pattern` only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Only builds the path and creates nothing. The name has to match the one `open_in_folder`
  // appends, because some tests open the same file both ways.
  std::string file() const { return (fs::path(folder_) / "prefs.sqlite").string(); }

  std::string folder_;
};

// Runs `sql` on `file` through a connection of its own, the way a hand edit
// or a damaged disk would change it behind the store's back.
void exec_raw(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // An `ASSERT` leaves only this helper, not the calling test, so the caller carries on after a
  // failure here.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // SQLite owns the message, so it is copied before `sqlite3_free` releases it. The result is
  // asserted only after the close, so failing SQL does not leave this connection open.
  const std::string error = message != nullptr ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << error;
}

// The raw row of `key` as "type|storage class|value in hex", read straight from the file.
std::string raw_row(const std::string& file, const std::string& key) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  // `typeof` and `hex` keep the stored form visible: a value of X'414141' ends the row with
  // "blob|414141", and a NULL one ends it with "null|", because `hex` of NULL is an empty string.
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT type || '|' || typeof(value) || '|' || hex(value) FROM prefs WHERE key = ?1",
                               -1, &statement, nullptr),
            SQLITE_OK);
  // The explicit length keeps a key with a NUL byte whole, and `SQLITE_TRANSIENT` makes SQLite
  // take its own copy.
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::string row = "(missing)";
  if (sqlite3_step(statement) == SQLITE_ROW) row = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return row;
}

// Binary mode keeps the bytes exact for comparison. A file that can't be opened reads as an empty
// string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes on return, so the bytes are flushed before
// the caller opens a store on them.
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A StoreError's message must be one line that names the file (and key).
void expect_error_names(const StoreError& error, const std::string& file, const std::string& key_text) {
  const std::string message = error.what();
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  EXPECT_NE(message.find(file), std::string::npos) << message;
  // Errors about the whole file have no key to name, so callers pass an empty `key_text` to skip
  // this check.
  if (!key_text.empty()) {
    EXPECT_NE(message.find(key_text), std::string::npos) << message;
  }
}

// Runs `action`, expecting a StoreError, and returns its message checked by expect_error_names.
std::string expect_store_error(const std::function<void()>& action, const std::string& file,
                               const std::string& key_text) {
  // Other exception types are not caught here; they pass through and fail the test in the
  // framework.
  try {
    action();
  } catch (const StoreError& error) {
    expect_error_names(error, file, key_text);
    return error.what();
  }
  // The failure is not fatal. The caller gets an empty message and goes on, so its later checks
  // still run.
  ADD_FAILURE() << "no StoreError";
  return "";
}

// Comparing bits tells apart values that `==` treats as equal: 0.0f is 0x00000000 and -0.0f is
// 0x80000000.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// --- Types and defaults -----------------------------------------------------

using Value = std::variant<int, float, std::string>;

// The label is also used as the key, so labels must differ or one case would overwrite another.
struct TypedCase {
  const char* label;
  Value value;
};

// The cases sit at the edges of each type, where a conversion would lose something. The `s` suffix
// matters for "a\0b": a plain literal would be cut at the NUL and leave just "a".
const TypedCase kTypedCases[] = {
    {"int 42", 42},
    {"int zero", 0},
    {"int -1", -1},
    {"int max", INT_MAX},
    {"int min", INT_MIN},
    {"float 0.1", 0.1f},
    {"float 1 (integral)", 1.0f},
    {"float -0", -0.0f},
    {"float smallest subnormal", std::numeric_limits<float>::denorm_min()},
    {"float max", FLT_MAX},
    {"float -infinity", -std::numeric_limits<float>::infinity()},
    {"float 1/3", 1.0f / 3.0f},
    {"string word", "Unlocked"s},
    {"string empty", ""s},
    {"string with NUL", "a\0b"s},
    {"string list", "True,False,False,"s},
    {"string long", std::string(100000, 'x')},
};

// A variant holds one alternative at a time, so exactly one of the three setters runs.
void set_value(Store& store, const std::string& key, const Value& value) {
  if (const int* i = std::get_if<int>(&value)) store.set_int(key, *i);
  if (const float* f = std::get_if<float>(&value)) store.set_float(key, *f);
  if (const std::string* s = std::get_if<std::string>(&value)) store.set_string(key, *s);
}

// Reads of the stored type give the value; reads of the other types give their empty values.
void expect_reads(const Store& store, const std::string& key, const Value& value) {
  const int* i = std::get_if<int>(&value);
  const float* f = std::get_if<float>(&value);
  const std::string* s = std::get_if<std::string>(&value);
  // A stored 0 or empty string reads just like a missing key, so only `has_key` shows that the
  // value was really kept.
  EXPECT_TRUE(store.has_key(key));
  EXPECT_EQ(store.get_int(key), i ? *i : 0);
  EXPECT_EQ(bits(store.get_float(key)), bits(f ? *f : 0.0f));
  EXPECT_EQ(store.get_string(key), s ? *s : "");
}

TEST_F(StoreTest, MissingKeysReadAsEmptyValues) {
  Store store(file());
  EXPECT_FALSE(store.has_key("TotalCoins"));
  EXPECT_EQ(store.get_int("TotalCoins"), 0);
  EXPECT_EQ(bits(store.get_float("TotalCoins")), bits(0.0f));
  EXPECT_EQ(store.get_string("TotalCoins"), "");
  EXPECT_FALSE(store.has_key("TotalCoins")) << "a read must not create the key";
}

TEST_F(StoreTest, EachTypeRoundTripsExactlyAndOtherTypesReadEmpty) {
  {
    // The inner scope destroys the first store before the file is opened again, so the second
    // round of reads depends on what reached the disk.
    Store store(file());
    for (const TypedCase& c : kTypedCases) {
      SCOPED_TRACE(c.label);
      set_value(store, c.label, c.value);
      expect_reads(store, c.label, c.value);
    }
  }
  Store reopened(file());
  for (const TypedCase& c : kTypedCases) {
    SCOPED_TRACE(std::string("reopened: ") + c.label);
    expect_reads(reopened, c.label, c.value);
  }
}

TEST_F(StoreTest, SettingAnotherTypeReplacesTheValue) {
  Store store(file());
  // Neighbouring entries differ in type, and empty values follow non-empty ones. After "Arcade"
  // and 0.5f, the stored 0 must read as int 0 with an empty string and a positive zero float, so
  // any leftover of an older value would show.
  const Value sequence[] = {7, "Arcade"s, 0.5f, 0, ""s, -0.0f, 12};
  for (const Value& value : sequence) {
    SCOPED_TRACE(value.index());
    set_value(store, "Which_GameMode", value);
    expect_reads(store, "Which_GameMode", value);
    // A second store opened while the first is still open checks that the new type is already in
    // the file.
    expect_reads(Store(file()), "Which_GameMode", value);
  }
}

TEST_F(StoreTest, OverwritingKeepsOnlyTheLatestValue) {
  Store store(file());
  store.set_int("TotalCoins", 10000);
  store.set_int("TotalCoins", 9250);
  EXPECT_EQ(store.get_int("TotalCoins"), 9250);
  store.set_string("Player_0_Car", "Vexo_carV1");
  // A default `string_view` has a null data pointer, and binding a null pointer as text gives SQL
  // NULL in SQLite. The key must still exist afterwards and hold an empty string.
  store.set_string("Player_0_Car", std::string_view());  // an empty view without data
  EXPECT_TRUE(store.has_key("Player_0_Car"));
  EXPECT_EQ(store.get_string("Player_0_Car"), "");
  // The empty key is a key like any other. It is written through a null view and read through "",
  // and both must reach the same row.
  store.set_int(std::string_view(), 3);
  EXPECT_EQ(store.get_int(""), 3);
}

// --- has / delete / delete_all ----------------------------------------------

TEST_F(StoreTest, DeleteKeyRemovesOnlyThatKey) {
  Store store(file());
  store.set_int("UnlockLevelStatus1", 1);
  store.set_float("GlobalVolume", 0.5f);
  store.set_string("PP_1_Desktop_Left", "LeftArrow");

  store.delete_key("GlobalVolume");
  EXPECT_FALSE(store.has_key("GlobalVolume"));
  EXPECT_EQ(bits(store.get_float("GlobalVolume")), bits(0.0f));
  EXPECT_EQ(store.get_int("UnlockLevelStatus1"), 1);
  EXPECT_EQ(store.get_string("PP_1_Desktop_Left"), "LeftArrow");

  // Deleting a key that is already gone, or was never there, is a quiet no-op and not an error.
  EXPECT_NO_THROW(store.delete_key("GlobalVolume"));
  EXPECT_NO_THROW(store.delete_key("NeverStored"));

  Store reopened(file());
  EXPECT_FALSE(reopened.has_key("GlobalVolume"));
  EXPECT_TRUE(reopened.has_key("UnlockLevelStatus1"));
}

TEST_F(StoreTest, DeleteAllEmptiesTheStoreWhichStaysUsable) {
  Store store(file());
  for (const TypedCase& c : kTypedCases) set_value(store, c.label, c.value);
  store.delete_all();
  for (const TypedCase& c : kTypedCases) EXPECT_FALSE(store.has_key(c.label)) << c.label;

  // Writing after `delete_all` checks that the table itself is still there and that only its rows
  // went away.
  store.set_int("WeAreOnTrack", 1);
  Store reopened(file());
  EXPECT_EQ(reopened.get_int("WeAreOnTrack"), 1);
  EXPECT_FALSE(reopened.has_key(kTypedCases[0].label));
}

// --- Several stores, persistence, durability --------------------------------

TEST_F(StoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
  Store a(file());
  Store b(file());
  // Both stores stay open throughout, so a value cached in either of them would go stale and fail
  // these checks. The switch from int 2 to "Expert" also has to reach `a` together with its type,
  // which is why its int read drops to 0.
  a.set_int("DifficultyChoise", 2);
  EXPECT_EQ(b.get_int("DifficultyChoise"), 2);
  b.set_string("DifficultyChoise", "Expert");
  EXPECT_EQ(a.get_int("DifficultyChoise"), 0);
  EXPECT_EQ(a.get_string("DifficultyChoise"), "Expert");
  a.set_float("GlobalVolume", 0.25f);
  b.delete_key("DifficultyChoise");
  EXPECT_FALSE(a.has_key("DifficultyChoise"));
  b.delete_all();
  EXPECT_FALSE(a.has_key("GlobalVolume"));
}

TEST_F(StoreTest, OpenInFolderCreatesMissingFoldersAndReopens) {
  // Two folder levels are missing here, so creating just the last one would not be enough.
  const std::string nested = (fs::path(folder_) / "data" / "vexo-racer").string();
  {
    std::unique_ptr<Store> store = Store::open_in_folder(nested);
    EXPECT_EQ(store->path(), (fs::path(nested) / "prefs.sqlite").string());
    store->set_string("LastTimeTrialPlayer", "AAA");
  }
  EXPECT_TRUE(fs::is_regular_file(fs::path(nested) / "prefs.sqlite"));
  EXPECT_EQ(Store::open_in_folder(nested)->get_string("LastTimeTrialPlayer"), "AAA");
}

TEST_F(StoreTest, WritesSurviveTheWriterBeingKilled) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // The fork comes before any store is opened, because an SQLite connection must not be carried
  // across a fork.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The writer: its writes must be on disk as soon as each set returns. It
    // reports every finished write and keeps writing until it is killed, so
    // the kill lands in the middle of some write.
    close(pipe_fds[0]);
    try {
      Store store(file());
      store.set_int("TotalCoins", 9500);
      store.set_float("GlobalVolume", 0.35f);
      store.set_string("Which_GameMode", "TimeTrial");
      store.set_int("WeAreOnTrack", 1);
      store.delete_key("WeAreOnTrack");
      // `_exit` skips destructors and the test framework, so the child can't run `TearDown` and
      // delete the folder the parent still needs.
      if (write(pipe_fds[1], "R", 1) != 1) _exit(2);
      for (int count = 1;; ++count) {
        store.set_int("Counter", count);
        // The count is sent only after `set_int` has returned, so any number the parent reads
        // stands for a finished write.
        if (write(pipe_fds[1], &count, sizeof count) != sizeof count) _exit(2);
      }
    } catch (...) {
      _exit(1);
    }
  }
  // The parent has to close its copy of the write end. Otherwise a child that died early would
  // leave the reads below blocked instead of giving them end of file.
  close(pipe_fds[1]);
  char marker = 0;
  const bool got_marker = read(pipe_fds[0], &marker, 1) == 1;
  int last_reported = 0;
  for (int n = 0; got_marker && n < 30; ++n) {
    if (read(pipe_fds[0], &last_reported, sizeof last_reported) != sizeof last_reported) break;
  }
  // The child is killed and reaped before any further assertion, so a failing check can't leave it
  // running. Waiting also makes sure its file locks are gone before the store is opened below.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipe_fds[0]);
  ASSERT_TRUE(got_marker) << "the writer failed before its first report";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own";
  EXPECT_EQ(last_reported, 30);

  Store store(file());
  EXPECT_EQ(store.get_int("TotalCoins"), 9500);
  EXPECT_EQ(bits(store.get_float("GlobalVolume")), bits(0.35f));
  EXPECT_EQ(store.get_string("Which_GameMode"), "TimeTrial");
  EXPECT_FALSE(store.has_key("WeAreOnTrack"));
  // The child may have gone on writing between the last report read and the kill, so a counter of
  // 34 after report 30 is fine, while 29 would be a lost write.
  EXPECT_GE(store.get_int("Counter"), last_reported);
}

// --- Refused writes -----------------------------------------------------------

TEST_F(StoreTest, RefusedWritesThrowAndKeepTheStoredValues) {
  const std::string key = "PP_1_Pad_\"Left\"\nline two";
  Store store(file());
  store.set_int(key, 5);
  store.set_int("TotalCoins", 10000);
  // The file refuses every change from now on, as a full disk or a locked file would.
  exec_raw(file(),
           "CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;"
           "CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;"
           "CREATE TRIGGER refuse_delete BEFORE DELETE ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;");

  // `key` is the one the error has to name, and `run` is the change that must be refused.
  struct Write {
    const char* label;
    std::string key;
    std::function<void(Store&)> run;
  };
  const Write writes[] = {
      {"set_int", key, [&](Store& s) { s.set_int(key, 6); }},
      {"set_float", key, [&](Store& s) { s.set_float(key, 0.5f); }},
      {"set_string", key, [&](Store& s) { s.set_string(key, "x"); }},
      {"set new key", "NewKey", [&](Store& s) { s.set_int("NewKey", 1); }},
      {"delete_key", key, [&](Store& s) { s.delete_key(key); }},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.label);
    // The key's quote and line break are escaped, keeping the message on one line.
    const std::string message = expect_store_error([&] { w.run(store); }, file(), w.key.substr(0, 9));
    EXPECT_EQ(message.rfind("Could not store preference value", 0), 0u) << message;
    // The row must keep both its type and its value. If a refused `set_float` had changed the type
    // alone, this int read would no longer give 5.
    EXPECT_EQ(store.get_int(key), 5);
  }
  // SQLite triggers run once per row, so this refusal relies on the rows stored at the top still
  // being there.
  const std::string message = expect_store_error([&] { store.delete_all(); }, file(), "");
  EXPECT_EQ(message.rfind("Could not store preference value", 0), 0u) << message;
  EXPECT_FALSE(store.has_key("NewKey"));
  EXPECT_EQ(store.get_int("TotalCoins"), 10000);
}

TEST_F(StoreTest, NaNIsRefusedAndTheOldValueKept) {
  Store store(file());
  store.set_float("GlobalVolume", 0.5f);
  // SQLite turns a bound NaN into NULL, which would leave the kind of row that the damage cases
  // below treat as broken. The store therefore has to refuse it before writing.
  const std::string message = expect_store_error(
      [&] { store.set_float("GlobalVolume", std::numeric_limits<float>::quiet_NaN()); }, file(), "GlobalVolume");
  EXPECT_EQ(message.rfind("Could not store preference value", 0), 0u) << message;
  EXPECT_EQ(store.get_float("GlobalVolume"), 0.5f);
}

// --- Damaged values -----------------------------------------------------------

struct DamageCase {
  const char* label;
  Value stored;            // what the store wrote first
  const char* corruption;  // SQL run on that row, with KEY standing for its key
};

// The tag and the storage class must match exactly, so a plain 1 under a float is damage even
// though it would convert. 4294967296 is 2 to the power 32 and would become 0 if cut to 32 bits, a
// believable but wrong value.
const DamageCase kDamageCases[] = {
    {"unknown type tag", 3, "UPDATE prefs SET type = 'bool' WHERE key = KEY"},
    {"tag in another case", 3, "UPDATE prefs SET type = 'INT' WHERE key = KEY"},
    {"int holding text", 3, "UPDATE prefs SET value = '12' WHERE key = KEY"},
    {"int holding a real", 3, "UPDATE prefs SET value = 1.5 WHERE key = KEY"},
    {"int beyond int range", 3, "UPDATE prefs SET value = 4294967296 WHERE key = KEY"},
    {"float holding text", 0.5f, "UPDATE prefs SET value = '0.5' WHERE key = KEY"},
    {"float holding an integer", 0.5f, "UPDATE prefs SET value = 1 WHERE key = KEY"},
    {"float beyond float range", 0.5f, "UPDATE prefs SET value = 1e300 WHERE key = KEY"},
    {"float holding null", 0.5f, "UPDATE prefs SET value = NULL WHERE key = KEY"},
    {"string holding an integer", "AAA,75000,,75000,"s, "UPDATE prefs SET value = 7 WHERE key = KEY"},
    {"string holding a blob", "AAA,75000,,75000,"s, "UPDATE prefs SET value = X'414141' WHERE key = KEY"},
};

// Replaces the first upper-case KEY, so "WHERE key = KEY" becomes "WHERE key = 'Track_..._Lead'"
// and the column name stays. The key is not escaped, so it must not contain a single quote. SQL
// without the placeholder makes `replace` throw `out_of_range`.
std::string with_key(std::string sql, const std::string& key) {
  const std::string placeholder = "KEY";
  sql.replace(sql.find(placeholder), placeholder.size(), "'" + key + "'");
  return sql;
}

TEST_F(StoreTest, DamagedValuesThrowNamingFileAndKeyAndStayAsTheyAre) {
  Store store(file());
  // A healthy row beside the damaged ones, read in each round to check that damage to one key does
  // not spread to others.
  store.set_int("TotalCoins", 10000);
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.label);
    const std::string key = std::string("Track_") + c.label + "_Lead";
    set_value(store, key, c.stored);
    exec_raw(file(), with_key(c.corruption, key));
    const std::string damaged_row = raw_row(file(), key);

    expect_store_error([&] { store.get_int(key); }, file(), key);
    // On a sound row, asking for another type gives an empty value. A damaged row has to throw for
    // all three getters, so the damage can't pass for a mere type mismatch.
    expect_store_error([&] { store.get_float(key); }, file(), key);
    expect_store_error([&] { store.get_string(key); }, file(), key);
    expect_store_error([&] { Store(file()).get_int(key); }, file(), key);

    // `has_key` tells only whether the row exists, so it answers true without throwing.
    EXPECT_TRUE(store.has_key(key));
    EXPECT_EQ(raw_row(file(), key), damaged_row) << "a read changed the damaged row";
    EXPECT_EQ(store.get_int("TotalCoins"), 10000);

    // A write over the damaged value repairs it.
    set_value(store, key, c.stored);
    expect_reads(store, key, c.stored);
  }
}

// --- Files that are not stores -----------------------------------------------

TEST_F(StoreTest, AFileThatIsNotADatabaseIsRefusedAndLeftAlone) {
  std::string large;
  for (int i = 0; i < 500; ++i) large += "this is not a database, line " + std::to_string(i) + "\n";
  // The contents cover a file shorter than SQLite's 100-byte header, text of about 16 KB that
  // spans several pages, JSON, and 4096 zero bytes followed by one more byte.
  const std::string contents[] = {"hello", large, R"({"TotalCoins": 10000})", std::string(4096, '\0') + "x"};
  for (const std::string& bytes : contents) {
    SCOPED_TRACE(bytes.substr(0, 20));
    write_file(file(), bytes);
    expect_store_error([&] { Store store(file()); }, file(), "");
    expect_store_error([&] { Store::open_in_folder(folder_); }, file(), "");
    // The bytes must be identical, which shows that neither refused open wrote a header or
    // replaced the file.
    EXPECT_EQ(read_file(file()), bytes);
  }
}

TEST_F(StoreTest, ADatabaseWithAnotherLayoutIsRefused) {
  // The table has the expected name but other columns, so finding a table called prefs is not
  // enough to accept the file.
  exec_raw(file(), "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', 'b');");
  expect_store_error([&] { Store store(file()); }, file(), "");
}

TEST_F(StoreTest, PathsThatCannotHoldAStoreAreRefused) {
  // A folder now stands where the database file should be.
  fs::create_directory(file());
  expect_store_error([&] { Store store(file()); }, file(), "");

  const std::string plain_file = (fs::path(folder_) / "plain").string();
  write_file(plain_file, "x");
  // Here a plain file stands where the folder should be. The check accepts a message that names
  // either this path or the database path inside it, since the second contains the first.
  expect_store_error([&] { Store::open_in_folder(plain_file); }, plain_file, "");
  EXPECT_EQ(read_file(plain_file), "x");
}

// --- Awkward keys ---------------------------------------------------------------

TEST_F(StoreTest, KeysAndValuesWithAwkwardTextRoundTrip) {
  // The list mixes SQL quoting, injection attempts, LIKE and GLOB wildcards, non-ASCII text and an
  // empty key. "a" and "a\0b" belong together: code that stopped at the NUL would treat them as
  // one key, and deleting "a" would take the other with it.
  const std::string keys[] = {
      "it's",
      "say \"hi\"",
      "a,b,c,",
      "ключ 🚗 トラック",
      "'; DROP TABLE prefs; --",
      "Robert'); DELETE FROM prefs WHERE ('1'='1",
      "%_*?",
      "",
      "a",
      "a\0b"s,
      "line\nbreak",
      "\\backslash\\",
  };
  {
    Store store(file());
    // Each value contains its own key, so two keys that got mixed up would show as a wrong value.
    for (const std::string& key : keys) store.set_string(key, "value of " + key);
    store.delete_key("a");
  }
  Store store(file());
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    if (key == "a") {
      EXPECT_FALSE(store.has_key(key));
      continue;
    }
    EXPECT_TRUE(store.has_key(key));
    EXPECT_EQ(store.get_string(key), "value of " + key);
  }
}

// --- The data folder ------------------------------------------------------------

class DefaultFolderTest : public StoreTest {
protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The environment belongs to the whole process, so both variables are saved here and put back
    // in `TearDown`; otherwise later tests would see the changed values.
    saved_xdg_ = saved("XDG_DATA_HOME");
    saved_home_ = saved("HOME");
  }
  void TearDown() override {
    restore("XDG_DATA_HOME", saved_xdg_);
    restore("HOME", saved_home_);
    StoreTest::TearDown();
  }

  // Returns a copy, because a later `setenv` may invalidate the pointer from `getenv`. An unset
  // variable gives `nullopt`, which stays distinct from one set to an empty string.
  static std::optional<std::string> saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  // Also used by the tests to set up a case: a value overwrites the variable, and `nullopt`
  // removes it.
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::optional<std::string> saved_xdg_;
  std::optional<std::string> saved_home_;
};

TEST_F(DefaultFolderTest, HonoursXdgDataHomeAndFallsBackToHome) {
  const std::string xdg = folder_ + "/xdg";
  const std::string home = folder_ + "/home";
  struct Case {
    const char* label;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string want;
  };
  const Case cases[] = {
      {"xdg set", xdg, home, xdg + "/vexo-racer"},
      {"xdg with trailing slash", xdg + "/", home, xdg + "/vexo-racer"},
      {"xdg unset", std::nullopt, home, home + "/.local/share/vexo-racer"},
      {"xdg empty", "", home, home + "/.local/share/vexo-racer"},
      {"xdg relative is ignored", "relative/data", home, home + "/.local/share/vexo-racer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    restore("XDG_DATA_HOME", c.xdg);
    restore("HOME", c.home);
    // Normalising both sides collapses doubled slashes, so the trailing-slash case passes whether
    // or not the result contains "xdg//vexo-racer".
    EXPECT_EQ(fs::path(Store::default_folder()).lexically_normal(), fs::path(c.want).lexically_normal());
  }
  // Asking for the default folder only works out a path; neither base folder may appear on disk
  // because of it.
  EXPECT_FALSE(fs::exists(xdg));
  EXPECT_FALSE(fs::exists(home));
}

TEST_F(DefaultFolderTest, OpeningTheDefaultFolderCreatesIt) {
  setenv("XDG_DATA_HOME", (folder_ + "/share").c_str(), 1);
  // The temporary store lives until the end of the statement, so the file is already closed when
  // the next line looks for it.
  Store::open_in_folder(Store::default_folder())->set_int("WeAreOnTrack", 0);
  EXPECT_TRUE(fs::is_regular_file(fs::path(folder_) / "share" / "vexo-racer" / "prefs.sqlite"));
}

}  // namespace
}  // namespace engine
