#pragma once
// Files the game keeps beside its store in the player's data folder (ghost
// runs, say): where they go, and reading and writing them so that a crash
// never leaves half a file — a file is written whole under a temporary name,
// then renamed over the old one.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The folder of the store file `store_path`; empty for a store kept in memory (":memory:"),
/// where nothing is written to disk.
std::string data_folder_of(const std::string& store_path);

/// Writes `bytes` to `path` whole or not at all (creating its folder); false with `error`
/// set when it cannot, the old file then untouched.
bool write_file_whole(const std::string& path, std::string_view bytes, std::string& error);

/// The bytes of `path`; nothing (with `error` set) when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path, std::string& error);

}  // namespace engine
