#include "engine/input/key_code.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace engine {
namespace {

constexpr std::array<std::string_view, kKeyCodeCount> kKeyNames = {
#define VEXO_KEY_NAME(name) std::string_view(#name),
    VEXO_KEY_CODES(VEXO_KEY_NAME)
#undef VEXO_KEY_NAME
};

constexpr int kFirstPadKey = static_cast<int>(KeyCode::JoystickButton0);

// Key codes sorted by name, built once, so that reading a key by name every
// frame is a binary search rather than a walk of the whole list.
const std::array<std::uint16_t, kKeyCodeCount>& codes_by_name() {
  static const std::array<std::uint16_t, kKeyCodeCount> sorted = [] {
    std::array<std::uint16_t, kKeyCodeCount> codes{};
    for (int i = 0; i < kKeyCodeCount; ++i) codes[i] = static_cast<std::uint16_t>(i);
    std::stable_sort(codes.begin(), codes.end(), [](std::uint16_t a, std::uint16_t b) {
      return kKeyNames[a] < kKeyNames[b];
    });
    return codes;
  }();
  return sorted;
}

}  // namespace

std::string_view key_name(KeyCode code) {
  const auto index = static_cast<std::size_t>(code);
  assert(index < kKeyNames.size() && "not a key code");
  return index < kKeyNames.size() ? kKeyNames[index] : std::string_view();
}

KeyCode key_from_name(std::string_view name) {
  const auto& codes = codes_by_name();
  // The first code with this name in sorted order is the first in declared
  // order too, since the sort is stable.
  const auto it = std::lower_bound(codes.begin(), codes.end(), name,
                                   [](std::uint16_t code, std::string_view wanted) {
                                     return kKeyNames[code] < wanted;
                                   });
  if (it == codes.end() || kKeyNames[*it] != name) return KeyCode::None;
  return static_cast<KeyCode>(*it);
}

int pad_of_key(KeyCode code) {
  const int offset = static_cast<int>(code) - kFirstPadKey;
  return offset >= 0 ? offset / kPadButtons : -1;
}

int pad_button_of_key(KeyCode code) {
  const int offset = static_cast<int>(code) - kFirstPadKey;
  return offset >= 0 ? offset % kPadButtons : -1;
}

KeyCode pad_button_key(int pad, int button) {
  assert(pad >= 0 && pad <= kMaxPads && button >= 0 && button < kPadButtons);
  return static_cast<KeyCode>(kFirstPadKey + pad * kPadButtons + button);
}

}  // namespace engine
