#pragma once
// The display choices kept between runs: the quality level and the screen's
// resolution, in a small file of the player's data folder
// ("<data folder>/display.json"), apart from the game's own store:
//   {"quality": 2, "width": 1920, "height": 1080, "fullscreen": true}
// Width and height 0 mean "not chosen": the window opens at its usual size.

#include <string>

namespace engine {

struct DisplaySettings {
  int quality = -1;        ///< quality level; −1: not chosen (the default level)
  int width = 0;           ///< chosen resolution; 0 × 0: none
  int height = 0;
  bool fullscreen = false;

  friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};

/// "display.json" in `data_dir`.
std::string display_settings_path(const std::string& data_dir);

/// Reads the file at `path`. A missing file gives the defaults quietly; a file that is not JSON
/// gives one warning naming it and the defaults; a field of the wrong type or out of range (the
/// quality level beyond the levels, a size below 1 or above 16384) gives one warning naming the
/// file and the field, and that field's default.
DisplaySettings load_display_settings(const std::string& path);

/// Writes the file (making its folder); false after one logged line when it cannot.
bool save_display_settings(const std::string& path, const DisplaySettings& settings);

}  // namespace engine
