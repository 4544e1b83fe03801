#pragma once
// Where a JSON text stops parsing, for errors the library reports without a place: a number
// that no double holds (1e999) is an out_of_range error that names neither line nor column.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

struct JsonStop {
  std::size_t byte = 0;  ///< offset of the first character of the token the parser stopped on
  std::string token;     ///< that token, as written
};

/// Parses `text` once more, only to find where it stops; a text that parses gives {0, ""}.
JsonStop find_json_stop(std::string_view text);

}  // namespace engine
