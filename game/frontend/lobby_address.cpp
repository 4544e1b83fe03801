/*
 * Splits a typed address into host and port without contacting the network. ParseLobbyAddress
 * trims the text, separates the parts by brackets or a single colon, and has ParsePort check the
 * digits. The result is written only after every check has passed, so a failure leaves it
 * unchanged.
 */
#include "game/frontend/lobby_address.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ParsePort(std::string_view digits, uint16_t& port) {
  // Five digits at most keep the sum within 99999, so it cannot overflow; "00080" gives 80, but
  // "000080" is refused.
  if (digits.empty() || digits.size() > 5) return false;
  uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value < 1 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

bool ParseLobbyAddress(std::string_view typed, uint16_t default_port, LobbyAddress& out, std::string& error) {
  const std::string_view s = Trim(typed);
  auto fail = [&](const char* why) {
    error = "online: '" + std::string(s) + "': " + why;
    return false;
  };
  std::string_view host = s;
  std::string_view port;
  bool has_port = false;
  if (!s.empty() && s.front() == '[') {
    const size_t close = s.find(']');
    if (close == std::string_view::npos) return fail("the address opens a '[' it never closes");
    // For "[::1]:27960" the bracket closes at 4, so the host is the 3 characters "::1" and the
    // rest is ":27960".
    host = s.substr(1, close - 1);
    std::string_view rest = s.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return fail("only ':' and a port may follow the ']'");
      port = rest.substr(1);
      has_port = true;
    }
  } else if (const size_t colon = s.rfind(':'); colon != std::string_view::npos && s.find(':') == colon) {
    // One colon: host and port. Several: an IPv6 address without a port.
    host = s.substr(0, colon);
    port = s.substr(colon + 1);
    // Set even when nothing follows the colon, so "host:" is refused instead of taking the default
    // port.
    has_port = true;
  }
  if (Trim(host).empty()) return fail("there is no host address; type the host's address, e.g. 192.168.1.20");
  uint16_t number = default_port;
  if (has_port && !ParsePort(port, number)) return fail("the port is not a whole number from 1 to 65535");
  out.host = std::string(Trim(host));
  out.port = number;
  return true;
}
