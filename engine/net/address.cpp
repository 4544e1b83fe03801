/*
 * Turns text typed as host or host:port into an Address, or into a one-line error message.
 * parse_address trims the text, turns away IPv6 forms, splits at the colon, settles the port and
 * then checks the host as dotted numbers or as a name. It checks form only and looks nothing up;
 * `error` is written only on failure.
 */
#include "engine/net/address.h"

#include <cctype>

namespace engine::net {
namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  // The cast matters: isdigit is undefined for negative values, which bytes outside ASCII can be
  // when char is signed.
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

/// Four numbers 0 … 255 joined by dots, without leading zeros that some resolvers read as octal.
bool valid_dotted(std::string_view s) {
  int parts = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = s.find('.', start);
    const std::string_view part = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An empty part fails all_digits, so "1..2.3" and "1.2.3.4." are refused. The three-digit
    // limit also keeps stoi below from overflowing.
    if (!all_digits(part) || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    if (std::stoi(std::string(part)) > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

/// Letters, digits and '-' in labels of 1 … 63 characters joined by dots; at most 253 in all.
bool valid_name(std::string_view s) {
  if (s.empty() || s.size() > 253) return false;
  size_t label = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    // A hyphen may not start or end a label, so "-a" and "a-.b" both fail.
    if (c == '-' && (label == 0 || i + 1 == s.size() || s[i + 1] == '.')) return false;
    if (++label > 63) return false;
  }
  // One trailing dot is allowed, as in "host."; a lone "." has already failed above on its empty
  // label.
  return label > 0 || s.back() == '.';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<Address> parse_address(std::string_view text, uint16_t default_port, std::string& error) {
  const std::string_view t = trim(text);
  const std::string quoted = "online: '" + std::string(t) + "': ";
  if (t.empty()) {
    error = "online: no address given (expected host or host:port)";
    return std::nullopt;
  }
  // The first and last colon differ only when there are two or more, as in "::1"; with no colon
  // both searches give npos and compare equal.
  if (t.front() == '[' || t.find(':') != t.rfind(':')) {
    error = quoted + "IPv6 addresses are not supported; give an IPv4 address or a host name";
    return std::nullopt;
  }
  Address out;
  std::string_view host = t;
  const size_t colon = t.find(':');
  if (colon != std::string_view::npos) {
    host = t.substr(0, colon);
    const std::string_view port = t.substr(colon + 1);
    if (port.empty()) {
      error = quoted + "the port is missing after ':'";
      return std::nullopt;
    }
    // Up to six digits is enough to tell 65536 … 999999 from a valid port without overflow.
    if (!all_digits(port) || port.size() > 6 || std::stoi(std::string(port)) < 1 ||
        std::stoi(std::string(port)) > 65535) {
      error = quoted + "the port must be 1 … 65535";
      return std::nullopt;
    }
    out.port = static_cast<uint16_t>(std::stoi(std::string(port)));
  } else {
    // A default port of 0 means the caller requires one in the text.
    if (default_port == 0) {
      error = quoted + "the port is missing (host:port)";
      return std::nullopt;
    }
    out.port = default_port;
  }
  if (host.empty()) {
    error = quoted + "the host is missing before ':'";
    return std::nullopt;
  }
  // Text of only digits and dots must be a full IPv4 address, so "1.2.3" is refused and not taken
  // for a host name.
  bool numeric = true;
  for (char c : host)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') numeric = false;
  if (numeric ? !valid_dotted(host) : !valid_name(host)) {
    error = quoted + (numeric ? "not an IPv4 address (four numbers 0 … 255 joined by dots)"
                              : "not a host name (letters, digits, '-' and '.')");
    return std::nullopt;
  }
  out.host = std::string(host);
  return out;
}

std::string to_string(const Address& address) { return address.host + ":" + std::to_string(address.port); }

}  // namespace engine::net
