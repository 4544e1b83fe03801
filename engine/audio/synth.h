#pragma once
// The game's sounds, synthesised: the engine loop, the skid loop, the impact
// thud, the countdown beeps and the menu click. Each is 16-bit mono at
// kSampleRate, a second or less, and always the same samples, so the files in
// the content folder can be made again at any time (the vexo_make_sounds
// tool) or on a machine where they are missing (write_missing_sounds at start).
//
// The engine loop is one engine cycle repeated: at pitch 1 the cycle runs at
// 73.5 Hz with its firing pulse at 147 Hz, so a car that plays it between
// pitch 0.5 (idle) and 1.4 (top speed) spans a low idle to a high whine. Loops
// end where they begin, so they repeat without a click.

#include <cstdint>
#include <string>
#include <vector>

namespace engine::synth {

/// Frames per second of every synthesised sound.
inline constexpr int kSampleRate = 22050;

/// File names of the sounds, in the content folder's "sounds/" folder.
inline constexpr const char* kEngineLoop = "engine_loop.wav";
inline constexpr const char* kSkidLoop = "skid_loop.wav";
inline constexpr const char* kImpact = "impact.wav";
inline constexpr const char* kCountdownBeep = "countdown_beep.wav";
inline constexpr const char* kCountdownGo = "countdown_go.wav";
inline constexpr const char* kMenuClick = "menu_click.wav";

/// One synthesised sound.
struct Sound {
  std::string file_name;         ///< one of the names above
  bool loops = false;            ///< made to repeat seamlessly
  std::vector<int16_t> samples;  ///< mono, kSampleRate frames per second
};

/// Every sound of the game, in the order of the names above.
std::vector<Sound> game_sounds();

/// Writes every sound into `folder` (created if needed), overwriting; returns the bytes written.
/// Throws DataError naming the file that cannot be written.
uint64_t write_sounds(const std::string& folder);
/// Writes only the sounds that have no file in `folder` yet; returns how many it wrote.
/// Throws DataError naming the file that cannot be written.
int write_missing_sounds(const std::string& folder);

}  // namespace engine::synth
