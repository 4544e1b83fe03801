/*
 * Connects the window and the renderer to the stored display choices, and serves as the display
 * platform while it lives. Construction loads the file and applies the quality level at once; the
 * resolution waits for restore_resolution(). Later changes go to the window or renderer first and
 * then into the file.
 */
#include "engine/platform/window_display.h"

#include "engine/platform/window.h"
#include "engine/render/renderer.h"

namespace engine {

WindowDisplay::WindowDisplay(Window& window, Renderer& renderer, std::string settings_path)
    : window_(window), renderer_(renderer), path_(std::move(settings_path)) {
  if (!path_.empty()) settings_ = load_display_settings(path_);
  // A level of −1 leaves the renderer at its own default.
  if (settings_.quality >= 0) renderer_.set_quality_level(settings_.quality);
  set_display_platform(this);
}

WindowDisplay::~WindowDisplay() {
  // If another platform has been installed since, it stays in place.
  if (&display_platform() == this) set_display_platform(nullptr);
}

void WindowDisplay::restore_resolution() {
  if (settings_.width > 0 && settings_.height > 0)
    window_.set_resolution(settings_.width, settings_.height, settings_.fullscreen);
}

DisplayMode WindowDisplay::current_resolution() const { return {window_.width(), window_.height(), 0}; }

std::vector<DisplayMode> WindowDisplay::resolutions() const { return display_modes(window_.display_index()); }

void WindowDisplay::set_resolution(int width, int height, bool fullscreen) {
  window_.set_resolution(width, height, fullscreen);
  settings_.width = width;
  settings_.height = height;
  settings_.fullscreen = fullscreen;
  if (!path_.empty()) save_display_settings(path_, settings_);
}

int WindowDisplay::quality_level() const { return renderer_.quality_level(); }

void WindowDisplay::set_quality_level(int level) {
  renderer_.set_quality_level(level);
  // Read back rather than copied from `level`, so the file holds the level the renderer reports.
  settings_.quality = renderer_.quality_level();
  if (!path_.empty()) save_display_settings(path_, settings_);
}

}  // namespace engine
