#pragma once
// Scripted input: timed input events read from a JSON file, for tests and for
// running the game from the command line with `--script FILE`.
//
// File format
// -----------
// One JSON object with one field, "events": an array of event objects. Each
// event has a time "t" (seconds, a number >= 0, on the frame loop's clock, so
// 0 is the first frame) and a "type"; the other fields depend on the type:
//
//   | "type"           | fields                          | effect                              |
//   |------------------|---------------------------------|-------------------------------------|
//   | "key_down"       | "key": key name                 | press the key ("UpArrow", "H",      |
//   | "key_up"         | "key": key name                 |   "Mouse0", "Joystick1Button16"; see |
//   |                  |                                 |   key_code.h) / release it          |
//   | "axis"           | "axis": virtual axis name,      | set a pad axis ("Joystick1Axis6")   |
//   |                  | "value": number in [-1, 1]      |                                     |
//   | "button_down"    | "button": virtual button name   | press a pad button                  |
//   | "button_up"      | "button": virtual button name   |   ("Joystick2Button16") / release   |
//   | "pointer_down"   | "id": integer, "x", "y": number | a pointer touches, moves or lifts   |
//   | "pointer_move"   |   (window pixels, origin at the |   (id -1 is the mouse, other ids    |
//   | "pointer_up"     |   top-left corner)              |   are fingers)                      |
//   | "pad_connect"    | "pad": 1-8, "name": string      | a pad appears in that slot          |
//   | "pad_disconnect" | "pad": 1-8                      | the pad in that slot goes away      |
//
// Example:
//
//   { "events": [
//       { "t": 0,   "type": "pad_connect", "pad": 1, "name": "Script pad" },
//       { "t": 0.5, "type": "key_down", "key": "UpArrow" },
//       { "t": 2.0, "type": "axis", "axis": "Joystick1Axis1", "value": -1 },
//       { "t": 3.0, "type": "key_up", "key": "UpArrow" },
//       { "t": 3.0, "type": "axis", "axis": "Joystick1Axis1", "value": 0 }
//   ] }
//
// Timing: an event at time t is applied at the first frame whose clock is at
// or after t, where t converts to integer microseconds by rounding to nearest
// (so 0.3 is 300000 us exactly). Events apply in file order, so several events
// may share one time; times must not decrease along the file.
//
// Errors: the whole file is checked when it is loaded. A broken file is
// refused with InputScriptError, whose one-line message names the file and,
// for a bad event, its index (from 0) and the field: a JSON syntax error
// (with line and column), a missing field, a field of the wrong type, an
// unknown field, an unknown type, key, axis or button name, a value out of
// range, or a time earlier than the one before.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/input.h"

namespace engine {

/// A refused input script; the message is one line naming the file, event index and field.
class InputScriptError : public std::runtime_error {
 public:
  InputScriptError(const std::string& message, std::string file, int event_index, std::string field)
      : std::runtime_error(message), file_(std::move(file)), event_index_(event_index), field_(std::move(field)) {}
  /// The file label the script was loaded under.
  const std::string& file() const { return file_; }
  /// Index of the bad event, or −1 when the fault is not in one event (syntax, top level).
  int event_index() const { return event_index_; }
  /// The bad field ("key", "t", …), or empty for a syntax error.
  const std::string& field() const { return field_; }

 private:
  std::string file_;
  int event_index_;
  std::string field_;
};

class ScriptedInput {
 public:
  /// Reads and checks the script at `path`; throws InputScriptError (also when it cannot be read).
  static ScriptedInput load(const std::string& path);
  /// Checks a script given as text; `file_label` names it in error messages.
  static ScriptedInput from_json_text(std::string_view text, std::string file_label);

  /// Applies, in file order, every event not yet applied whose time is at or before `now_us`
  /// (the frame loop's clock in microseconds). Call once per frame after Input::begin_frame().
  void apply(Input& input, std::int64_t now_us);
  /// True once every event has been applied.
  bool finished() const { return next_ == events_.size(); }

 private:
  enum class Type {
    KeyDown, KeyUp, Axis, ButtonDown, ButtonUp,
    PointerDown, PointerMove, PointerUp, PadConnect, PadDisconnect
  };
  struct Event {
    std::int64_t t_us = 0;
    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None;
    int pad = 0;
    int index = 0;  // axis or button number
    float value = 0.0f;
    PointerId pointer = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::string name;
  };

  std::vector<Event> events_;
  std::size_t next_ = 0;
};

}  // namespace engine
