#pragma once
// The display's sleep timeout: during play the screen must never dim or lock
// just because nobody touched it (a race watched by a second player, a long
// advert). One switch for the process: keep_awake(true) stops the display from
// sleeping while the game runs, keep_awake(false) gives the choice back to the
// system. It works with or without a window: set before the window opens, it
// applies when the video system starts; set while one is open, at once.
// Headless runs have no display and only remember the choice.

namespace engine {

class ScreenSaver {
 public:
  /// true: the screen never sleeps while the game runs; false: the system decides.
  static void keep_awake(bool awake);
  /// The last choice (false until keep_awake is called).
  static bool kept_awake();
};

}  // namespace engine
