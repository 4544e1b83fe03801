#pragma once
// The game in a window: opens the window and the renderer, adds them to the
// World as systems, and runs the frame loop until the window is closed or
// the asked number of frames has run.
//
// Time: in play the frame time is measured (and clamped to 0.1 s, so a stall
// does not turn into a jump); with a frame count, a screenshot or a frame
// time given, every frame lasts exactly that frame time (1/60 s unless
// given), which makes the run repeatable. F12 saves a screenshot into the
// data folder while playing; the last frame's screenshot goes to
// `screenshot` when one is asked for.
//
// Display settings: the quality level stored in the data folder's
// display.json is used unless `quality` is given; the stored resolution is
// restored in play only (fixed-frame runs keep the asked window size, so their
// pictures do not depend on the player's choice).

#include <string>

#include "engine/core/world.h"

struct WindowedOptions {
  int width = 1280;            ///< window client area in pixels
  int height = 720;
  bool fullscreen = false;     ///< full screen at the desktop's resolution
  int frames = 0;              ///< frames to run; 0 runs until the window is closed
  std::string screenshot;      ///< PNG file for the last frame's picture; empty: none
  bool show_fps = false;       ///< frame rate and frame time in the bottom-left corner
  double frame_time = 0.0;     ///< seconds per frame; 0: measured (1/60 with frames or a screenshot)
  bool vsync = true;           ///< wait for the display's refresh in play (not with fixed frames)
  std::string data_dir;        ///< where F12 screenshots and display.json go; empty: the player's data folder
  int quality = -1;            ///< quality level for this run only (not stored); −1: the stored one
};

/// Runs `world` (its scene already loaded) in a window. Returns 0 after a clean end, 1 when no
/// window or renderer could be made or the screenshot could not be written (one error line).
int run_windowed(engine::World& world, const WindowedOptions& options);
