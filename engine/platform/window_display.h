#pragma once
// The display platform of the windowed game: resolutions from the window's
// display, the resolution set on the window, the quality level on the
// renderer, and both kept in the display settings file (display_settings.h)
// whenever the player changes them, so the next start restores them.

#include <string>

#include "engine/platform/display_platform.h"
#include "engine/platform/display_settings.h"

namespace engine {

class Window;
class Renderer;

class WindowDisplay final : public DisplayPlatform {
 public:
  /// Reads the settings file at `settings_path` (empty: none is read or written), gives the
  /// renderer the stored quality level (if any) and installs itself as the display platform.
  /// `window` and `renderer` must outlive it.
  WindowDisplay(Window& window, Renderer& renderer, std::string settings_path);
  /// Puts the headless stand-in back.
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  /// The settings as read at start (and as changed since).
  const DisplaySettings& settings() const { return settings_; }
  /// Sets the window to the stored resolution, when one was stored.
  void restore_resolution();

  DisplayMode current_resolution() const override;
  std::vector<DisplayMode> resolutions() const override;
  void set_resolution(int width, int height, bool fullscreen) override;
  int quality_level() const override;
  void set_quality_level(int level) override;

 private:
  Window& window_;
  Renderer& renderer_;
  std::string path_;
  DisplaySettings settings_;
};

}  // namespace engine
