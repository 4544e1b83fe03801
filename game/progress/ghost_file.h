#pragma once
// A ghost: player 1's best time-trial run on a track, kept so that later runs
// can race against it. It holds the car's pose at every physics step from the
// moment the race clock starts, and the race time at each split (the points
// along every lap where the HUD shows the gap).
//
// On disk (little-endian, one file per track, "ghosts/<Track>.ghost" in the
// data folder):
//   "VXGH", format version (u32),
//   track scene name and car name (u16 length + bytes each),
//   physics step in seconds (f32), finish time in ms (i32),
//   split count (u32) + race times (f32 each),
//   pose count (u32) + poses (position x, y, z, rotation x, y, z, w: f32 each),
//   CRC-32 of everything before it (u32).
// A file that is cut short, too long, has another mark or version, a count
// beyond what a race can hold, a number that is not finite or a wrong CRC is
// refused as a whole.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

struct GhostPose {
  engine::Vector3 position{0.0f};
  engine::Quaternion rotation = engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);  ///< w first
  friend bool operator==(const GhostPose&, const GhostPose&) = default;
};

struct GhostRun {
  std::string track;  ///< the track scene's name
  std::string car;    ///< the car's name (its template's), for its look
  float step = 0.0f;  ///< seconds between poses: the physics step
  int timeMs = 0;     ///< the finish time
  std::vector<float> splits;     ///< race time at each split, in order over the laps
  std::vector<GhostPose> poses;  ///< one per physics step from the clock's start
};

/// Most poses and splits a file may hold: an hour of racing at 100 steps a second.
inline constexpr std::size_t kMaxGhostPoses = 360000;
inline constexpr std::size_t kMaxGhostSplits = 4096;

/// The file's bytes.
std::string EncodeGhost(const GhostRun& run);
/// Reads `bytes` into `out`; false with `problem` (what is wrong, where) for a damaged file.
bool DecodeGhost(std::string_view bytes, GhostRun& out, std::string& problem);

/// "ghosts/<track>.ghost" below `dataFolder`; empty when the track's name is not a plain file
/// name (letters, digits, '_', '-', '.', not starting with '.').
std::string GhostPath(const std::string& dataFolder, std::string_view track);

/// Reads the ghost at `path`; false with `problem` when it is missing or damaged.
bool LoadGhost(const std::string& path, GhostRun& out, std::string& problem);
/// Writes the ghost whole or not at all; false with `problem`.
bool SaveGhost(const std::string& path, const GhostRun& run, std::string& problem);
