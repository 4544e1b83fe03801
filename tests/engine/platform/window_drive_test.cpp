// Driving the test ground's car through the real window: key events and a
// game pad go through SDL's event queue, the window pumps them into Input at
// the start of each frame, and the car reads them under the default bindings.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/ui/screen.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/game/vehicle/car_test_world.h"

namespace {

constexpr const char* kTitle = "Vexo Racer drive test";
constexpr double kFrame = 0.02;  // one physics step a frame

/// The test ground with its car, and a hidden window pumping SDL's events into the World's Input.
class WindowDriveTest : public car_testing::CarWorldTest {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    render_test::KeepGraphicsDriverLoaded();
    CarWorldTest::SetUp();
    engine::WindowConfig config;
    config.title = kTitle;
    config.width = 160;
    config.height = 120;
    config.hidden = true;
    config.vsync = false;
    try {
      window = std::make_unique<engine::Window>(world.input(), config);
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no window with an OpenGL context here (" << e.what() << ")";
    }
    // The window's context is current: that names the SDL window the events are addressed to.
    SDL_Window* sdl_window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl_window, nullptr) << SDL_GetError();
    ASSERT_EQ(std::string(SDL_GetWindowTitle(sdl_window)), kTitle);
    window_id = SDL_GetWindowID(sdl_window);
    world.add_system(*window);
  }

  void TearDown() override {
    if (pad_joystick) SDL_JoystickClose(pad_joystick);
    if (pad_device >= 0) SDL_JoystickDetachVirtual(pad_device);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    if (window) {
      window->poll_events();  // the pad's removal, while the backend is still there
      world.remove_system(*window);
      window.reset();
    }
    engine::Screen::reset();  // the window set the process-wide size
  }

  /// Queues a key event for the window, as the operating system would.
  void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event e{};
    e.key.type = type;
    e.key.timestamp = SDL_GetTicks();
    e.key.windowID = window_id;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  /// Runs `frames` frames of 0.02 s, the window pumping events at the start of each.
  void Frames(int frames) {
    for (int i = 0; i < frames; ++i) world.step_frame(kFrame);
  }

  std::unique_ptr<engine::Window> window;
  Uint32 window_id = 0;
  int pad_device = -1;
  SDL_Joystick* pad_joystick = nullptr;
};

TEST_F(WindowDriveTest, ArrowKeyEventsDriveAndBrakeTheCar) {
  CarController& car = SceneCar();
  Frames(25);  // settle on the springs
  ASSERT_LT(Speed(car), 0.05f);

  PushKey(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP);
  Frames(1);
  EXPECT_TRUE(world.input().get_key(engine::KeyCode::UpArrow)) << "the window did not pass the key on";
  Frames(74);
  const float driving = Speed(car);
  EXPECT_GT(driving, 1.0f) << "holding the up arrow for 1.5 s";

  PushKey(SDL_KEYUP, SDLK_UP, SDL_SCANCODE_UP);
  PushKey(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN);
  Frames(1);
  EXPECT_FALSE(world.input().get_key(engine::KeyCode::UpArrow));
  EXPECT_TRUE(world.input().get_key(engine::KeyCode::DownArrow));
  Frames(24);
  EXPECT_LT(Speed(car), 0.5f * driving) << "half a second on the down arrow from " << driving;
  PushKey(SDL_KEYUP, SDLK_DOWN, SDL_SCANCODE_DOWN);
  Frames(1);
}

TEST_F(WindowDriveTest, AGamePadsTriggerAndStickDriveTheCarLeft) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) GTEST_SKIP() << "SDL's game-controller subsystem is not available";
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Vexo drive test pad";
  // SDL drops pad events while no window of the program has the keyboard focus, and the hidden
  // offscreen window never takes it; a player's window has it while they drive.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  pad_device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(pad_device, 0) << SDL_GetError();
  pad_joystick = SDL_JoystickOpen(pad_device);
  ASSERT_NE(pad_joystick, nullptr) << SDL_GetError();

  CarController& car = SceneCar();
  Frames(25);  // the pad is announced; the car settles on its springs
  const std::vector<std::string> names = world.input().joystick_names();
  const auto found = std::find(names.begin(), names.end(), desc.name);
  ASSERT_NE(found, names.end()) << "the window did not open the pad";
  const int pad = static_cast<int>(found - names.begin()) + 1;
  if (pad != 1) {
    // A real pad holds slot 1 on this machine: bind the car to the virtual one instead.
    const std::string prefix = "Joystick" + std::to_string(pad);
    car.InitPlayerButton(prefix + "Axis1", prefix + "Axis1", prefix + "Axis6", prefix + "Axis5",
                         prefix + "Button19");
  }
  ASSERT_LT(Speed(car), 0.05f);
  const engine::Vector3 forward_before = car.transform().forward();
  const engine::Vector3 right_before = car.transform().right();

  SDL_JoystickSetVirtualAxis(pad_joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualAxis(pad_joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Frames(1);
  EXPECT_EQ(world.input().get_axis_raw(engine::pad_axis_name(pad, 6)), 1.0f) << "right trigger";
  EXPECT_EQ(world.input().get_axis_raw(engine::pad_axis_name(pad, 1)), -1.0f) << "left stick x";
  Frames(49);

  EXPECT_GT(Speed(car), 1.0f) << "a second of full right trigger";
  const engine::Vector3 forward_after = car.transform().forward();
  const float turned = glm::degrees(std::acos(std::clamp(glm::dot(forward_before, forward_after), -1.0f, 1.0f)));
  EXPECT_GT(turned, 10.0f) << "a second of full left stick";
  EXPECT_LT(glm::dot(forward_after, right_before), 0.0f) << "the car turned right, not left";
}

}  // namespace
