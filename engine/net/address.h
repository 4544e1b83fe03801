#pragma once
// Network addresses as a player types them: "192.168.1.20:27960", "myhost:27960",
// or just "myhost" (then the game's default port). IPv4 only: dotted addresses and
// host names; bracketed IPv6 addresses are refused with a message saying so.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct Address {
  std::string host;   ///< a dotted IPv4 address or a host name, as typed (no lookup done)
  uint16_t port = 0;  ///< 1 … 65535
};

/// Parses "host:port" or "host" (port = `default_port`). Surrounding spaces are ignored.
/// std::nullopt with `error` set to one line naming the text, e.g.
/// "online: '1.2.3.4:99999': the port must be 1 … 65535".
std::optional<Address> parse_address(std::string_view text, uint16_t default_port, std::string& error);

/// "host:port".
std::string to_string(const Address& address);

}  // namespace engine::net
