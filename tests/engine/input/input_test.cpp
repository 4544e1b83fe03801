/*
 * Checks the input state that the rest of a program reads: keys, pad buttons, axes, pad names and
 * pointers. Setters feed device changes into an Input object, and queries by key code or by name
 * read them back. begin_frame marks the frame boundary: it drops the down and up edges and the
 * pointer events, while held keys and current contacts carry over. The tests therefore depend on
 * call order, with changes made after begin_frame belonging to that frame.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// GoogleTest builds a new fixture for each test, so no held key or connected pad leaks from one
// test into the next.
class InputTest : public ::testing::Test {
 protected:
  // What a reader sees of one key in the current frame.
  struct KeyState {
    // Order matters, because the tests write expected values positionally: {true, true, false} is
    // a key pressed this frame and still held.
    bool held, down, up;
    bool operator==(const KeyState&) const = default;
  };
  // Collects three separate queries into one value, so a single comparison also catches a flag
  // that should have stayed off.
  KeyState key(KeyCode code) const { return {input.get_key(code), input.get_key_down(code), input.get_key_up(code)}; }
  KeyState button(std::string_view name) const {
    return {input.get_button(name), input.get_button_down(name), input.get_button_up(name)};
  }

  Input input;
};

TEST_F(InputTest, KeyFlagsLastExactlyOneFrame) {
  input.begin_frame();
  input.set_key(KeyCode::UpArrow, true);
  EXPECT_EQ(key(KeyCode::UpArrow), (KeyState{true, true, false}));

  input.begin_frame();
  EXPECT_EQ(key(KeyCode::UpArrow), (KeyState{true, false, false}));
  input.set_key(KeyCode::UpArrow, true);  // a press of a held key is no new press
  EXPECT_EQ(key(KeyCode::UpArrow), (KeyState{true, false, false}));

  input.begin_frame();
  input.set_key(KeyCode::UpArrow, false);
  EXPECT_EQ(key(KeyCode::UpArrow), (KeyState{false, false, true}));

  input.begin_frame();
  EXPECT_EQ(key(KeyCode::UpArrow), (KeyState{false, false, false}));
  input.set_key(KeyCode::UpArrow, false);  // releasing a free key is nothing
  EXPECT_EQ(key(KeyCode::UpArrow), (KeyState{false, false, false}));
  EXPECT_EQ(key(KeyCode::DownArrow), (KeyState{false, false, false}));
}

TEST_F(InputTest, TapInsideOneFrameShowsBothEdges) {
  input.begin_frame();
  input.set_key(KeyCode::Space, true);
  input.set_key(KeyCode::Space, false);
  // Released again, so not held, yet both edges survive until the next frame. A reader polling
  // once per frame would otherwise miss a quick tap.
  EXPECT_EQ(key(KeyCode::Space), (KeyState{false, true, true}));
  EXPECT_TRUE(input.any_key_down());
  EXPECT_FALSE(input.any_key());
  input.begin_frame();
  EXPECT_EQ(key(KeyCode::Space), (KeyState{false, false, false}));
  EXPECT_FALSE(input.any_key_down());
}

TEST_F(InputTest, KeysByNameAndUnknownNamesReleased) {
  input.set_key(KeyCode::LeftArrow, true);
  // None is accepted by the setter but stores nothing, so an unknown name that resolves to it
  // cannot read as held.
  input.set_key(KeyCode::None, true);
  EXPECT_TRUE(input.get_key("LeftArrow"));
  EXPECT_TRUE(input.get_key_down("LeftArrow"));
  EXPECT_FALSE(input.get_key_up("LeftArrow"));
  EXPECT_FALSE(input.get_key(KeyCode::None));
  // Names are case-sensitive: "leftarrow" stays released although LeftArrow is held.
  for (const char* name : {"", "None", "leftarrow", "NoSuchKey"}) {
    EXPECT_FALSE(input.get_key(name)) << name;
    EXPECT_FALSE(input.get_key_down(name)) << name;
  }
}

TEST_F(InputTest, AxesByVirtualName) {
  input.set_axis(1, 1, -0.5f);
  input.set_axis(2, 6, 1.0f);
  input.set_axis(2, 5, 3.0f);   // clamped
  input.set_axis(8, 8, -7.0f);  // clamped
  EXPECT_EQ(input.get_axis_raw("Joystick1Axis1"), -0.5f);
  EXPECT_EQ(input.get_axis_raw("Joystick2Axis6"), 1.0f);
  EXPECT_EQ(input.get_axis_raw("Joystick2Axis5"), 1.0f);
  EXPECT_EQ(input.get_axis_raw("Joystick8Axis8"), -1.0f);
  // The same axis of the other pad, the other axes of the same pad.
  EXPECT_EQ(input.get_axis_raw("Joystick2Axis1"), 0.0f);
  EXPECT_EQ(input.get_axis_raw("Joystick1Axis6"), 0.0f);
  // Pads and axes count from 1, and the whole name must match. Axis 6 of pad 2 is at 1 and axis 1
  // of pad 1 at -0.5, so a parser that stopped early at "Joystick2Axis66" or "Joystick1Axis1x"
  // would return those values instead of 0.
  for (const char* name : {"", "Joystick0Axis1", "Joystick9Axis1", "Joystick1Axis0", "Joystick1Axis9",
                           "Joystick2Axis66", "Joystick1Axis1x", "UpArrow"}) {
    EXPECT_EQ(input.get_axis_raw(name), 0.0f) << '"' << name << '"';
  }
}

TEST_F(InputTest, PadButtonsByVirtualNameAndKeyCode) {
  input.begin_frame();
  input.set_pad_button(2, 16, true);
  EXPECT_EQ(button("Joystick2Button16"), (KeyState{true, true, false}));
  EXPECT_EQ(button("Joystick1Button16"), (KeyState{false, false, false}));
  EXPECT_EQ(key(KeyCode::Joystick2Button16), (KeyState{true, true, false}));
  EXPECT_EQ(key(KeyCode::JoystickButton16), (KeyState{true, true, false}));  // any pad
  EXPECT_FALSE(input.get_key(KeyCode::Joystick1Button16));
  EXPECT_EQ(input.get_axis_raw("Joystick2Button16"), 1.0f);  // a button bound to an axis action
  EXPECT_EQ(input.get_axis_raw("Joystick2Button17"), 0.0f);

  input.begin_frame();
  EXPECT_EQ(button("Joystick2Button16"), (KeyState{true, false, false}));
  input.set_key(KeyCode::Joystick2Button16, false);  // a pad key code drives the pad button
  EXPECT_EQ(button("Joystick2Button16"), (KeyState{false, false, true}));
  EXPECT_EQ(key(KeyCode::JoystickButton16), (KeyState{false, false, true}));

  input.begin_frame();
  EXPECT_EQ(button("Joystick2Button16"), (KeyState{false, false, false}));
}

TEST_F(InputTest, ButtonReadsRefuseAxesAndUnknownNames) {
  input.set_axis(1, 1, 1.0f);
  // With all of pad 1's buttons held, a bad name that wrongly resolved to one of them would show
  // up as pressed.
  for (int b = 0; b < kPadButtons; ++b) input.set_pad_button(1, b, true);
  // "JoystickButton1" is refused here as well: the any-pad form works as a key code, not as a
  // button name.
  for (const char* name : {"Joystick1Axis1", "", "Joystick1Button20", "Joystick0Button1", "Joystick9Button1",
                           "JoystickButton1", "Joystick1Button"}) {
    EXPECT_EQ(button(name), (KeyState{false, false, false})) << '"' << name << '"';
  }
}

TEST_F(InputTest, DisconnectReleasesThePadAndKeepsItsSlot) {
  EXPECT_TRUE(input.joystick_names().empty());
  input.connect_pad(1, "Pad A");
  input.connect_pad(2, "Pad B");
  EXPECT_EQ(input.joystick_names(), (std::vector<std::string>{"Pad A", "Pad B"}));
  input.set_axis(1, 6, 1.0f);
  input.set_pad_button(1, 19, true);

  // Clears the press edge from the button set above, so the disconnect shows a release alone.
  input.begin_frame();
  input.disconnect_pad(1);
  EXPECT_FALSE(input.pad_connected(1));
  EXPECT_TRUE(input.pad_connected(2));
  EXPECT_EQ(input.get_axis_raw("Joystick1Axis6"), 0.0f);
  EXPECT_EQ(button("Joystick1Button19"), (KeyState{false, false, true}));
  // Pad n sits at index n - 1. A disconnected pad leaves an empty string, so pad 2 does not slide
  // into pad 1's place.
  EXPECT_EQ(input.joystick_names(), (std::vector<std::string>{"", "Pad B"}));

  input.disconnect_pad(2);
  EXPECT_EQ(input.joystick_names(), (std::vector<std::string>{"", ""}));
  input.connect_pad(1, "Pad C");
  EXPECT_EQ(input.joystick_names(), (std::vector<std::string>{"Pad C", ""}));
}

TEST_F(InputTest, AnyKeyCoversKeysMouseAndPadButtons) {
  // Captureless lambdas convert to plain function pointers, which lets one loop drive three
  // different setters.
  const struct {
    const char* what;
    void (*press)(Input&, bool);
  } sources[] = {
      {"key", [](Input& in, bool down) { in.set_key(KeyCode::P, down); }},
      {"mouse", [](Input& in, bool down) { in.set_key(KeyCode::Mouse1, down); }},
      {"pad", [](Input& in, bool down) { in.set_pad_button(2, 9, down); }},
  };
  for (const auto& source : sources) {
    // A fresh object per source, so the any-key answers can come from that source alone.
    Input in;
    in.begin_frame();
    EXPECT_FALSE(in.any_key()) << source.what;
    source.press(in, true);
    EXPECT_TRUE(in.any_key()) << source.what;
    EXPECT_TRUE(in.any_key_down()) << source.what;
    in.begin_frame();
    EXPECT_TRUE(in.any_key()) << source.what;
    EXPECT_FALSE(in.any_key_down()) << source.what;
    source.press(in, false);
    EXPECT_FALSE(in.any_key()) << source.what;
  }
}

TEST_F(InputTest, PointersRecordThisFramesEventsAndCurrentContacts) {
  input.begin_frame();
  input.pointer_move(kMousePointer, 5, 6);  // hover: an event, not a contact
  input.pointer_down(0, 10, 20);
  input.pointer_down(1, 300, 400);
  input.pointer_move(0, 15, 25);
  // The hover, two downs and one move make four events, but only the two downs make contacts. The
  // fatal assert guards the indexing that follows.
  ASSERT_EQ(input.pointer_events().size(), 4u);
  EXPECT_EQ(input.pointer_events()[0].phase, PointerPhase::Move);
  EXPECT_EQ(input.pointer_events()[1].phase, PointerPhase::Down);
  EXPECT_EQ(input.pointer_events()[3].x, 15.0f);
  ASSERT_EQ(input.pointers().size(), 2u);
  EXPECT_EQ(input.pointers()[0].id, 0);
  EXPECT_EQ(input.pointers()[0].x, 15.0f);
  EXPECT_EQ(input.pointers()[0].y, 25.0f);

  input.begin_frame();
  EXPECT_TRUE(input.pointer_events().empty());
  // Contacts outlast the frame whose events created them; they go when their pointer goes up.
  EXPECT_EQ(input.pointers().size(), 2u);
  input.pointer_up(0, 16, 26);
  input.pointer_up(7, 0, 0);  // never went down: ignored
  ASSERT_EQ(input.pointer_events().size(), 1u);
  EXPECT_EQ(input.pointer_events()[0].phase, PointerPhase::Up);
  EXPECT_EQ(input.pointer_events()[0].id, 0);
  ASSERT_EQ(input.pointers().size(), 1u);
  EXPECT_EQ(input.pointers()[0].id, 1);

  // A repeated down updates the existing contact instead of adding a second one with the same id.
  input.pointer_down(1, 310, 410);  // already down: a move
  EXPECT_EQ(input.pointer_events().back().phase, PointerPhase::Move);
  ASSERT_EQ(input.pointers().size(), 1u);
  EXPECT_EQ(input.pointers()[0].x, 310.0f);
}

}  // namespace
}  // namespace engine
