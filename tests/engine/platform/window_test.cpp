// The window's event pump: input events reach the World's Input after it has
// begun the frame, a resize reaches Screen, closing sets the quit flag.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/ui/screen.h"
#include "tests/engine/render/gl_fixture.h"

namespace {

class WindowTest : public render_test::GlTest {};

// SDL_PushEvent returns 1 only when the event was queued. ASSERT_EQ leaves just this helper on
// failure, so the calling test still runs on.
void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST_F(WindowTest, EventsPolledAtTheFrameStartReachInputForThatFrame) {
  // Nothing in this test calls poll_events() itself: the pushed key can only arrive through
  // step_frame() running the window as a system.
  world.add_system(*window);
  PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
  world.step_frame(1.0 / 60.0);
  EXPECT_TRUE(world.input().get_key_down(engine::KeyCode::A));
  EXPECT_TRUE(world.input().get_key(engine::KeyCode::A));

  // No event is queued for this frame, so the press edge must clear while the held state stays.
  world.step_frame(1.0 / 60.0);
  EXPECT_FALSE(world.input().get_key_down(engine::KeyCode::A)) << "went down in the frame before";
  EXPECT_TRUE(world.input().get_key(engine::KeyCode::A));

  PushKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
  world.step_frame(1.0 / 60.0);
  EXPECT_TRUE(world.input().get_key_up(engine::KeyCode::A));
  EXPECT_FALSE(world.input().get_key(engine::KeyCode::A));
  EXPECT_FALSE(window->quit_requested());
  // TearDown destroys the window while the world is still alive, so the world has to let go of it
  // first.
  world.remove_system(*window);
}

TEST_F(WindowTest, ClosingTheWindowRequestsQuit) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  window->poll_events();
  EXPECT_TRUE(window->quit_requested());
}

TEST_F(WindowTest, ScreenFollowsTheWindowSize) {
  EXPECT_EQ(engine::Screen::width(), kWidth);
  EXPECT_EQ(engine::Screen::height(), kHeight);
  // Screen is read only after poll_events(), which handles the resize.
  window->set_size(200, 100);
  window->poll_events();
  EXPECT_EQ(window->width(), 200);
  EXPECT_EQ(engine::Screen::width(), 200);
  EXPECT_EQ(engine::Screen::height(), 100);
}

}  // namespace
