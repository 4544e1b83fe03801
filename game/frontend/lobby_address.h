#pragma once
// The address a player types on the online page: "host" or "host:port"
// (an IPv6 address in brackets when it carries a port: "[::1]:27960"). The
// host part is handed to the network as typed; only the port is checked here,
// so that a typo shows on the page before anything is sent.

#include <cstdint>
#include <string>
#include <string_view>

struct LobbyAddress {
  std::string host;
  uint16_t port = 0;
};

/// Splits `typed` (surrounding spaces ignored) into host and port; `default_port` when none is
/// given. False with `error` = "online: '<typed>': <why>" when there is no host or the port is
/// not a whole number from 1 to 65535.
bool ParseLobbyAddress(std::string_view typed, uint16_t default_port, LobbyAddress& out, std::string& error);
