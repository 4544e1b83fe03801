#pragma once
// A World with a real window and renderer for drawing tests. The window uses
// SDL's offscreen video driver unless SDL_VIDEODRIVER names another one
// (Xvfb: SDL_VIDEODRIVER=x11 DISPLAY=:99); a machine where no OpenGL context
// can be made skips the test with the reason.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/ui/screen.h"
#include "support/test_world.h"

namespace render_test {

/// Keeps one hidden OpenGL window open for the rest of the run, so that the graphics driver is
/// loaded once. Unloading it with each test's window would leave the driver's own memory to the
/// sanitizer's leak check.
inline void KeepGraphicsDriverLoaded() {
  static const bool kept = [] {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    return SDL_CreateWindow("keep", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN) != nullptr;
  }();
  (void)kept;
}

class GlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  GlTest() : world(testing_support::config_for(testing_support::content_dir())) {}

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    KeepGraphicsDriverLoaded();
    engine::WindowConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.hidden = true;
    config.vsync = false;
    config.gles = gles;
    try {
      window = std::make_unique<engine::Window>(world.input(), config);
      renderer = std::make_unique<engine::Renderer>();
    } catch (const std::exception& e) {
      renderer.reset();
      window.reset();
      GTEST_SKIP() << "no " << (gles ? "OpenGL ES 3.0" : "OpenGL 3.3 / ES 3.0") << " context here (" << e.what()
                   << ")";
    }
  }

  void TearDown() override {
    renderer.reset();
    window.reset();
    engine::Screen::reset();  // the window set the process-wide size
  }

  /// Plain light and plain track tags: every lit surface shows exactly its colour.
  void FlatLight() {
    renderer->settings().ambientColor = engine::Color{1, 1, 1, 1};
    renderer->settings().sunColor = engine::Color{0, 0, 0, 1};
    for (const char* tag : {"", "Road", "Asphalt", "Grass", "Dirt", "Sand", "Wall"})
      renderer->set_tag_texture(tag, "", 1.0f);
  }

  bool gles = false;  ///< set in a derived fixture's constructor: an OpenGL ES 3.0 context only
  engine::World world;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;
};

/// The 8-bit value of a colour channel as the picture stores it.
inline int Byte(float channel) { return static_cast<int>(channel * 255.0f + 0.5f); }

/// True when the pixel is `c` within `tolerance` on each of r, g, b.
inline ::testing::AssertionResult PixelIs(const uint8_t* px, const engine::Color& c, int tolerance = 2) {
  const int want[3] = {Byte(c.r), Byte(c.g), Byte(c.b)};
  for (int i = 0; i < 3; ++i)
    if (std::abs(px[i] - want[i]) > tolerance)
      return ::testing::AssertionFailure() << "pixel (" << int(px[0]) << ", " << int(px[1]) << ", " << int(px[2])
                                           << ") is not (" << want[0] << ", " << want[1] << ", " << want[2] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace render_test
