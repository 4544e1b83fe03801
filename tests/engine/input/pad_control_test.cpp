/*
 * Checks the parser for virtual pad names such as Joystick1Axis6 and the two functions that build
 * them. Accepted names come from a table and refused ones from a list of near misses. The last
 * test walks the whole range of pads, axes and buttons to show that building and parsing agree.
 */
#include "engine/input/pad_control.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Kind = PadControl::Kind;

TEST(PadControl, ParsesVirtualNames) {
  const struct {
    const char* name;
    Kind kind;
    int pad;
    int index;
  } cases[] = {
      {"Joystick1Axis1", Kind::Axis, 1, 1},        {"Joystick1Axis6", Kind::Axis, 1, 6},
      {"Joystick2Axis5", Kind::Axis, 2, 5},        {"Joystick8Axis8", Kind::Axis, 8, 8},
      {"Joystick1Button0", Kind::Button, 1, 0},    {"Joystick2Button16", Kind::Button, 2, 16},
      {"Joystick1Button19", Kind::Button, 1, 19},  {"Joystick8Button10", Kind::Button, 8, 10},
  };
  for (const auto& c : cases) {
    const PadControl control = parse_pad_control(c.name);
    EXPECT_EQ(control.kind, c.kind) << c.name;
    EXPECT_EQ(control.pad, c.pad) << c.name;
    EXPECT_EQ(control.index, c.index) << c.name;
  }
}

TEST(PadControl, RefusesMalformedAndOutOfRangeNames) {
  // The near misses fix the edges: pads 1 to 8, axes 1 to 8, buttons 0 to 19. A number has one
  // spelling, so a leading zero, a sign or a stray space is refused, and so is a run of digits too
  // long for an int.
  for (const char* name :
       {"", "Joystick", "Joystick1", "Joystick1Axis", "Joystick1Button", "JoystickAxis1", "JoystickButton3",
        "Joystick0Axis1", "Joystick9Axis1", "Joystick1Axis0", "Joystick1Axis9", "Joystick1Button20",
        "Joystick01Axis1", "Joystick1Axis01", "Joystick1Button00", "joystick1Axis1", "Joystick1axis1",
        "Joystick1Axis1 ", " Joystick1Axis1", "Joystick+1Axis1", "Joystick1Axis-1", "Joystick1Button1x",
        "Joystick99999999999999Axis1", "Joystick1Axis99999999999", "Joystick1Trigger1"}) {
    EXPECT_EQ(parse_pad_control(name).kind, Kind::None) << '"' << name << '"';
  }
}

TEST(PadControl, BuiltNamesParseBack) {
  for (int pad = 1; pad <= kMaxPads; ++pad) {
    for (int axis = 1; axis <= kPadAxes; ++axis) {
      const PadControl control = parse_pad_control(pad_axis_name(pad, axis));
      EXPECT_EQ(control.kind, Kind::Axis);
      EXPECT_EQ(control.pad, pad);
      EXPECT_EQ(control.index, axis);
    }
    // Buttons count from 0, unlike pads and axes, hence `<` here and `<=` above.
    for (int button = 0; button < kPadButtons; ++button) {
      const PadControl control = parse_pad_control(pad_button_name(pad, button));
      EXPECT_EQ(control.kind, Kind::Button);
      EXPECT_EQ(control.pad, pad);
      EXPECT_EQ(control.index, button);
    }
  }
  // The loops compare parsed fields, so these literals pin the exact text of the builders.
  EXPECT_EQ(pad_axis_name(1, 6), "Joystick1Axis6");
  EXPECT_EQ(pad_button_name(2, 16), "Joystick2Button16");
}

}  // namespace
}  // namespace engine
