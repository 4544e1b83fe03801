// Fuzzes input scripts (--script FILE): the bytes are checked as a script and, when accepted,
// every event is applied to an Input frame by frame. A refused script must end in one
// InputScriptError; anything else escaping, a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    engine::ScriptedInput script = engine::ScriptedInput::from_json_text(text, "fuzz/script.json");
    engine::Input input;
    // Frames of the fixed step until the script is done; the far end of the clock takes the
    // rest in one frame, so huge times cost nothing.
    std::int64_t now_us = 0;
    for (int frame = 0; frame < 200 && !script.finished(); ++frame, now_us += 20000) {
      input.begin_frame();
      script.apply(input, now_us);
    }
    input.begin_frame();
    script.apply(input, INT64_MAX);
    if (!script.finished()) __builtin_trap();
  } catch (const engine::InputScriptError&) {
  }
  return 0;
}
