// Addresses as players type them into the lobby or the command line.
#include "engine/net/address.h"

#include <gtest/gtest.h>

namespace {

using engine::net::parse_address;

// The accepted forms: blanks around the text are trimmed, the port may be 1 or 65535 at the
// extremes, and the default 1234 is used where the text has no port.
TEST(NetAddress, ParsesWhatPlayersType) {
  struct Case {
    const char* text;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"127.0.0.1:27960", "127.0.0.1", 27960},
      {"192.168.1.20", "192.168.1.20", 1234},  // the default port
      {"  myhost.lan:1  ", "myhost.lan", 1},
      {"game-box:65535", "game-box", 65535},
      {"localhost", "localhost", 1234},
      {"0.0.0.0:80", "0.0.0.0", 80},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so the check that it stayed empty speaks for this call alone.
    std::string error;
    const auto a = parse_address(c.text, 1234, error);
    // Stops the test here, because the lines below read through the optional.
    ASSERT_TRUE(a.has_value()) << c.text << ": " << error;
    EXPECT_EQ(a->host, c.host) << c.text;
    EXPECT_EQ(a->port, c.port) << c.text;
    EXPECT_TRUE(error.empty()) << c.text;
  }
  std::string error;
  EXPECT_EQ(engine::net::to_string(*parse_address("10.0.0.2:99", 1, error)), "10.0.0.2:99");
}

// Texts of digits and dots are judged as IPv4 addresses, so "1.2.3" is not taken for a host name,
// and a leading zero as in "010" is refused. A port of twenty digits, too big for 64 bits, gets
// the same message as 99999.
TEST(NetAddress, BadInputIsOneLineNamingIt) {
  struct Case {
    const char* text;
    // Compared in full, so a change of wording has to be made here too.
    const char* message;  ///< the whole line
  };
  const Case cases[] = {
      {"1.2.3.4:99999", "online: '1.2.3.4:99999': the port must be 1 … 65535"},
      {"1.2.3.4:0", "online: '1.2.3.4:0': the port must be 1 … 65535"},
      {"1.2.3.4:-5", "online: '1.2.3.4:-5': the port must be 1 … 65535"},
      {"1.2.3.4:12ab", "online: '1.2.3.4:12ab': the port must be 1 … 65535"},
      {"1.2.3.4:99999999999999999999", "online: '1.2.3.4:99999999999999999999': the port must be 1 … 65535"},
      {"1.2.3.4:", "online: '1.2.3.4:': the port is missing after ':'"},
      {":27960", "online: ':27960': the host is missing before ':'"},
      {"", "online: no address given (expected host or host:port)"},
      {"   ", "online: no address given (expected host or host:port)"},
      {"[::1]:27960", "online: '[::1]:27960': IPv6 addresses are not supported; give an IPv4 address or a host name"},
      {"fe80::1", "online: 'fe80::1': IPv6 addresses are not supported; give an IPv4 address or a host name"},
      {"1.2.3.256", "online: '1.2.3.256': not an IPv4 address (four numbers 0 … 255 joined by dots)"},
      {"1.2.3", "online: '1.2.3': not an IPv4 address (four numbers 0 … 255 joined by dots)"},
      {"1..2.3", "online: '1..2.3': not an IPv4 address (four numbers 0 … 255 joined by dots)"},
      {"010.0.0.1", "online: '010.0.0.1': not an IPv4 address (four numbers 0 … 255 joined by dots)"},
      {"my host", "online: 'my host': not a host name (letters, digits, '-' and '.')"},
      {"-box", "online: '-box': not a host name (letters, digits, '-' and '.')"},
      {"a..b", "online: 'a..b': not a host name (letters, digits, '-' and '.')"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_address(c.text, 27960, error).has_value()) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
  std::string error;
  // The host is fine, but a default port of 0 means there is none to fall back on, so the text
  // must bring its own.
  EXPECT_FALSE(parse_address("host", 0, error).has_value());
  EXPECT_EQ(error, "online: 'host': the port is missing (host:port)");
}

}  // namespace
