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

  /// Stores `value` under `key`, replacing any value of any type; durable on return. Throws StoreError when refused.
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

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
