#pragma once
// Requests the game makes to the program that runs its frame loop. A quit
// button is a component: it cannot reach the window (a System the program owns,
// not the World), so it raises this process-wide flag instead. The windowed
// loop and the headless loop check quit_requested() after every frame and end
// cleanly, as they do when the window is closed.

namespace engine {

class Application {
 public:
  /// Asks the frame loop to end after the current frame.
  static void request_quit();
  /// True once request_quit() was called (and not cleared since).
  static bool quit_requested();
  /// Forgets the request (tests, or a program that runs another World afterwards).
  static void clear_quit_request();
};

}  // namespace engine
