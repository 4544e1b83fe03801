/*
 * Checks how SDL events become the engine's input state. The first tests call the translation
 * functions directly with tables of keys, buttons and axes. The fixture then sets an SdlInput on a
 * running SDL event queue; its tests push events, run a frame and read the result back from Input.
 * A frame is begin_frame() followed by draining the queue, so whatever is pushed before
 * next_frame() belongs to that frame. The last test drives a virtual controller instead of pushing
 * events by hand.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <optional>

#include <cstdlib>
#include <set>
#include <string>

namespace engine {
namespace {

TEST(SdlTranslation, Keycodes) {
  const struct {
    SDL_Keycode sym;
    KeyCode code;
  } cases[] = {
      {SDLK_LEFT, KeyCode::LeftArrow},     {SDLK_RIGHT, KeyCode::RightArrow}, {SDLK_UP, KeyCode::UpArrow},
      {SDLK_DOWN, KeyCode::DownArrow},     {SDLK_a, KeyCode::A},              {SDLK_h, KeyCode::H},
      {SDLK_z, KeyCode::Z},                {SDLK_0, KeyCode::Alpha0},         {SDLK_9, KeyCode::Alpha9},
      {SDLK_KP_0, KeyCode::Keypad0},       {SDLK_KP_1, KeyCode::Keypad1},     {SDLK_KP_9, KeyCode::Keypad9},
      {SDLK_F1, KeyCode::F1},              {SDLK_F12, KeyCode::F12},          {SDLK_F13, KeyCode::F13},
      {SDLK_F15, KeyCode::F15},            {SDLK_ESCAPE, KeyCode::Escape},    {SDLK_SPACE, KeyCode::Space},
      {SDLK_RETURN, KeyCode::Return},      {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_TAB, KeyCode::Tab},
      {SDLK_LSHIFT, KeyCode::LeftShift},   {SDLK_RSHIFT, KeyCode::RightShift},
      {SDLK_LCTRL, KeyCode::LeftControl},  {SDLK_RCTRL, KeyCode::RightControl},
      {SDLK_KP_ENTER, KeyCode::KeypadEnter}, {SDLK_QUOTE, KeyCode::Quote},    {'~', KeyCode::Tilde},
      {SDLK_VOLUMEUP, KeyCode::None},      {0x439 /* Cyrillic short i */, KeyCode::None},
  };
  // A keycode without a counterpart gives None, as the last two rows show. The fallback to the
  // key's position, tested further down, starts from such a keycode.
  for (const auto& c : cases) EXPECT_EQ(key_from_sdl_keycode(c.sym), c.code) << SDL_GetKeyName(c.sym);
}

TEST(SdlTranslation, ScancodesFollowAUsKeyboard) {
  const struct {
    int scancode;
    KeyCode code;
  } cases[] = {
      {SDL_SCANCODE_A, KeyCode::A},           {SDL_SCANCODE_Q, KeyCode::Q},
      {SDL_SCANCODE_Z, KeyCode::Z},           {SDL_SCANCODE_1, KeyCode::Alpha1},
      {SDL_SCANCODE_9, KeyCode::Alpha9},      {SDL_SCANCODE_0, KeyCode::Alpha0},
      {SDL_SCANCODE_RETURN, KeyCode::Return}, {SDL_SCANCODE_APOSTROPHE, KeyCode::Quote},
      {SDL_SCANCODE_GRAVE, KeyCode::BackQuote}, {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
      {SDL_SCANCODE_KP_0, KeyCode::Keypad0},  {SDL_SCANCODE_KP_7, KeyCode::Keypad7},
      {SDL_SCANCODE_F1, KeyCode::F1},         {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
      {SDL_SCANCODE_UNKNOWN, KeyCode::None},  {SDL_NUM_SCANCODES, KeyCode::None}, {-3, KeyCode::None},
  };
  // The function takes a plain int, so values off both ends are tried as well: SDL_NUM_SCANCODES
  // is one past the last scancode and −3 lies below the first. Both must give None.
  for (const auto& c : cases) EXPECT_EQ(key_from_sdl_scancode(c.scancode), c.code) << "scancode " << c.scancode;
}

TEST(SdlTranslation, StandardPadLayout) {
  const struct {
    int sdl_button;
    int button;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, 16},          {SDL_CONTROLLER_BUTTON_B, 17},
      {SDL_CONTROLLER_BUTTON_X, 18},          {SDL_CONTROLLER_BUTTON_Y, 19},
      {SDL_CONTROLLER_BUTTON_START, 9},       {SDL_CONTROLLER_BUTTON_BACK, 8},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4}, {SDL_CONTROLLER_BUTTON_DPAD_UP, 12},
      {SDL_CONTROLLER_BUTTON_TOUCHPAD, -1},   {SDL_CONTROLLER_BUTTON_INVALID, -1},
  };
  for (const auto& b : buttons) EXPECT_EQ(pad_button_from_sdl(b.sdl_button), b.button) << b.sdl_button;
  // No two pad buttons share a virtual button.
  std::set<int> used;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    const int virtual_button = pad_button_from_sdl(b);
    // Buttons without a virtual counterpart share the value −1, so they are skipped; otherwise the
    // second of them would count as a duplicate.
    if (virtual_button < 0) continue;
    EXPECT_LT(virtual_button, kPadButtons);
    // insert() reports false in `second` when the number is already in the set, that is, when two
    // SDL buttons map to the same one.
    EXPECT_TRUE(used.insert(virtual_button).second) << "button " << b;
  }

  EXPECT_EQ(pad_axis_from_sdl(SDL_CONTROLLER_AXIS_LEFTX), 1);
  EXPECT_EQ(pad_axis_from_sdl(SDL_CONTROLLER_AXIS_LEFTY), 2);
  EXPECT_EQ(pad_axis_from_sdl(SDL_CONTROLLER_AXIS_RIGHTX), 3);
  EXPECT_EQ(pad_axis_from_sdl(SDL_CONTROLLER_AXIS_RIGHTY), 4);
  EXPECT_EQ(pad_axis_from_sdl(SDL_CONTROLLER_AXIS_TRIGGERLEFT), 5);
  EXPECT_EQ(pad_axis_from_sdl(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 6);
  // Axes are numbered from 1, which leaves 0 free to mean no axis. Buttons start at 0 and need −1
  // for that.
  EXPECT_EQ(pad_axis_from_sdl(SDL_CONTROLLER_AXIS_INVALID), 0);

  // SDL's range is lopsided, −32768 to 32767, yet both ends must land exactly on −1 and 1.
  // Dividing everything by 32767 would give about −1.00003 at the low end.
  EXPECT_EQ(pad_axis_value_from_sdl(32767), 1.0f);
  EXPECT_EQ(pad_axis_value_from_sdl(-32768), -1.0f);
  EXPECT_EQ(pad_axis_value_from_sdl(0), 0.0f);
  // 16384 / 32768 is 0.5 and 16384 / 32767 is about 0.500015; the tolerance admits either divisor.
  EXPECT_NEAR(pad_axis_value_from_sdl(16384), 0.5f, 1e-4f);
}

// Pushes SDL events through SDL's queue into an SdlInput, as the frame loop does.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver for these tests only: later tests (the renderer's) pick their own.
    if (const char* before = std::getenv("SDL_VIDEODRIVER")) driver_before = before;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // If this fails, the test body is skipped but TearDown still runs; backend is null then, which
    // reset() accepts.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    backend = std::make_unique<SdlInput>(input);
    pump();  // pads already plugged into this machine announce themselves now
  }
  void TearDown() override {
    // The backend goes before SDL_Quit() so that its destructor runs while SDL is still up.
    backend.reset();
    SDL_Quit();
    if (driver_before)
      setenv("SDL_VIDEODRIVER", driver_before->c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }
  // Empty when the variable was not set, which TearDown tells apart from one set to an empty
  // string. It is a copy because setenv may invalidate the text getenv pointed to.
  std::optional<std::string> driver_before;

  void pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) backend->handle_sdl_event(&event);
  }
  void next_frame() {
    // Has to come before the pump: it ends the edges of the previous frame, and called afterwards
    // it would wipe those just delivered.
    input.begin_frame();
    pump();
  }
  // SDL copies the event into its queue, so a local one will do. It returns 1 when the event was
  // queued and 0 when a filter dropped it. A failed ASSERT here leaves this helper, not the
  // calling test.
  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  void push_key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    push(e);
  }
  // `which` is the mouse the click comes from; SDL_TOUCH_MOUSEID marks clicks that SDL makes up
  // from a touch.
  void push_mouse_button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }

  // Declared before backend so that it outlives it: members are destroyed in reverse order, and
  // the backend writes into this object.
  Input input;
  std::unique_ptr<SdlInput> backend;
};

TEST_F(SdlInputTest, PushedKeysKeepTheirStateFromEvents) {
  push_key(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP);
  next_frame();
  EXPECT_TRUE(input.get_key(KeyCode::UpArrow));
  EXPECT_TRUE(input.get_key_down("UpArrow"));

  // Auto-repeat arrives as another KEYDOWN with `repeat` set. The key stays held, but there must
  // be no new press edge.
  push_key(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP, /*repeat=*/1);
  next_frame();
  EXPECT_TRUE(input.get_key(KeyCode::UpArrow));
  EXPECT_FALSE(input.get_key_down(KeyCode::UpArrow));

  push_key(SDL_KEYUP, SDLK_UP, SDL_SCANCODE_UP);
  next_frame();
  EXPECT_FALSE(input.get_key(KeyCode::UpArrow));
  EXPECT_TRUE(input.get_key_up(KeyCode::UpArrow));
}

TEST_F(SdlInputTest, LayoutCharacterWithoutKeyCodeFallsBackToPosition) {
  push_key(SDL_KEYDOWN, 0x439, SDL_SCANCODE_Q);  // the Q position on a Russian layout
  next_frame();
  EXPECT_TRUE(input.get_key(KeyCode::Q));
}

TEST_F(SdlInputTest, KeyIsReleasedUnderTheCodeItWentDownWith) {
  push_key(SDL_KEYDOWN, SDLK_z, SDL_SCANCODE_Y);  // German layout
  next_frame();
  EXPECT_TRUE(input.get_key(KeyCode::Z));
  // The scancode is the same both times while the keycode changes from z to y. Translating the
  // release by itself would report Y going up and leave Z held.
  push_key(SDL_KEYUP, SDLK_y, SDL_SCANCODE_Y);  // layout switched to US meanwhile
  next_frame();
  EXPECT_FALSE(input.get_key(KeyCode::Z));
  EXPECT_TRUE(input.get_key_up(KeyCode::Z));
  EXPECT_FALSE(input.get_key_up(KeyCode::Y));
}

TEST_F(SdlInputTest, MouseIsButtonsAndAPointer) {
  push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
  push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20);
  next_frame();
  EXPECT_TRUE(input.get_key(KeyCode::Mouse0));
  EXPECT_TRUE(input.get_key(KeyCode::Mouse1));
  // Two buttons are down, but the mouse is still one pointer.
  ASSERT_EQ(input.pointers().size(), 1u);
  EXPECT_EQ(input.pointers()[0].id, kMousePointer);
  EXPECT_EQ(input.pointers()[0].x, 10.0f);
  EXPECT_EQ(input.pointers()[0].y, 20.0f);

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 30;
  motion.motion.y = 40;
  push(motion);
  push_mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40);
  next_frame();
  EXPECT_TRUE(input.get_key_up(KeyCode::Mouse0));
  EXPECT_TRUE(input.get_key(KeyCode::Mouse1));
  // The pointer ends with the left button, even though the right one is still held.
  EXPECT_TRUE(input.pointers().empty());
  ASSERT_EQ(input.pointer_events().size(), 2u);
  EXPECT_EQ(input.pointer_events()[0].phase, PointerPhase::Move);
  EXPECT_EQ(input.pointer_events()[1].phase, PointerPhase::Up);
  EXPECT_EQ(input.pointer_events()[1].x, 30.0f);
}

TEST_F(SdlInputTest, FingersArePointersInWindowPixels) {
  // Finger positions are fractions of the window, so the size has to arrive first. At 800 by 600,
  // 0.5 and 0.25 become 400 and 150.
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 800;
  resize.window.data2 = 600;
  push(resize);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.touchId = 1;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  push(finger);
  // The same touch as SDL's emulated mouse click must not make a second pointer.
  push_mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 150, SDL_TOUCH_MOUSEID);
  next_frame();
  ASSERT_EQ(input.pointers().size(), 1u);
  EXPECT_EQ(input.pointers()[0].id, 7);
  EXPECT_EQ(input.pointers()[0].x, 400.0f);
  EXPECT_EQ(input.pointers()[0].y, 150.0f);
  // The emulated click must not press a mouse button either.
  EXPECT_FALSE(input.get_key(KeyCode::Mouse0));

  finger.type = SDL_FINGERUP;
  push(finger);
  next_frame();
  EXPECT_TRUE(input.pointers().empty());
}

// A virtual standard pad driven through SDL's own game-controller layer.
TEST_F(SdlInputTest, VirtualPadReachesTheVirtualNames) {
  // Axes and buttons are declared in SDL's controller order, so the setters below can use the
  // SDL_CONTROLLER_ values as raw indices.
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Vexo test pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  // Input learns of the pad when the queue is drained, so a frame has to pass before its name can
  // be found.
  next_frame();

  // The pad takes the lowest free slot; on a machine without pads that is slot 1.
  const std::vector<std::string> names = input.joystick_names();
  const auto found = std::find(names.begin(), names.end(), "Vexo test pad");
  ASSERT_NE(found, names.end());
  // The list starts at index 0 and pads at 1, hence the + 1.
  const int pad = static_cast<int>(found - names.begin()) + 1;
  const auto axis = [&](int n) { return input.get_axis_raw(pad_axis_name(pad, n)); };
  const auto button = [&](int n) { return pad_button_name(pad, n); };
  EXPECT_EQ(axis(6), 0.0f);

  // The test's own handle for driving the pad. SDL counts the opens of a joystick, so the close
  // further down gives back just this one.
  SDL_Joystick* joystick = SDL_JoystickOpen(device);
  ASSERT_NE(joystick, nullptr) << SDL_GetError();
  // The setters store values; the matching events appear when SDL updates its joysticks, which
  // polling in next_frame() does.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
  next_frame();
  EXPECT_EQ(axis(6), 1.0f);   // right trigger fully pressed: full throttle
  EXPECT_EQ(axis(1), -1.0f);  // left stick fully left
  // D-pad left shows up twice, as axis 7 at −1 and as button 14 below.
  EXPECT_EQ(axis(7), -1.0f);  // d-pad left
  EXPECT_TRUE(input.get_button_down(button(16)));
  EXPECT_TRUE(input.get_button(button(14)));
  if (pad == 1) {
    EXPECT_EQ(input.get_axis_raw("Joystick1Axis6"), 1.0f);
    EXPECT_TRUE(input.get_button("Joystick1Button16"));
  }

  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
  next_frame();
  EXPECT_TRUE(input.get_button_up(button(16)));

  SDL_JoystickClose(joystick);
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  next_frame();
  EXPECT_FALSE(input.pad_connected(pad));
  // The slot stays in the list with an empty name, so the numbers of other pads do not shift.
  EXPECT_EQ(input.joystick_names()[pad - 1], "");
  EXPECT_EQ(axis(6), 0.0f);
  // D-pad left was never released, so this edge comes from the disconnect itself.
  EXPECT_TRUE(input.get_button_up(button(14)));
}

}  // namespace
}  // namespace engine
