#pragma once
// The game's sounds, synthesised: the engine loop, the skid loop, the impact
// thud, the countdown beeps, the menu click and two music loops (menu and
// race). Each is 16-bit mono at kSampleRate and always the same samples. The
// files in the content folder are made with the vexo_make_sounds tool and
// committed; the game only reads them (an installed content folder may be
// read-only), and at start-up names any that is missing (report_missing_sounds).
//
// The engine loop is one engine cycle repeated: at pitch 1 the cycle runs at
// 73.5 Hz with its firing pulse at 147 Hz, so a car that plays it between
// pitch 0.5 (idle) and 1.4 (top speed) spans a low idle to a high whine. Loops
// end where they begin, so they repeat without a click. The effects last a
// second or less; the music loops 8 to 13 s and peaks at half scale, so the
// cars stay audible over it.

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
inline constexpr const char* kMusicMenu = "music_menu.wav";
inline constexpr const char* kMusicRace = "music_race.wav";

/// Every file name above, in that order (cheap: nothing is synthesised).
const std::vector<std::string>& sound_file_names();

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
/// Logs one warning per game sound that has no file in `folder` ("<folder>/<file>: missing
/// game sound; ..."; a source that plays it plays silence) and returns how many are missing.
/// Writes nothing.
int report_missing_sounds(const std::string& folder);

/// The music loops on their own (game_sounds() holds them too): 120 beats a minute over
/// four bars (8 s) for the menu, 150 over eight bars (12.8 s) for the races.
std::vector<int16_t> menu_music();
std::vector<int16_t> race_music();

}  // namespace engine::synth
