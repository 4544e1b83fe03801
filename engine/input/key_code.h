#pragma once
// Key codes: every keyboard key, mouse button and game-pad button the game can
// bind, under the names that bindings store ("LeftArrow", "UpArrow", "H",
// "Alpha1", "Mouse0", "Joystick1Button16", …).
//
// The declared order below is part of the contract: a name is resolved by
// walking the codes in this order and taking the first whose name matches
// exactly (names are unique, so the walk and the indexed lookup agree).
//
// Game-pad buttons appear twice over: "JoystickButtonN" is button N of any pad,
// "JoystickPButtonN" button N of pad P (the same state as the virtual button of
// that name, see pad_control.h).

#include <cstdint>
#include <string_view>

#include "engine/input/pad_control.h"

// The one list of key codes, in declared order. `key_` is applied to each name.
#define VEXO_PAD_BUTTON_KEYS(key_, P)                                                 \
  key_(P##Button0) key_(P##Button1) key_(P##Button2) key_(P##Button3)                 \
  key_(P##Button4) key_(P##Button5) key_(P##Button6) key_(P##Button7)                 \
  key_(P##Button8) key_(P##Button9) key_(P##Button10) key_(P##Button11)               \
  key_(P##Button12) key_(P##Button13) key_(P##Button14) key_(P##Button15)             \
  key_(P##Button16) key_(P##Button17) key_(P##Button18) key_(P##Button19)

#define VEXO_KEY_CODES(key_)                                                          \
  /* No key; never held. */                                                           \
  key_(None)                                                                          \
  /* Editing and control keys. */                                                     \
  key_(Backspace) key_(Delete) key_(Tab) key_(Clear) key_(Return) key_(Pause)         \
  key_(Escape) key_(Space)                                                            \
  /* Numeric keypad. */                                                               \
  key_(Keypad0) key_(Keypad1) key_(Keypad2) key_(Keypad3) key_(Keypad4)               \
  key_(Keypad5) key_(Keypad6) key_(Keypad7) key_(Keypad8) key_(Keypad9)               \
  key_(KeypadPeriod) key_(KeypadDivide) key_(KeypadMultiply) key_(KeypadMinus)        \
  key_(KeypadPlus) key_(KeypadEnter) key_(KeypadEquals)                               \
  /* Arrows and navigation. */                                                        \
  key_(UpArrow) key_(DownArrow) key_(RightArrow) key_(LeftArrow) key_(Insert)         \
  key_(Home) key_(End) key_(PageUp) key_(PageDown)                                    \
  /* Function keys. */                                                                \
  key_(F1) key_(F2) key_(F3) key_(F4) key_(F5) key_(F6) key_(F7) key_(F8)             \
  key_(F9) key_(F10) key_(F11) key_(F12) key_(F13) key_(F14) key_(F15)                \
  /* Digit row. */                                                                    \
  key_(Alpha0) key_(Alpha1) key_(Alpha2) key_(Alpha3) key_(Alpha4) key_(Alpha5)       \
  key_(Alpha6) key_(Alpha7) key_(Alpha8) key_(Alpha9)                                 \
  /* Punctuation, named after the character it types. */                              \
  key_(Exclaim) key_(DoubleQuote) key_(Hash) key_(Dollar) key_(Percent)               \
  key_(Ampersand) key_(Quote) key_(LeftParen) key_(RightParen) key_(Asterisk)         \
  key_(Plus) key_(Comma) key_(Minus) key_(Period) key_(Slash) key_(Colon)             \
  key_(Semicolon) key_(Less) key_(Equals) key_(Greater) key_(Question) key_(At)       \
  key_(LeftBracket) key_(Backslash) key_(RightBracket) key_(Caret) key_(Underscore)   \
  key_(BackQuote)                                                                     \
  /* Letters. */                                                                      \
  key_(A) key_(B) key_(C) key_(D) key_(E) key_(F) key_(G) key_(H) key_(I) key_(J)     \
  key_(K) key_(L) key_(M) key_(N) key_(O) key_(P) key_(Q) key_(R) key_(S) key_(T)     \
  key_(U) key_(V) key_(W) key_(X) key_(Y) key_(Z)                                     \
  key_(LeftCurlyBracket) key_(Pipe) key_(RightCurlyBracket) key_(Tilde)               \
  /* Locks and modifiers. */                                                          \
  key_(Numlock) key_(CapsLock) key_(ScrollLock) key_(RightShift) key_(LeftShift)      \
  key_(RightControl) key_(LeftControl) key_(RightAlt) key_(LeftAlt)                   \
  key_(RightMeta) key_(LeftMeta) key_(AltGr) key_(Help) key_(Print) key_(SysReq)      \
  key_(Break) key_(Menu)                                                              \
  /* Mouse buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons. */           \
  key_(Mouse0) key_(Mouse1) key_(Mouse2) key_(Mouse3) key_(Mouse4) key_(Mouse5)       \
  key_(Mouse6)                                                                        \
  /* Game-pad buttons: of any pad, then of pads 1 to 8. */                            \
  VEXO_PAD_BUTTON_KEYS(key_, Joystick) VEXO_PAD_BUTTON_KEYS(key_, Joystick1)          \
  VEXO_PAD_BUTTON_KEYS(key_, Joystick2) VEXO_PAD_BUTTON_KEYS(key_, Joystick3)         \
  VEXO_PAD_BUTTON_KEYS(key_, Joystick4) VEXO_PAD_BUTTON_KEYS(key_, Joystick5)         \
  VEXO_PAD_BUTTON_KEYS(key_, Joystick6) VEXO_PAD_BUTTON_KEYS(key_, Joystick7)         \
  VEXO_PAD_BUTTON_KEYS(key_, Joystick8)

namespace engine {

enum class KeyCode : std::uint16_t {
#define VEXO_KEY_ENUMERATOR(name) name,
  VEXO_KEY_CODES(VEXO_KEY_ENUMERATOR)
#undef VEXO_KEY_ENUMERATOR
};

/// Number of key codes; codes run from 0 (KeyCode::None) to kKeyCodeCount − 1 in declared order.
#define VEXO_KEY_PLUS_ONE(name) +1
inline constexpr int kKeyCodeCount = 0 VEXO_KEY_CODES(VEXO_KEY_PLUS_ONE);
#undef VEXO_KEY_PLUS_ONE

static_assert(static_cast<int>(KeyCode::Joystick8Button19) + 1 == kKeyCodeCount,
              "pad button codes close the list");
static_assert(static_cast<int>(KeyCode::Joystick8Button19) -
                      static_cast<int>(KeyCode::JoystickButton0) + 1 ==
                  (kMaxPads + 1) * kPadButtons,
              "one block of pad button codes for any pad and for each pad slot");

/// The stored name of a key code ("LeftArrow", "Alpha0", "Joystick1Button16"; "None" for None).
std::string_view key_name(KeyCode code);

/// The first key code in declared order whose name equals `name` exactly; KeyCode::None if
/// none does (the empty string included).
KeyCode key_from_name(std::string_view name);

/// Key codes in designer files are written by name ("UpArrow"); "None" is the empty key.
inline std::string_view enum_name(KeyCode code) { return key_name(code); }
inline bool enum_from_name(std::string_view name, KeyCode& out) {
  out = key_from_name(name);
  return out != KeyCode::None || name == "None";
}

/// For a pad button code: 0 for "JoystickButtonN" (any pad), else the pad number 1 … kMaxPads;
/// −1 for every other code.
int pad_of_key(KeyCode code);

/// For a pad button code: its button number 0 … kPadButtons − 1; −1 for every other code.
int pad_button_of_key(KeyCode code);

/// The code of button `button` of pad `pad` (0 = any pad, 1 … kMaxPads).
KeyCode pad_button_key(int pad, int button);

}  // namespace engine
