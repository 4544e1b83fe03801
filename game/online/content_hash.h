#pragma once
// What two machines must share to race each other: the same game version and the
// same content. The lobby's handshake compares both and refuses a player whose
// game differs, before a race can go out of step.

#include <cstdint>
#include <string>

namespace online {

/// A 64-bit hash of every file under `content_dir` that decides how a race runs:
/// project.json and the folders scenes/, templates/, assets/ and models/. Pictures,
/// sounds, textures and input scripts are left out: they only change how it looks
/// and sounds. The same files give the same hash on every machine (paths are sorted
/// and written with '/'). Computed once per folder and kept for the program's life.
/// 0 with `error` set (when not null) to one line naming the file when a folder or
/// file cannot be read.
uint64_t ContentHash(const std::string& content_dir, std::string* error);

/// This build's version, "0.1": the version in the top CMakeLists.txt.
std::string GameVersion();

}  // namespace online
