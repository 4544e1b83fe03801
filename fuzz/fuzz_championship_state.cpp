// Fuzzes the stored championship unlock list ("True,False,…"): any text must parse, and the
// flags read must survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/championship/championship_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<bool> flags = championshipM::ParseState(text);
  if (championshipM::ParseState(championshipM::StateText(flags)) != flags) __builtin_trap();
  return 0;
}
