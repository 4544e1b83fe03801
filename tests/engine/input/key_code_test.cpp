/*
 * Checks the mapping between key codes and their names in both directions, and the arithmetic that
 * packs a pad and a button into one code. Names must be unique and match exactly, since a name is
 * resolved back to its code; whatever does not match gives None.
 */
#include "engine/input/key_code.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace engine {
namespace {

TEST(KeyCode, EveryCodeRoundTripsThroughItsName) {
  // Holds views, not copies, so the text returned by key_name has to outlive the loop.
  std::set<std::string_view> names;
  // Walks the codes as plain integers, which requires them to run from 0 without gaps.
  for (int i = 0; i < kKeyCodeCount; ++i) {
    const auto code = static_cast<KeyCode>(i);
    const std::string_view name = key_name(code);
    ASSERT_FALSE(name.empty()) << "code " << i;
    EXPECT_EQ(key_from_name(name), code) << name;
    EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
  }
}

TEST(KeyCode, StoredBindingNamesResolve) {
  const struct {
    const char* name;
    KeyCode code;
  } cases[] = {
      {"LeftArrow", KeyCode::LeftArrow},   {"RightArrow", KeyCode::RightArrow},
      {"UpArrow", KeyCode::UpArrow},       {"DownArrow", KeyCode::DownArrow},
      {"H", KeyCode::H},                   {"S", KeyCode::S},
      {"Z", KeyCode::Z},                   {"Alpha0", KeyCode::Alpha0},
      {"Alpha9", KeyCode::Alpha9},         {"Keypad0", KeyCode::Keypad0},
      {"Escape", KeyCode::Escape},         {"Space", KeyCode::Space},
      {"Return", KeyCode::Return},         {"Backspace", KeyCode::Backspace},
      {"Tab", KeyCode::Tab},               {"LeftShift", KeyCode::LeftShift},
      {"RightShift", KeyCode::RightShift}, {"LeftControl", KeyCode::LeftControl},
      {"Mouse0", KeyCode::Mouse0},         {"Mouse2", KeyCode::Mouse2},
      {"JoystickButton0", KeyCode::JoystickButton0},
      {"Joystick2Button16", KeyCode::Joystick2Button16},
      {"Joystick8Button19", KeyCode::Joystick8Button19},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key_from_name(c.name), c.code) << c.name;
    EXPECT_EQ(key_name(c.code), c.name);
  }
}

TEST(KeyCode, UnknownNamesGiveNone) {
  // Near misses: wrong case, stray spaces, and numbers one past the end, such as pad 9 or button
  // 20.
  for (const char* name : {"", "leftarrow", "Left Arrow", "LeftArrow ", " H", "h", "Alpha10", "Key_A",
                           "Joystick9Button0", "Joystick1Button20", "Joystick1Axis1"}) {
    EXPECT_EQ(key_from_name(name), KeyCode::None) << '"' << name << '"';
  }
}

TEST(KeyCode, PadButtonCodesMapToPadAndButton) {
  // Pad 0 is the any-pad family, named without a number: (0, 3) gives "JoystickButton3", (2, 16)
  // gives "Joystick2Button16". Hence the inclusive upper bound.
  for (int pad = 0; pad <= kMaxPads; ++pad) {
    for (int button = 0; button < kPadButtons; ++button) {
      const KeyCode code = pad_button_key(pad, button);
      EXPECT_EQ(pad_of_key(code), pad);
      EXPECT_EQ(pad_button_of_key(code), button);
      const std::string expected =
          "Joystick" + (pad == 0 ? std::string() : std::to_string(pad)) + "Button" + std::to_string(button);
      EXPECT_EQ(key_name(code), expected);
    }
  }
  // Codes that are not pad buttons answer -1, because 0 is a valid pad and a valid button.
  for (KeyCode code : {KeyCode::None, KeyCode::A, KeyCode::Mouse6}) {
    EXPECT_EQ(pad_of_key(code), -1) << key_name(code);
    EXPECT_EQ(pad_button_of_key(code), -1) << key_name(code);
  }
}

}  // namespace
}  // namespace engine
