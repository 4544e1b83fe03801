/*
 * Runs the SAX parser over a text with a handler that accepts each value, so nothing but the
 * parser itself can end the run. When it gives up, parse_error records the token and its offset,
 * and find_json_stop hands that record back by value.
 */
#include "engine/data/json_stop.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using json = nlohmann::json;

/// Accepts everything; remembers where the parser gave up.
class StopFinder final : public nlohmann::json_sax<json> {
 public:
  JsonStop stop;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& last_token, const nlohmann::detail::exception&) override {
    // The guard below matters when the token is longer than the position, where the unsigned
    // subtraction would wrap. With 1e999 ending at position 12, the byte is 12 - 5 = 7.
    stop.token = last_token;
    // The parser stands just after the token; point at its first character.
    stop.byte = position >= last_token.size() ? position - last_token.size() : 0;
    return false;
  }
};

}  // namespace

JsonStop find_json_stop(std::string_view text) {
  StopFinder finder;
  json::sax_parse(text.begin(), text.end(), &finder);
  return finder.stop;
}

}  // namespace engine
