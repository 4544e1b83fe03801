/*
 * Turns a JSON script of timed input events into a checked list, then replays it into an Input.
 * Checking is done while loading: from_json_text parses the text, reads each event through an
 * EventReader and throws InputScriptError at the first fault, so apply passes values on without
 * testing them. Events are stored in time order, and apply moves next_ forward past those that are
 * due, delivering each one once. In a frame, apply has to follow Input::begin_frame, which would
 * otherwise clear the flags that the events set.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/data/json_stop.h"

namespace engine {
namespace {

using nlohmann::json;

// A user-supplied string quoted and escaped, so that a message stays on one line.
std::string in_quotes(std::string_view text) {
  // The replace handler matters: the default one throws on invalid UTF-8, which would hide the
  // fault being reported.
  return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// A short description of a value of the wrong type: the value itself when it is short.
std::string describe(const json& value) {
  if (value.is_number() || value.is_boolean() || value.is_null()) return value.dump();
  // Strings, arrays and objects give just their type name, so a large value cannot flood the
  // message.
  return std::string(value.type_name());
}

// Has to stay an aggregate: `fields` refers to a backing array whose life is extended to that of
// the static table by brace initialisation. Passed through a constructor, the list would dangle.
struct EventType {
  std::string_view name;
  std::initializer_list<std::string_view> fields;  // besides "t" and "type"
};

// Reads one event object, reporting the first fault with file, index and field.
class EventReader {
 public:
  EventReader(const std::string& file, int index, const json& event)
      : file_(file), index_(index), event_(event) {}

  // Builds messages such as `demo.json: event 3: field "t": missing`, counting events from 0. An
  // empty field name means that the event as a whole is at fault.
  [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
    std::string message = file_ + ": event " + std::to_string(index_) + ": ";
    if (!field.empty()) message += "field " + in_quotes(field) + ": ";
    throw InputScriptError(message + problem, file_, index_, field);
  }

  const json& field(const std::string& name) const {
    const auto it = event_.find(name);
    if (it == event_.end()) fail(name, "missing");
    return *it;
  }

  // Catches misspelt fields and fields that belong to another event type, such as "x" on a
  // key_down.
  void only_fields(std::initializer_list<std::string_view> allowed) const {
    for (const auto& item : event_.items()) {
      const std::string& key = item.key();
      if (key == "t" || key == "type") continue;
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) fail(key, "unknown field");
    }
  }

  std::string text(const std::string& name) const {
    const json& value = field(name);
    if (!value.is_string()) fail(name, "expected a string, got " + describe(value));
    return value.get<std::string>();
  }

  // Integers pass too, so 2 reads as 2.0. Non-finite values are refused because NaN compares false
  // with everything and would slip through the callers' range tests.
  double number(const std::string& name) const {
    const json& value = field(name);
    if (!value.is_number()) fail(name, "expected a number, got " + describe(value));
    const double result = value.get<double>();
    if (!std::isfinite(result)) fail(name, "expected a finite number");
    return result;
  }

  std::int64_t integer(const std::string& name) const {
    const json& value = field(name);
    if (!value.is_number_integer()) fail(name, "expected an integer, got " + describe(value));
    // The parser stores non-negative integers as unsigned, so a large one would wrap when
    // converted: 18446744073709551615 would turn into −1, the mouse pointer's id.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      fail(name, "integer out of range");
    }
    return value.get<std::int64_t>();
  }

  int pad(const std::string& name) const {
    const std::int64_t slot = integer(name);
    // Tested at 64 bits, before narrowing; otherwise 4294967297 could pass as pad 1.
    if (slot < 1 || slot > kMaxPads) {
      fail(name, "pad " + std::to_string(slot) + " is outside 1 … " + std::to_string(kMaxPads));
    }
    return static_cast<int>(slot);
  }

  KeyCode key(const std::string& name) const {
    const std::string text = this->text(name);
    const KeyCode code = key_from_name(text);
    // The name "None" is refused here as well, since it resolves to the same code as an unknown
    // name.
    if (code == KeyCode::None) fail(name, "unknown key name " + in_quotes(text));
    // Input::set_key must not be given a "JoystickButtonN" code. Codes of one pad are allowed and
    // set that pad's button.
    if (pad_of_key(code) == 0) fail(name, in_quotes(text) + " names no single pad; use Joystick1Button0 and so on");
    return code;
  }

  PadControl pad_control(const std::string& name, PadControl::Kind kind) const {
    const std::string text = this->text(name);
    const PadControl control = parse_pad_control(text);
    // One comparison covers both faults: a malformed or out-of-range name such as "Joystick9Axis1"
    // parses as Kind::None, and a button name given for an axis has the other kind.
    if (control.kind != kind) {
      fail(name, in_quotes(text) + (kind == PadControl::Kind::Axis
                                     ? " is not a virtual axis name (Joystick1Axis1 … Joystick8Axis8)"
                                     : " is not a virtual button name (Joystick1Button0 … Joystick8Button19)"));
    }
    return control;
  }

 private:
  // Held by reference, so the label and the parsed document must outlive the reader.
  const std::string& file_;
  int index_;
  const json& event_;
};

// Counterpart of EventReader::fail for faults outside any single event, marked by index −1.
[[noreturn]] void fail_top(const std::string& file, const std::string& field, const std::string& problem) {
  std::string message = file + ": ";
  if (!field.empty()) message += "field " + in_quotes(field) + ": ";
  throw InputScriptError(message + problem, file, -1, field);
}

// "line L, column C" of byte `stop` (from 0) of `text`.
std::string line_and_column(std::string_view text, std::size_t stop) {
  // An error at the end of the input may point past the last byte.
  stop = std::min(stop, text.size());
  const std::string_view before = text.substr(0, stop);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t line_start = before.rfind('\n');
  const std::size_t column = line_start == std::string_view::npos ? stop + 1 : stop - line_start;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}


json parse_text(std::string_view text, const std::string& file) {
  try {
    // parse_error derives from json::exception, so its handler has to come first.
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& error) {
    // The library's own explanation follows "column N: " in its message.
    std::string detail = error.what();
    if (const auto at = detail.find("column "); at != std::string::npos) {
      if (const auto colon = detail.find(": ", at); colon != std::string::npos) detail.erase(0, colon + 2);
    }
    // The library counts bytes from 1, and 0 means that the position is unknown, which is shown as
    // the start of the text.
    throw InputScriptError(file + ": " + line_and_column(text, error.byte > 0 ? error.byte - 1 : 0) +
                               ": invalid JSON: " + detail,
                           file, -1, "");
  } catch (const json::exception&) {
    // A number too large for a double, such as 1e999, raises an exception without a byte position,
    // so the text is scanned again to find the place.
    const JsonStop stop = find_json_stop(text);
    throw InputScriptError(file + ": " + line_and_column(text, stop.byte) + ": invalid JSON: number out of range: " +
                               stop.token,
                           file, -1, "");
  }
}

}  // namespace

ScriptedInput ScriptedInput::load(const std::string& path) {
  // Binary mode leaves line endings untranslated, so that reported positions match the bytes on
  // disk.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputScriptError(path + ": cannot open input script", path, -1, "");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw InputScriptError(path + ": cannot read input script", path, -1, "");
  // An empty file arrives as empty text, which the parser rejects as invalid JSON.
  return from_json_text(text.str(), path);
}

ScriptedInput ScriptedInput::from_json_text(std::string_view text, std::string file_label) {
  const std::string& file = file_label;
  const json root = parse_text(text, file);
  // Has to come before the loop, because items() also walks arrays with indexes as keys: [1] would
  // be reported as having an unknown field "0".
  if (!root.is_object()) fail_top(file, "", "expected an object with an \"events\" array");
  for (const auto& item : root.items()) {
    if (item.key() != "events") fail_top(file, item.key(), "unknown field");
  }
  const auto events = root.find("events");
  if (events == root.end()) fail_top(file, "events", "missing");
  if (!events->is_array()) fail_top(file, "events", "expected an array, got " + describe(*events));

  // In the order of ScriptedInput::Type.
  static const EventType kTypes[] = {
      {"key_down", {"key"}},          {"key_up", {"key"}},
      {"axis", {"axis", "value"}},    {"button_down", {"button"}},
      {"button_up", {"button"}},      {"pointer_down", {"id", "x", "y"}},
      {"pointer_move", {"id", "x", "y"}}, {"pointer_up", {"id", "x", "y"}},
      {"pad_connect", {"pad", "name"}}, {"pad_disconnect", {"pad"}},
  };

  ScriptedInput script;
  std::int64_t previous_us = 0;
  // An empty array is valid and gives a script without events.
  for (std::size_t i = 0; i < events->size(); ++i) {
    const json& item = (*events)[i];
    const EventReader read(file, static_cast<int>(i), item);
    // Has to precede the first field access: find() on a non-object yields end(), so the event
    // would be reported as missing "t".
    if (!item.is_object()) read.fail("", "expected an object, got " + describe(item));

    Event event;
    const double t = read.number("t");
    // The upper bound keeps the product below at 1e15 or less, well within int64 range.
    if (t < 0.0 || t > 1e9) read.fail("t", "time " + json(t).dump() + " s is outside 0 … 1e9 s");
    event.t_us = std::llround(t * 1e6);
    // Compared after rounding to microseconds, so equal times are allowed and keep their file
    // order: 1.0000004 followed by 1.0000001 passes, both being 1000000. apply relies on this
    // order, since it stops at the first event not yet due.
    if (event.t_us < previous_us) read.fail("t", "time " + json(t).dump() + " s is earlier than the event before");
    previous_us = event.t_us;

    const std::string type = read.text("type");
    const auto known = std::find_if(std::begin(kTypes), std::end(kTypes),
                                    [&](const EventType& k) { return k.name == type; });
    if (known == std::end(kTypes)) read.fail("type", "unknown event type " + in_quotes(type));
    // Runs before the fields are read, so a misspelt "axes" is named as unknown instead of "axis"
    // being called missing.
    read.only_fields(known->fields);
    // The row number becomes the enumerator value, so reordering the table or the enum alone would
    // silently swap the actions of event types.
    event.type = static_cast<Type>(known - std::begin(kTypes));

    switch (event.type) {
      case Type::KeyDown:
      case Type::KeyUp:
        event.key = read.key("key");
        break;
      case Type::Axis: {
        const PadControl axis = read.pad_control("axis", PadControl::Kind::Axis);
        event.pad = axis.pad;
        event.index = axis.index;
        const double value = read.number("value");
        // Refused here, where set_axis would quietly clamp it.
        if (value < -1.0 || value > 1.0) read.fail("value", json(value).dump() + " is outside -1 … 1");
        event.value = static_cast<float>(value);
        break;
      }
      case Type::ButtonDown:
      case Type::ButtonUp: {
        const PadControl button = read.pad_control("button", PadControl::Kind::Button);
        event.pad = button.pad;
        event.index = button.index;
        break;
      }
      case Type::PointerDown:
      case Type::PointerMove:
      case Type::PointerUp:
        // Negative ids are accepted, so −1 (kMousePointer) scripts the mouse.
        event.pointer = read.integer("id");
        event.x = static_cast<float>(read.number("x"));
        event.y = static_cast<float>(read.number("y"));
        break;
      case Type::PadConnect:
        event.pad = read.pad("pad");
        event.name = read.text("name");
        // An empty name would make the connected pad look like a free slot in joystick_names().
        if (event.name.empty()) read.fail("name", "must not be empty");
        break;
      case Type::PadDisconnect:
        event.pad = read.pad("pad");
        break;
    }
    script.events_.push_back(std::move(event));
  }
  return script;
}

void ScriptedInput::apply(Input& input, std::int64_t now_us) {
  // Catches up on everything due since the last call: with frames at 0 and 16667 µs, events at
  // 10000 and 16667 both arrive in the second. A press and release delivered together still leave
  // both flags set. An earlier now_us delivers nothing new and does not rewind.
  for (; next_ < events_.size() && events_[next_].t_us <= now_us; ++next_) {
    const Event& e = events_[next_];
    switch (e.type) {
      case Type::KeyDown: input.set_key(e.key, true); break;
      case Type::KeyUp: input.set_key(e.key, false); break;
      case Type::Axis: input.set_axis(e.pad, e.index, e.value); break;
      case Type::ButtonDown: input.set_pad_button(e.pad, e.index, true); break;
      case Type::ButtonUp: input.set_pad_button(e.pad, e.index, false); break;
      case Type::PointerDown: input.pointer_down(e.pointer, e.x, e.y); break;
      case Type::PointerMove: input.pointer_move(e.pointer, e.x, e.y); break;
      case Type::PointerUp: input.pointer_up(e.pointer, e.x, e.y); break;
      case Type::PadConnect: input.connect_pad(e.pad, e.name); break;
      case Type::PadDisconnect: input.disconnect_pad(e.pad); break;
    }
  }
}

}  // namespace engine
