#pragma once
// What the game may ask of the display: the screen's resolution, the list of
// resolutions it offers, and the graphics quality level. The game's options
// page reaches it through engine::Quality and display_platform(); the windowed
// game installs one backed by its window and renderer (window_display.h),
// tests install a fake one. Without either (headless runs) a stand-in keeps
// the level in memory and offers no resolutions.

#include <string>
#include <vector>

#include "engine/platform/display_modes.h"

namespace engine {

class DisplayPlatform {
 public:
  virtual ~DisplayPlatform() = default;
  /// The screen's size in pixels now.
  virtual DisplayMode current_resolution() const = 0;
  /// The resolutions the display offers, in the display's order.
  virtual std::vector<DisplayMode> resolutions() const = 0;
  /// Resizes the screen (full screen at that resolution, or a window of that size) at the
  /// display's default refresh rate.
  virtual void set_resolution(int width, int height, bool fullscreen) = 0;
  /// The quality level in use (an index of quality_levels()).
  virtual int quality_level() const = 0;
  /// Uses quality level `level` from the next frame on (valid levels only: see Quality).
  virtual void set_quality_level(int level) = 0;
};

/// The platform installed now, or the headless stand-in.
DisplayPlatform& display_platform();
/// Installs `platform` (nullptr: the stand-in again); it must outlive its installation.
void set_display_platform(DisplayPlatform* platform);

/// The graphics quality setting, as the game sees it.
class Quality {
 public:
  /// The level in use.
  static int level();
  /// Chooses level `level`, applied at once (the renderer draws the next frame with it) and
  /// kept for the next start by the windowed platform. A level out of range logs one warning
  /// naming `who` and changes nothing; returns whether it was applied.
  static bool set_level(int level, const std::string& who = "Quality");
  /// Number of levels; their names: name(0) "Low" …
  static int count();
  static std::string name(int level);
};

}  // namespace engine
