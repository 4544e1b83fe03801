/*
 * Translates SDL keyboard, mouse, touch and game-controller events into key, pointer and pad calls
 * on an Input. The free functions are stateless lookups from SDL numbers to the engine's;
 * Impl::handle picks a handler by event type, and the handler looks up the code and forwards it.
 * Impl keeps what the lookups can't know: the code each held key went down as, the window size
 * that scales touches, and the open controllers with their pad slots. A controller must be added
 * before its axis and button events count, because they are matched by instance id against that
 * list.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace engine {
namespace {

// The translations below step through runs of codes that are declared in a row.
constexpr KeyCode offset(KeyCode first, int steps) {
  // The sum is not range-checked, so callers first test that the SDL code lies inside the run.
  return static_cast<KeyCode>(static_cast<int>(first) + steps);
}
// These compare the ends of each run, so inserting or removing an enumerator inside one stops the
// build. The order inside a run is not checked and must be kept by hand.
static_assert(offset(KeyCode::A, 25) == KeyCode::Z);
static_assert(offset(KeyCode::Alpha0, 9) == KeyCode::Alpha9);
static_assert(offset(KeyCode::Keypad0, 9) == KeyCode::Keypad9);
static_assert(offset(KeyCode::F1, 14) == KeyCode::F15);
static_assert(offset(KeyCode::Mouse0, 6) == KeyCode::Mouse6);
// The SDL side of the same rule. F1 … F12 and F13 … F15 are two separate runs in SDL, which is why
// they are translated by two range tests.
static_assert(SDLK_F12 - SDLK_F1 == 11 && SDLK_F15 - SDLK_F13 == 2 && SDLK_KP_9 - SDLK_KP_1 == 8);

// These continue after the axes 1 … 6 that pad_axis_from_sdl returns; controller_button computes
// them from the four d-pad buttons.
constexpr int kDpadXAxis = 7;
constexpr int kDpadYAxis = 8;

}  // namespace

// Runs are handled by distance from their first code: SDLK_c is 2 past SDLK_a, so it gives A + 2 =
// C. Codes outside the runs go through the switch, and None tells key() to try the scancode
// instead.
KeyCode key_from_sdl_keycode(std::int32_t sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return offset(KeyCode::A, sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return offset(KeyCode::Alpha0, sym - SDLK_0);
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return offset(KeyCode::Keypad1, sym - SDLK_KP_1);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return offset(KeyCode::F1, sym - SDLK_F1);
  if (sym >= SDLK_F13 && sym <= SDLK_F15) return offset(KeyCode::F13, sym - SDLK_F13);
  switch (sym) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_CLEAR: return KeyCode::Clear;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_RETURN2: return KeyCode::Return;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    // SDL places keypad 0 after keypad 9, so it can't join the 1 … 9 range above.
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_EXCLAIM: return KeyCode::Exclaim;
    case SDLK_QUOTEDBL: return KeyCode::DoubleQuote;
    case SDLK_HASH: return KeyCode::Hash;
    case SDLK_DOLLAR: return KeyCode::Dollar;
    case SDLK_PERCENT: return KeyCode::Percent;
    case SDLK_AMPERSAND: return KeyCode::Ampersand;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_LEFTPAREN: return KeyCode::LeftParen;
    case SDLK_RIGHTPAREN: return KeyCode::RightParen;
    case SDLK_ASTERISK: return KeyCode::Asterisk;
    case SDLK_PLUS: return KeyCode::Plus;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_COLON: return KeyCode::Colon;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_LESS: return KeyCode::Less;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_GREATER: return KeyCode::Greater;
    case SDLK_QUESTION: return KeyCode::Question;
    case SDLK_AT: return KeyCode::At;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_CARET: return KeyCode::Caret;
    case SDLK_UNDERSCORE: return KeyCode::Underscore;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    // SDL2 has no named constants for these four; a printable key's keycode is its character
    // value.
    case '{': return KeyCode::LeftCurlyBracket;
    case '|': return KeyCode::Pipe;
    case '}': return KeyCode::RightCurlyBracket;
    case '~': return KeyCode::Tilde;
    case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RGUI: return KeyCode::RightMeta;
    case SDLK_LGUI: return KeyCode::LeftMeta;
    case SDLK_MODE: return KeyCode::AltGr;
    case SDLK_HELP: return KeyCode::Help;
    case SDLK_PRINTSCREEN: return KeyCode::Print;
    case SDLK_SYSREQ: return KeyCode::SysReq;
    case SDLK_CANCEL: return KeyCode::Break;
    case SDLK_APPLICATION: return KeyCode::Menu;
    case SDLK_MENU: return KeyCode::Menu;
    default: return KeyCode::None;
  }
}

KeyCode key_from_sdl_scancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return offset(KeyCode::A, scancode - SDL_SCANCODE_A);
  // The digit row runs 1 … 9 and then 0 in SDL's scancodes, so 0 needs its own case below.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return offset(KeyCode::Alpha1, scancode - SDL_SCANCODE_1);
  // The character keys, as a US keyboard labels them.
  switch (scancode) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
    case SDL_SCANCODE_NONUSHASH: return KeyCode::Backslash;
    case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
    case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    // Delete belongs with the character keys because its SDL keycode is the ASCII character 127,
    // not a value built from the scancode.
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    default: break;
  }
  // Every other key's SDL keycode is derived from its scancode.
  if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return KeyCode::None;
  // For example, SDL_SCANCODE_F5 becomes SDLK_F5, which is 4 past SDLK_F1 and so gives F5.
  // Positions the keycode table doesn't list end as None.
  return key_from_sdl_keycode(SDL_SCANCODE_TO_KEYCODE(scancode));
}

KeyCode key_from_sdl_mouse_button(int sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return KeyCode::Mouse0;
    // SDL numbers the middle button 2 and the right button 3, the reverse of the order used here,
    // so the buttons can't be translated by offset.
    case SDL_BUTTON_RIGHT: return KeyCode::Mouse1;
    case SDL_BUTTON_MIDDLE: return KeyCode::Mouse2;
    case SDL_BUTTON_X1: return KeyCode::Mouse3;
    case SDL_BUTTON_X2: return KeyCode::Mouse4;
    case SDL_BUTTON_X2 + 1: return KeyCode::Mouse5;
    case SDL_BUTTON_X2 + 2: return KeyCode::Mouse6;
    default: return KeyCode::None;
  }
}

// Virtual axes count from 1, which leaves 0 free to mean "no axis"; callers must skip it.
int pad_axis_from_sdl(int axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return 1;
    case SDL_CONTROLLER_AXIS_LEFTY: return 2;
    case SDL_CONTROLLER_AXIS_RIGHTX: return 3;
    case SDL_CONTROLLER_AXIS_RIGHTY: return 4;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return 5;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return 6;
    default: return 0;
  }
}

// Buttons count from 0, so "none" has to be −1 here, unlike the axes. The d-pad must keep distinct
// numbers, since controller_button reads its state back through them.
int pad_button_from_sdl(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_PADDLE1: return 0;
    case SDL_CONTROLLER_BUTTON_PADDLE2: return 1;
    case SDL_CONTROLLER_BUTTON_PADDLE3: return 2;
    case SDL_CONTROLLER_BUTTON_PADDLE4: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_GUIDE: return 6;
    case SDL_CONTROLLER_BUTTON_MISC1: return 7;
    case SDL_CONTROLLER_BUTTON_BACK: return 8;
    case SDL_CONTROLLER_BUTTON_START: return 9;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 10;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 13;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 14;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 15;
    case SDL_CONTROLLER_BUTTON_A: return 16;
    case SDL_CONTROLLER_BUTTON_B: return 17;
    case SDL_CONTROLLER_BUTTON_X: return 18;
    case SDL_CONTROLLER_BUTTON_Y: return 19;
    default: return -1;
  }
}

float pad_axis_value_from_sdl(int value) {
  // Dividing by 32767 keeps 0 at 0 and makes the positive end exact; −32768 comes out slightly
  // below −1, about −1.00003, and the clamp brings it back to −1.
  return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

struct SdlInput::Impl {
  struct Controller {
    SDL_GameController* handle = nullptr;
    // The instance id, which stays with the device while it is connected; the device index in an
    // "added" event can change as pads come and go.
    SDL_JoystickID id = -1;
    int pad = 0;
  };

  explicit Impl(Input& in) : input(in) {}

  // Returns null for an id that has no slot. The pointer goes into the vector, so it must not be
  // kept across adding or removing a controller.
  Controller* find(SDL_JoystickID id) {
    const auto it = std::find_if(controllers.begin(), controllers.end(),
                                 [id](const Controller& c) { return c.id == id; });
    return it == controllers.end() ? nullptr : &*it;
  }

  void key(const SDL_KeyboardEvent& e) {
    // Must come before the table is written: a repeat after a layout change would replace the
    // stored code, and the code first pressed would never be released.
    if (e.repeat) return;
    const int scancode = e.keysym.scancode;
    // Guards the indexing of pressed_with. A key without a usable scancode is translated from its
    // keycode alone, on release as well as on press.
    const bool known_scancode = scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES;
    const bool down = e.type == SDL_KEYDOWN;
    KeyCode code = KeyCode::None;
    // If a key went down as Q and the layout now makes it A, the release still finds Q here and
    // clears Q. A release with no recorded press is translated afresh.
    if (!down && known_scancode && pressed_with[scancode] != KeyCode::None) {
      code = pressed_with[scancode];
    } else {
      code = key_from_sdl_keycode(e.keysym.sym);
      if (code == KeyCode::None) code = key_from_sdl_scancode(scancode);
    }
    // Clearing the entry on release makes the next press use the layout of that moment.
    if (known_scancode) pressed_with[scancode] = down ? code : KeyCode::None;
    input.set_key(code, down);
  }

  void mouse_button(const SDL_MouseButtonEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    input.set_key(key_from_sdl_mouse_button(e.button), down);
    // The pointer follows the left button only; the others stop here after being reported as keys.
    if (e.button != SDL_BUTTON_LEFT) return;
    const auto x = static_cast<float>(e.x);
    const auto y = static_cast<float>(e.y);
    if (down) {
      input.pointer_down(kMousePointer, x, y);
    } else {
      input.pointer_up(kMousePointer, x, y);
    }
  }

  void finger(const SDL_TouchFingerEvent& e) {
    if (e.touchId == SDL_MOUSE_TOUCHID) return;
    // SDL gives fractions of the window, so 0.25 in a window 1280 wide is pixel 320. The size must
    // be set before the first touch, because with the initial 0 each point lands at (0, 0).
    const float x = e.x * static_cast<float>(width);
    const float y = e.y * static_cast<float>(height);
    const PointerId id = e.fingerId;
    if (e.type == SDL_FINGERDOWN) input.pointer_down(id, x, y);
    if (e.type == SDL_FINGERMOTION) input.pointer_move(id, x, y);
    if (e.type == SDL_FINGERUP) input.pointer_up(id, x, y);
  }

  void controller_added(int device_index) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (id < 0 || find(id) != nullptr) return;  // SDL may announce a pad more than once
    // Searches upward for the first slot no open controller holds: with 1 and 3 taken, a new pad
    // gets 2. With all taken the loop ends at kMaxPads + 1 and the device is left unopened.
    int pad = 1;
    while (pad <= kMaxPads && std::any_of(controllers.begin(), controllers.end(),
                                          [pad](const Controller& c) { return c.pad == pad; })) {
      ++pad;
    }
    if (pad > kMaxPads) return;
    SDL_GameController* handle = SDL_GameControllerOpen(device_index);
    if (handle == nullptr) return;
    // Recorded before the held buttons are replayed below, since that loop passes
    // controllers.back() to controller_button.
    controllers.push_back({handle, id, pad});
    // The name belongs to the controller; the Input keeps its own copy.
    const char* name = SDL_GameControllerName(handle);
    input.connect_pad(pad, name != nullptr && *name != '\0' ? std::string(name) : std::string("Game controller"));
    // A pad may be added with a stick off centre or a button held.
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
      const int virtual_axis = pad_axis_from_sdl(axis);
      const Sint16 value = SDL_GameControllerGetAxis(handle, static_cast<SDL_GameControllerAxis>(axis));
      if (virtual_axis != 0) input.set_axis(pad, virtual_axis, pad_axis_value_from_sdl(value));
    }
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
      if (SDL_GameControllerGetButton(handle, static_cast<SDL_GameControllerButton>(button)) != 0) {
        // Going through controller_button also sets the two d-pad axes, which the axis loop above
        // doesn't cover.
        controller_button(controllers.back(), button, true);
      }
    }
  }

  void controller_removed(SDL_JoystickID id) {
    const auto it = std::find_if(controllers.begin(), controllers.end(),
                                 [id](const Controller& c) { return c.id == id; });
    if (it == controllers.end()) return;
    // The slot number and handle are read before erase() invalidates the iterator; once the entry
    // is gone, controller_added can give the slot out again.
    input.disconnect_pad(it->pad);
    SDL_GameControllerClose(it->handle);
    controllers.erase(it);
  }

  void controller_button(const Controller& c, int sdl_button, bool down) {
    const int button = pad_button_from_sdl(sdl_button);
    if (button < 0) return;
    // Has to come before the axes are computed, because held() reads the button state back from
    // the Input, this change included.
    input.set_pad_button(c.pad, button, down);
    switch (sdl_button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: {
        const auto held = [&](SDL_GameControllerButton b) {
          return input.get_key(pad_button_key(c.pad, pad_button_from_sdl(b))) ? 1.0f : 0.0f;
        };
        // Opposite directions cancel: right and left together give 1 − 1 = 0, and letting go of
        // left gives 1 − 0 = 1. Recomputing from both buttons is what restores the direction still
        // held.
        input.set_axis(c.pad, kDpadXAxis, held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - held(SDL_CONTROLLER_BUTTON_DPAD_LEFT));
        input.set_axis(c.pad, kDpadYAxis, held(SDL_CONTROLLER_BUTTON_DPAD_DOWN) - held(SDL_CONTROLLER_BUTTON_DPAD_UP));
        break;
      }
      default:
        break;
    }
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        key(e.key);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        mouse_button(e.button);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          input.pointer_move(kMousePointer, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        finger(e.tfinger);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index, while in the removed, axis and button events it is an
        // instance id.
        controller_added(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        controller_removed(e.cdevice.which);
        break;
      case SDL_CONTROLLERAXISMOTION:
        // Events from a controller that got no slot, or has already been removed, find no entry
        // and are dropped.
        if (const Controller* c = find(e.caxis.which)) {
          if (const int axis = pad_axis_from_sdl(e.caxis.axis); axis != 0) {
            input.set_axis(c->pad, axis, pad_axis_value_from_sdl(e.caxis.value));
          }
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (const Controller* c = find(e.cbutton.which)) {
          controller_button(*c, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_WINDOWEVENT:
        // SDL sends this for resizes by the user and by the program alike, so touch scaling stays
        // in step with both.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          width = e.window.data1;
          height = e.window.data2;
        }
        break;
      default:
        break;
    }
  }

  Input& input;
  int width = 0;
  int height = 0;
  std::array<KeyCode, SDL_NUM_SCANCODES> pressed_with{};  // the code each held key went down as
  std::vector<Controller> controllers;
};

SdlInput::SdlInput(Input& input) : impl_(std::make_unique<Impl>(input)) {}

// Removed controllers were closed and erased in controller_removed, so no handle is closed twice.
// Defined here because the unique_ptr needs the complete Impl to delete it.
SdlInput::~SdlInput() {
  for (const auto& c : impl_->controllers) SDL_GameControllerClose(c.handle);
}

void SdlInput::handle_sdl_event(const void* sdl_event) {
  // The void pointer keeps SDL types out of the header, so nothing checks the argument: it must
  // point to a live SDL_Event.
  impl_->handle(*static_cast<const SDL_Event*>(sdl_event));
}

void SdlInput::set_window_size(int width, int height) {
  impl_->width = width;
  impl_->height = height;
}

}  // namespace engine
