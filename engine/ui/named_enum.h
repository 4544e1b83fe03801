#pragma once
// Name tables for the interface's enumerations. Designer files write
// enumerations by name; each enum of engine/ui offers enum_name(E) and
// enum_from_name(sv, E&) (see engine/data/fields.h) through these helpers.

#include <array>
#include <cstddef>
#include <string_view>

namespace engine::detail {

/// The name of `e` in `names` (indexed by the enumerator's value); empty when out of range.
template <class E, std::size_t N>
constexpr std::string_view enum_name_in(const std::array<std::string_view, N>& names, E e) {
  const auto i = static_cast<std::size_t>(e);
  return i < N ? names[i] : std::string_view{};
}

/// The enumerator whose name is `name` exactly; false (and `out` unchanged) for any other text.
template <class E, std::size_t N>
constexpr bool enum_from_name_in(const std::array<std::string_view, N>& names, std::string_view name, E& out) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) {
      out = static_cast<E>(i);
      return true;
    }
  return false;
}

}  // namespace engine::detail
