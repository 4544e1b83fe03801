#pragma once
// The game's window: an SDL window with an OpenGL context, and the pump that
// turns the operating system's events into input.
//
// The window is a System: at the start of every frame (after Input has begun
// the frame) it polls every pending event and hands it to the SDL input
// backend, so keyboard, mouse, touch and game pads (plugged in or out while
// the game runs) reach the World's Input. A resize updates Screen; closing
// the window sets quit_requested(), which the frame loop checks to end the
// game cleanly.
//
// The context is OpenGL 3.3 core where the driver offers it, else OpenGL ES
// 3.0 (or ES 3.0 only, when asked); the renderer only uses what both have. It is current on the thread
// that made the window. SDL picks the video driver from SDL_VIDEODRIVER:
// "offscreen" needs no display server at all (tests), "x11" or "wayland"
// open a real window.

#include <memory>
#include <string>

#include "engine/core/system.h"

namespace engine {

class Input;
class World;

struct WindowConfig {
  std::string title = "Vexo Racer";
  int width = 1280;         ///< client area in pixels (ignored in full screen)
  int height = 720;
  bool fullscreen = false;  ///< full screen at the desktop's resolution
  bool resizable = true;
  bool vsync = true;        ///< wait for the display's refresh when presenting
  bool hidden = false;      ///< never shown (rendering offscreen for tests and screenshots)
  bool gles = false;        ///< OpenGL ES 3.0 only (as on phones), no desktop fallback
};

class Window final : public System {
 public:
  /// Opens the window and makes its OpenGL context current; events go to `input`, which must
  /// outlive the window. Throws std::runtime_error naming SDL's reason when no window or no
  /// context can be made.
  Window(Input& input, const WindowConfig& config);
  /// Closes the window, its context and the game pads it opened.
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Polls every pending event: input to the SDL backend, size changes to Screen, the close
  /// request to quit_requested().
  void begin_frame(World& world) override;
  /// The same pump without a World (loading screens, tests).
  void poll_events();
  /// Shows the frame drawn into the default framebuffer.
  void present();

  /// True once the window was closed (or request_quit() called).
  bool quit_requested() const;
  /// Asks the frame loop to end, as closing the window does.
  void request_quit();
  /// True while the window is minimised or the application is in the background.
  bool minimized() const;

  /// Drawable size in pixels.
  int width() const;
  int height() const;
  /// Resizes the client area (a window in full screen keeps the display's size).
  void set_size(int width, int height);
  void set_fullscreen(bool fullscreen);
  bool fullscreen() const;
  /// Full screen in the display's mode nearest `width` × `height` at its default refresh rate
  /// (a real mode change, unlike set_fullscreen), or a window of that size when not
  /// `fullscreen`. A mode the display refuses logs one warning and leaves the screen as it was.
  void set_resolution(int width, int height, bool fullscreen);
  void set_title(const std::string& title);
  /// The display the window is on (0: the first).
  int display_index() const;

  /// "OpenGL 4.5 (Core Profile) Mesa …": version and renderer of the context, for the log.
  std::string gl_description() const;
  /// The SDL video driver in use ("x11", "offscreen", …).
  std::string video_driver() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
