/*
 * Plays JSON input scripts into an Input and checks what can then be read from it. A script is
 * parsed from text or loaded from a file. Each frame then calls begin_frame() and after it apply()
 * with the clock in microseconds, which plays the events that have come due, until finished()
 * holds. The last test feeds in broken scripts and checks the file, event index, field and message
 * of the error they raise.
 */
#include "engine/input/scripted_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace engine {
namespace {

// Whole microseconds keep the repeated addition exact: the frame after 15 steps is at 300000, with
// no rounding.
constexpr std::int64_t kFrameUs = 20000;

// Runs frames at 0, 20000, 40000 … us and returns the clock of the first
// frame in which `seen` holds after the script was applied, or −1.
template <typename Seen>
std::int64_t first_frame_where(ScriptedInput& script, Input& input, Seen seen, std::int64_t until_us = 3000000) {
  // The bound is inclusive, so the default runs 151 frames, from 0 to 3000000. That is well past
  // the latest time expected below, and an event that never shows ends in −1 instead of an endless
  // loop.
  for (std::int64_t now = 0; now <= until_us; now += kFrameUs) {
    input.begin_frame();
    script.apply(input, now);
    // Returning at once leaves the script as it stands after this frame, so the caller can still
    // ask whether it is finished.
    if (seen(input)) return now;
  }
  return -1;
}

TEST(ScriptedInput, EventAppliesAtFirstFrameAtOrAfterItsTime) {
  const struct {
    const char* t;
    std::int64_t frame_us;
  } cases[] = {
      {"0", 0}, {"1.0", 1000000}, {"0.3", 300000},  // 0.3 s is not a sum of 0.02 s steps in floating point
      {"0.99", 1000000}, {"1.01", 1020000},
      {"0.020001", 40000},   // one microsecond late for the frame at 0.02 s
      {"0.0200004", 20000},  // rounds to the microsecond: on time
  };
  for (const auto& c : cases) {
    // For "1.01" the event is due at 1010000 us: the frame at 1000000 leaves it waiting and the
    // one at 1020000 plays it. An event may come late by less than a frame, but not early.
    ScriptedInput script = ScriptedInput::from_json_text(
        std::string(R"({"events": [{"t": )") + c.t + R"(, "type": "key_down", "key": "UpArrow"}]})", "timing.json");
    Input input;
    EXPECT_EQ(first_frame_where(script, input, [](const Input& in) { return in.get_key_down(KeyCode::UpArrow); }),
              c.frame_us)
        << "t = " << c.t;
    EXPECT_TRUE(script.finished());
  }
}

TEST(ScriptedInput, EventsApplyInFileOrder) {
  ScriptedInput script = ScriptedInput::from_json_text(R"({"events": [
      {"t": 0.5, "type": "key_down", "key": "H"},
      {"t": 0.5, "type": "key_up", "key": "H"},
      {"t": 0.5, "type": "axis", "axis": "Joystick1Axis1", "value": -1},
      {"t": 0.5, "type": "axis", "axis": "Joystick1Axis1", "value": 0.25},
      {"t": 1.0, "type": "key_down", "key": "E"}
  ]})", "order.json");
  Input input;
  input.begin_frame();
  // One 20 ms step before 0.5 s, so nothing is due yet.
  script.apply(input, 480000);
  EXPECT_FALSE(input.get_key_down(KeyCode::H));
  input.begin_frame();
  script.apply(input, 500000);
  // A press and release in one frame: both edges seen, key not held.
  EXPECT_TRUE(input.get_key_down(KeyCode::H));
  EXPECT_TRUE(input.get_key_up(KeyCode::H));
  EXPECT_FALSE(input.get_key(KeyCode::H));
  // Both axis events fall into this frame and the later one in the file wins, so −1 is
  // overwritten. 0.25 is exact in binary, which makes the plain comparison sound.
  EXPECT_EQ(input.get_axis_raw("Joystick1Axis1"), 0.25f);
  // The press of E at 1.0 s is still waiting.
  EXPECT_FALSE(script.finished());
  input.begin_frame();
  script.apply(input, 2000000);  // a late frame catches up on everything due
  EXPECT_TRUE(input.get_key(KeyCode::E));
  EXPECT_TRUE(script.finished());
}

TEST(ScriptedInput, EveryEventTypeReachesTheInput) {
  ScriptedInput script = ScriptedInput::from_json_text(R"({"events": [
      {"t": 0, "type": "pad_connect", "pad": 2, "name": "Script pad"},
      {"t": 0, "type": "axis", "axis": "Joystick2Axis6", "value": 1},
      {"t": 0, "type": "button_down", "button": "Joystick2Button16"},
      {"t": 0, "type": "key_down", "key": "Joystick2Button19"},
      {"t": 0, "type": "key_down", "key": "Mouse0"},
      {"t": 0, "type": "pointer_down", "id": 3, "x": 100, "y": 200.5},
      {"t": 0, "type": "pointer_down", "id": -1, "x": 1, "y": 2},
      {"t": 0, "type": "pointer_move", "id": 3, "x": 110, "y": 210},
      {"t": 0, "type": "pointer_up", "id": -1, "x": 1, "y": 2},
      {"t": 1, "type": "button_up", "button": "Joystick2Button16"},
      {"t": 2, "type": "pad_disconnect", "pad": 2}
  ]})", "all.json");
  Input input;
  input.begin_frame();
  script.apply(input, 0);
  // Pad 2 is connected alone, so the list holds an empty name for pad 1. The name of pad n sits at
  // index n − 1.
  EXPECT_EQ(input.joystick_names(), (std::vector<std::string>{"", "Script pad"}));
  EXPECT_EQ(input.get_axis_raw("Joystick2Axis6"), 1.0f);
  EXPECT_TRUE(input.get_button_down("Joystick2Button16"));
  // This button went down through a key_down event, yet get_button sees it: pad buttons share one
  // state whichever event type names them.
  EXPECT_TRUE(input.get_button("Joystick2Button19"));
  EXPECT_TRUE(input.get_key(KeyCode::Mouse0));
  // Pointer −1 goes down and up again within the frame, so pointer 3 alone is left, at the place
  // it moved to.
  ASSERT_EQ(input.pointers().size(), 1u);
  EXPECT_EQ(input.pointers()[0].id, 3);
  EXPECT_EQ(input.pointers()[0].x, 110.0f);
  // The event list keeps the whole course of the frame: two downs, one move and one up, though a
  // single pointer remains.
  EXPECT_EQ(input.pointer_events().size(), 4u);

  input.begin_frame();
  script.apply(input, 1000000);
  EXPECT_TRUE(input.get_button_up("Joystick2Button16"));
  // Releasing button 16 must not touch button 19, which stays held until the pad goes away.
  EXPECT_TRUE(input.get_button("Joystick2Button19"));

  input.begin_frame();
  script.apply(input, 2000000);
  // The script neither releases button 19 nor centres axis 6. The disconnect itself has to clear
  // them, or a pulled pad would leave them held for good.
  EXPECT_FALSE(input.pad_connected(2));
  EXPECT_FALSE(input.get_button("Joystick2Button19"));
  EXPECT_EQ(input.get_axis_raw("Joystick2Axis6"), 0.0f);
  EXPECT_TRUE(script.finished());
}

TEST(ScriptedInput, LoadsFromFile) {
  const std::string path = ::testing::TempDir() + "scripted_input_load.json";
  {
    // The inner scope closes the stream, so the text is written out before load() reads it.
    std::ofstream out(path);
    out << R"({"events": [{"t": 0.04, "type": "button_down", "button": "Joystick1Button9"}]})";
  }
  ScriptedInput script = ScriptedInput::load(path);
  Input input;
  // 0.04 s is the third frame: 0, 20000, 40000.
  EXPECT_EQ(first_frame_where(script, input, [](const Input& in) { return in.get_button_down("Joystick1Button9"); }),
            40000);
}

TEST(ScriptedInput, MissingFileIsRefusedByName) {
  const std::string path = ::testing::TempDir() + "no_such_input_script.json";
  try {
    ScriptedInput::load(path);
    FAIL() << "loaded a missing file";
  } catch (const InputScriptError& e) {
    // The error carries the path as it was passed in, and the message repeats it before the
    // reason.
    EXPECT_EQ(e.file(), path);
    EXPECT_NE(std::string(e.what()).find(path + ": cannot open"), std::string::npos) << e.what();
  }
}

TEST(ScriptedInput, NoEventsIsFinishedAtOnce) {
  ScriptedInput script = ScriptedInput::from_json_text(R"({"events": []})", "empty.json");
  // Nothing has been applied yet, so a loop that waits for finished() can end without running a
  // frame.
  EXPECT_TRUE(script.finished());
}

TEST(ScriptedInput, BadFilesAreRefusedNamingFileEventAndField) {
  const struct {
    const char* what;
    const char* text;
    // Zero-based position in the events array, or −1 when the trouble is not tied to one event, as
    // with JSON syntax or a top-level field.
    int index;
    // Empty when no single field is to blame; the check for the field name in the message is then
    // skipped.
    const char* field;
    const char* says;  // a piece of the message
  } cases[] = {
      {"broken JSON", "{\"events\": [\n  {\"t\": 0,, \"type\": \"key_down\"}\n]}", -1, "", "line 2, column 11"},
      {"empty text", "", -1, "", "line 1, column 1"},
      {"number beyond a double", "{\"events\": [\n  {\"t\": 1e999, \"type\": \"key_down\", \"key\": \"A\"}\n]}", -1, "",
       "line 2, column 9: invalid JSON: number out of range: 1e999"},
      {"top level not an object", "[]", -1, "", "expected an object"},
      {"no events", "{}", -1, "events", "missing"},
      {"events not an array", R"({"events": {}})", -1, "events", "expected an array"},
      {"unknown top-level field", R"({"events": [], "speed": 2})", -1, "speed", "unknown field"},
      {"event not an object", R"({"events": [5]})", 0, "", "expected an object, got 5"},
      {"missing time", R"({"events": [{"type": "key_down", "key": "A"}]})", 0, "t", "missing"},
      {"time not a number", R"({"events": [{"t": "1", "type": "key_down", "key": "A"}]})", 0, "t",
       "expected a number"},
      {"negative time", R"({"events": [{"t": -0.5, "type": "key_down", "key": "A"}]})", 0, "t", "outside"},
      {"time going back",
       R"({"events": [{"t": 1, "type": "key_down", "key": "A"}, {"t": 0.5, "type": "key_up", "key": "A"}]})", 1,
       "t", "earlier"},
      {"missing type", R"({"events": [{"t": 0, "key": "A"}]})", 0, "type", "missing"},
      {"unknown type", R"({"events": [{"t": 0, "type": "key_press", "key": "A"}]})", 0, "type",
       "unknown event type \"key_press\""},
      {"unknown key name",
       R"({"events": [{"t": 0, "type": "key_down", "key": "A"}, {"t": 0, "type": "key_down", "key": "Up"}]})", 1,
       "key", "unknown key name \"Up\""},
      {"key of no single pad", R"({"events": [{"t": 0, "type": "key_down", "key": "JoystickButton3"}]})", 0, "key",
       "no single pad"},
      {"key not a string", R"({"events": [{"t": 0, "type": "key_up", "key": 65}]})", 0, "key",
       "expected a string, got 65"},
      {"missing key", R"({"events": [{"t": 0, "type": "key_up"}]})", 0, "key", "missing"},
      {"axis names a button", R"({"events": [{"t": 0, "type": "axis", "axis": "Joystick1Button1", "value": 1}]})", 0,
       "axis", "not a virtual axis name"},
      {"axis value out of range", R"({"events": [{"t": 0, "type": "axis", "axis": "Joystick1Axis6", "value": 1.5}]})",
       0, "value", "outside"},
      {"axis value not a number", R"({"events": [{"t": 0, "type": "axis", "axis": "Joystick1Axis6", "value": "1"}]})",
       0, "value", "expected a number"},
      {"button out of range", R"({"events": [{"t": 0, "type": "button_down", "button": "Joystick1Button20"}]})", 0,
       "button", "not a virtual button name"},
      {"pad out of range", R"({"events": [{"t": 0, "type": "pad_connect", "pad": 9, "name": "X"}]})", 0, "pad",
       "outside"},
      {"pad not an integer", R"({"events": [{"t": 0, "type": "pad_disconnect", "pad": 1.5}]})", 0, "pad",
       "expected an integer, got 1.5"},
      {"empty pad name", R"({"events": [{"t": 0, "type": "pad_connect", "pad": 1, "name": ""}]})", 0, "name",
       "must not be empty"},
      {"pointer without y", R"({"events": [{"t": 0, "type": "pointer_down", "id": 0, "x": 1}]})", 0, "y", "missing"},
      {"pointer id not an integer", R"({"events": [{"t": 0, "type": "pointer_up", "id": 0.5, "x": 1, "y": 1}]})", 0,
       "id", "expected an integer"},
      {"misspelt field", R"({"events": [{"t": 0, "type": "axis", "axis": "Joystick1Axis6", "vlaue": 1}]})", 0,
       "vlaue", "unknown field"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ScriptedInput::from_json_text(c.text, "bad.json");
      // Records the failure without leaving the test, so one accepted script does not hide the
      // results of the rest.
      ADD_FAILURE() << "accepted";
      continue;
    } catch (const InputScriptError& e) {
      const std::string message = e.what();
      EXPECT_EQ(e.file(), "bad.json");
      EXPECT_EQ(e.event_index(), c.index);
      EXPECT_EQ(e.field(), c.field);
      // rfind with position 0 can match at the very start alone, so this is a test for the prefix.
      EXPECT_EQ(message.rfind("bad.json: ", 0), 0u) << message;
      if (c.index >= 0) {
        EXPECT_NE(message.find("event " + std::to_string(c.index) + ": "), std::string::npos) << message;
      }
      if (*c.field != '\0') {
        EXPECT_NE(message.find(std::string("field \"") + c.field + "\""), std::string::npos) << message;
      }
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      // Some of the scripts span several lines, but the message has to stay on one.
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace engine
