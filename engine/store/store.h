#pragma once

// The persistent key/value store: everything the game keeps between runs
// (choices, progress, best times, volume, input bindings).
//
// Each key holds one typed value at a time: an int, a float or a string.
// Setting a key with another type replaces the old value. Reading a key that
// is missing, or that holds another type than the one asked for, gives that
// type's empty value (0, 0.0f, ""). Every write is on disk when the call
// returns; there is no save call. Several Store objects (in this process or
// in others) may use the same file and see each other's writes.
//
// Writes that belong together (a first-run initialiser's keys) go inside a
// Transaction: they reach the disk all at once when it commits, or not at all
// when it is dropped, an exception passes through it or the process dies.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// Thrown for a store that cannot be opened, a write the store refuses, or a damaged stored value. what() is one line naming the file (and key where there is one).
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Store {
public:
  /// The game's data folder: $XDG_DATA_HOME/vexo-racer, else $HOME/.local/share/vexo-racer (created on open, not here).
  static std::string default_folder();
  /// Opens (creating folders and file as needed) the store file "prefs.sqlite" inside `folder`; throws StoreError.
  static std::unique_ptr<Store> open_in_folder(const std::string& folder);

  /// Opens the store file at `file_path`, creating the file (not its folder); throws StoreError when it is not a store.
  explicit Store(const std::string& file_path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  /// The int stored under `key`; 0 when missing or stored with another type. Throws StoreError for a damaged value.
  int get_int(std::string_view key) const;
  /// The float stored under `key`, exactly as set; 0.0f when missing or stored with another type. Throws StoreError for a damaged value.
  float get_float(std::string_view key) const;
  /// The string stored under `key`; "" when missing or stored with another type. Throws StoreError for a damaged value.
  std::string get_string(std::string_view key) const;

  /// Stores `value` under `key`, replacing any value of any type; durable on return (inside a
  /// Transaction: on its commit). Throws StoreError when refused.
  void set_int(std::string_view key, int value);
  /// As set_int; a NaN is refused (StoreError).
  void set_float(std::string_view key, float value);
  /// As set_int; any bytes, embedded NULs included.
  void set_string(std::string_view key, std::string_view value);

  /// True when `key` holds a value of any type (even a damaged one).
  bool has_key(std::string_view key) const;
  /// Removes `key` (nothing happens when it is missing); throws StoreError when refused.
  void delete_key(std::string_view key);
  /// Removes every key; throws StoreError when refused.
  void delete_all();

  /// The store file's path.
  const std::string& path() const;

  /// Groups writes so that they reach the disk all together or not at all.
  ///
  /// The outermost Transaction of a Store takes the file's write lock at once
  /// (BEGIN IMMEDIATE: another connection's writes wait for it, so what was read
  /// inside stays true until the commit) and commit() makes every write inside
  /// durable in one step. A Transaction destroyed without commit() — an early
  /// return, an exception, a kill — leaves the file as it was before. Opened
  /// inside another one (a helper that groups its own writes, called from an
  /// initialiser that groups more) it is a savepoint: its commit() keeps its
  /// writes for the outer commit, its rollback undoes only its own writes.
  /// Reads inside see the writes made so far. Throws StoreError when the lock
  /// cannot be had or the commit is refused (the writes are then undone).
  class Transaction {
  public:
    explicit Transaction(Store& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    /// Keeps the writes made since construction; afterwards the object does nothing.
    void commit();

  private:
    Store& store_;
    int depth_;  // 0 for the outermost one
    bool done_ = false;
  };

  /// Runs `writes` inside a Transaction and commits when it returns; an
  /// exception undoes its writes and passes on.
  template <typename Writes>
  void transaction(Writes&& writes) {
    Transaction t(*this);
    writes();
    t.commit();
  }

  /// True the first time `topic` is passed on this Store object, false ever after.
  /// Readers that fall back from a bad stored value use it to report each bad key
  /// once per run instead of once per read (a per-frame read would flood the log).
  bool first_report(std::string_view topic);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
