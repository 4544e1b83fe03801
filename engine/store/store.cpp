#include "engine/store/store.h"

#include <sqlite3.h>
#include <pwd.h>
#include <unistd.h>

#include <cassert>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <variant>

// The file is a SQLite database with one table, prefs(key, type, value):
// `type` is the tag "int", "float" or "string"; `value` has no declared type,
// so SQLite keeps each value in the storage class it was bound with (INTEGER,
// REAL or TEXT) and a REAL that happens to be integral (1.0, -0.0) stays REAL.
//
// Durability: the database runs in WAL mode with synchronous=FULL. Every set or
// delete is its own transaction, appended to the write-ahead log and fsynced
// before the call returns, so a process killed right after a write loses
// nothing, and even a power cut keeps it. A write cut short leaves frames
// without a valid commit record at the end of the log, which the next opener
// ignores, so the file always reads as the last complete write. WAL was chosen
// over a rollback journal because a commit costs one sync instead of several,
// and readers in other connections never block a writer. Where a file system
// cannot do WAL, SQLite stays in rollback-journal mode, which synchronous=FULL
// keeps just as durable.
//
// A Transaction turns several writes into one commit: the outermost one is
// BEGIN IMMEDIATE … COMMIT, nested ones are savepoints named after their depth.
// Until the outer COMMIT nothing of it is in a committed log frame, so a kill
// in between leaves the file as it was before BEGIN.

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreFileName = "prefs.sqlite";
constexpr const char* kFolderName = "vexo-racer";

// How long a write waits for another connection's write to finish before it
// is refused.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kTagInt = "int";
constexpr const char* kTagFloat = "float";
constexpr const char* kTagString = "string";

using Value = std::variant<int, float, std::string>;

// `text` made safe for a one-line message: control bytes, quotes and
// backslashes are escaped.
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string in_quotes(std::string_view text) { return "\"" + escaped(text) + "\""; }

const char* storage_name(int sqlite_type) {
  switch (sqlite_type) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "null";
  }
}

// Binds `text` as TEXT, byte for byte. The caller keeps it alive until the
// statement is reset.
int bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty view may have no data pointer, which SQLite would bind as NULL.
  const char* bytes = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(statement, index, bytes, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Puts a statement back for its next use when the scope ends, whatever happened.
class ResetOnExit {
public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ~ResetOnExit() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
  sqlite3_stmt* statement_;
};

}  // namespace

struct Store::Impl {
  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;      // ?1 key -> type, value
  sqlite3_stmt* upsert = nullptr;      // ?1 key, ?2 type, ?3 value
  sqlite3_stmt* remove = nullptr;      // ?1 key
  sqlite3_stmt* remove_all = nullptr;
  int open_transactions = 0;              // Transactions alive on this connection
  std::set<std::string, std::less<>> reported;  // topics of first_report

  explicit Impl(std::string file_path) : path(std::move(file_path)) {}

  ~Impl() {
    for (sqlite3_stmt* statement : {select, upsert, remove, remove_all}) sqlite3_finalize(statement);
    if (db != nullptr) {
      [[maybe_unused]] const int rc = sqlite3_close(db);
      assert(rc == SQLITE_OK);
    }
  }

  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  std::string last_error() const { return escaped(db != nullptr ? sqlite3_errmsg(db) : "out of memory"); }

  StoreError open_error(const std::string& reason) const {
    return StoreError("Could not open preference store: " + in_quotes(path) + ": " + reason);
  }
  StoreError write_error(std::string_view key, const std::string& reason) const {
    return StoreError("Could not store preference value: " + in_quotes(path) + ", key " + in_quotes(key) + ": " + reason);
  }
  StoreError read_error(std::string_view key, const std::string& reason) const {
    return StoreError("Could not read preference value: " + in_quotes(path) + ", key " + in_quotes(key) + ": " + reason);
  }
  StoreError damaged(std::string_view key, const std::string& reason) const {
    return StoreError("Damaged preference value: " + in_quotes(path) + ", key " + in_quotes(key) + ": " + reason);
  }

  void open() {
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) throw open_error(db != nullptr ? last_error() : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The journal-mode pragma is the first thing that reads the file, so a file
    // that is not a database is refused here, before anything is written to it.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID");

    prepare("SELECT type, value FROM prefs WHERE key = ?1", &select);
    prepare(
        "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
        &upsert);
    prepare("DELETE FROM prefs WHERE key = ?1", &remove);
    prepare("DELETE FROM prefs", &remove_all);
  }

  void exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw open_error(last_error());
  }

  void prepare(const char* sql, sqlite3_stmt** statement) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
      throw open_error(last_error());
    }
  }

  // The value stored under `key`, checked against its type tag; nothing when missing.
  std::optional<Value> lookup(std::string_view key) const {
    ResetOnExit reset(select);
    if (bind_text(select, 1, key) != SQLITE_OK) throw read_error(key, last_error());
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) throw read_error(key, last_error());
    return decode_row(key);
  }

  Value decode_row(std::string_view key) const {
    if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
      throw damaged(key, std::string("type tag is ") + storage_name(sqlite3_column_type(select, 0)));
    }
    const std::string tag(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                          static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    const int storage = sqlite3_column_type(select, 1);

    if (tag == kTagInt) {
      if (storage != SQLITE_INTEGER) throw damaged(key, std::string("int value is ") + storage_name(storage));
      const sqlite3_int64 value = sqlite3_column_int64(select, 1);
      if (value < INT_MIN || value > INT_MAX) {
        throw damaged(key, "int value " + std::to_string(value) + " is out of range");
      }
      return static_cast<int>(value);
    }
    if (tag == kTagFloat) {
      if (storage != SQLITE_FLOAT) throw damaged(key, std::string("float value is ") + storage_name(storage));
      const double value = sqlite3_column_double(select, 1);
      if (!std::isinf(value) && std::fabs(value) > FLT_MAX) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        throw damaged(key, std::string("float value ") + text + " is out of range");
      }
      return static_cast<float>(value);
    }
    if (tag == kTagString) {
      if (storage != SQLITE_TEXT) throw damaged(key, std::string("string value is ") + storage_name(storage));
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(select, 1)));
    }
    throw damaged(key, "type tag " + in_quotes(tag) + " is unknown");
  }

  // Stores `key` with `tag`; `bind_value` binds the value as parameter 3.
  template <typename BindValue>
  void put(std::string_view key, const char* tag, BindValue bind_value) {
    ResetOnExit reset(upsert);
    int rc = bind_text(upsert, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(upsert, 2, tag, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = bind_value(upsert);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
    if (rc != SQLITE_DONE) throw write_error(key, last_error());
  }
};

std::string Store::default_folder() {
  // XDG_DATA_HOME counts only when it is an absolute path; otherwise it is ignored.
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home != nullptr && data_home[0] == '/') return (fs::path(data_home) / kFolderName).string();

  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] == '\0') {
    throw StoreError("Could not find the game's data folder: neither XDG_DATA_HOME nor HOME is set");
  }
  return (fs::path(home) / ".local" / "share" / kFolderName).string();
}

std::unique_ptr<Store> Store::open_in_folder(const std::string& folder) {
  assert(!folder.empty());
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw StoreError("Could not create preference folder: " + in_quotes(folder) + ": " + escaped(error.message()));
  return std::make_unique<Store>((fs::path(folder) / kStoreFileName).string());
}

Store::Store(const std::string& file_path) : impl_(std::make_unique<Impl>(file_path)) { impl_->open(); }

Store::~Store() = default;

int Store::get_int(std::string_view key) const {
  const std::optional<Value> value = impl_->lookup(key);
  return value && std::holds_alternative<int>(*value) ? std::get<int>(*value) : 0;
}

float Store::get_float(std::string_view key) const {
  const std::optional<Value> value = impl_->lookup(key);
  return value && std::holds_alternative<float>(*value) ? std::get<float>(*value) : 0.0f;
}

std::string Store::get_string(std::string_view key) const {
  std::optional<Value> value = impl_->lookup(key);
  return value && std::holds_alternative<std::string>(*value) ? std::move(std::get<std::string>(*value)) : std::string();
}

void Store::set_int(std::string_view key, int value) {
  impl_->put(key, kTagInt, [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

void Store::set_float(std::string_view key, float value) {
  // SQLite turns a NaN into NULL, which would read back as a damaged value.
  if (std::isnan(value)) throw impl_->write_error(key, "NaN cannot be stored");
  impl_->put(key, kTagFloat, [value](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, static_cast<double>(value)); });
}

void Store::set_string(std::string_view key, std::string_view value) {
  impl_->put(key, kTagString, [value](sqlite3_stmt* s) { return bind_text(s, 3, value); });
}

bool Store::has_key(std::string_view key) const {
  sqlite3_stmt* select = impl_->select;
  ResetOnExit reset(select);
  if (bind_text(select, 1, key) != SQLITE_OK) throw impl_->read_error(key, impl_->last_error());
  const int rc = sqlite3_step(select);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw impl_->read_error(key, impl_->last_error());
  return rc == SQLITE_ROW;
}

void Store::delete_key(std::string_view key) {
  sqlite3_stmt* remove = impl_->remove;
  ResetOnExit reset(remove);
  int rc = bind_text(remove, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(remove);
  if (rc != SQLITE_DONE) throw impl_->write_error(key, impl_->last_error());
}

void Store::delete_all() {
  ResetOnExit reset(impl_->remove_all);
  if (sqlite3_step(impl_->remove_all) != SQLITE_DONE) {
    throw StoreError("Could not store preference value: " + in_quotes(impl_->path) + ", all keys: " + impl_->last_error());
  }
}

const std::string& Store::path() const { return impl_->path; }

bool Store::first_report(std::string_view topic) { return impl_->reported.emplace(topic).second; }

namespace {

std::string savepoint_name(int depth) { return "vexo_nested_" + std::to_string(depth); }

}  // namespace

Store::Transaction::Transaction(Store& store) : store_(store), depth_(store.impl_->open_transactions) {
  Impl& impl = *store_.impl_;
  const std::string sql = depth_ == 0 ? std::string("BEGIN IMMEDIATE") : "SAVEPOINT " + savepoint_name(depth_);
  if (sqlite3_exec(impl.db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw StoreError("Could not store preference value: " + in_quotes(impl.path) + ", transaction: " + impl.last_error());
  }
  ++impl.open_transactions;
}

void Store::Transaction::commit() {
  if (done_) return;
  Impl& impl = *store_.impl_;
  // Transactions end in the reverse order of their start; anything else is a caller's bug.
  assert(impl.open_transactions == depth_ + 1);
  const std::string sql = depth_ == 0 ? std::string("COMMIT") : "RELEASE " + savepoint_name(depth_);
  if (sqlite3_exec(impl.db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string reason = impl.last_error();
    // The destructor undoes the writes; the caller learns why.
    throw StoreError("Could not store preference value: " + in_quotes(impl.path) + ", transaction commit: " + reason);
  }
  done_ = true;
  --impl.open_transactions;
}

Store::Transaction::~Transaction() {
  if (done_) return;
  Impl& impl = *store_.impl_;
  assert(impl.open_transactions == depth_ + 1);
  // A rollback can only fail when SQLite already rolled back on its own (a full
  // disk, an I/O error); either way the writes are gone, which is what was asked.
  if (depth_ == 0) {
    if (sqlite3_get_autocommit(impl.db) == 0) sqlite3_exec(impl.db, "ROLLBACK", nullptr, nullptr, nullptr);
  } else {
    const std::string name = savepoint_name(depth_);
    sqlite3_exec(impl.db, ("ROLLBACK TO " + name).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(impl.db, ("RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
  }
  --impl.open_transactions;
}

}  // namespace engine
