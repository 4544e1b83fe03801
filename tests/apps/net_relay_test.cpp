// The bad-network relay between two UDP sockets of this process.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/net/net_link.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

/// A UDP socket on 127.0.0.1 (any free port), closed with the object.
class Socket {
 public:
  Socket() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in `a` is still zero, so the system picks a free one; getsockname then reads back
    // which, in network byte order.
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~Socket() { close(fd_); }
  uint16_t port() const { return port_; }

  void send_to(uint16_t port, const std::string& text) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  /// The next datagram within `wait`, and who sent it; false when none came.
  bool receive(std::string& text, sockaddr_in& from, milliseconds wait) {
    // Waits at most `wait` for a datagram, so a lost one cannot hang a test. A timeout and a poll
    // error both count as nothing received.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
    std::array<char, 2048> buf;
    socklen_t len = sizeof from;
    const ssize_t n = recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return false;
    // The length comes from recvfrom because the buffer has no terminator; an empty datagram is
    // still a datagram and returns true.
    text.assign(buf.data(), static_cast<size_t>(n));
    return true;
  }
  void reply(const sockaddr_in& to, const std::string& text) {
    sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

/// The relay running in the background: its first line (which gives the port it listens
/// on), then, from finish(), the rest of what it printed and its exit code.
class Relay {
 public:
  // Starts the relay and blocks until it prints its first line or closes its output, so the port
  // can be read as soon as the object exists. If the pipe cannot be made, out_ stays null and pid_
  // stays -1.
  explicit Relay(const std::string& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Output and error text share one pipe, so that refusals can be read the same way as the
      // summary.
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      // With exec the shell is replaced by the relay, so pid_ is the relay's own process and the
      // signal and the exit code in finish() are not those of a shell in between.
      const std::string cmd = std::string("exec ") + VEXO_BINARY_DIR + "/apps/vexo_net_relay " + args;
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      // Reached only when the shell could not be started. _exit leaves without running the exit
      // handlers or flushing the stdio buffers copied from the test process.
      _exit(127);
    }
    // The parent must give up its write end: while it stayed open, the reading in finish() would
    // never meet the end of the output.
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
    std::array<char, 512> line{};
    if (out_ && fgets(line.data(), line.size(), out_)) first_line_ = line.data();
  }
  ~Relay() {
    if (out_) finish(true);  // a test that stopped early does not wait for the relay's end
  }
  const std::string& first_line() const { return first_line_; }
  /// The port from "net_relay: relaying 127.0.0.1:P -> …"; 0 when it did not start.
  uint16_t listen_port() const {
    const size_t arrow = first_line_.find(" -> ");
    // Searching backwards from the arrow finds the colon before the listening port and not the one
    // in the target address. For a port printed as 4000, the text between colon and arrow is
    // "4000".
    const size_t colon = first_line_.rfind(':', arrow);
    if (arrow == std::string::npos || colon == std::string::npos) return 0;
    return static_cast<uint16_t>(std::stoi(first_line_.substr(colon + 1, arrow - colon - 1)));
  }
  /// Waits for the relay's end (`stop_now`: asks it to stop first, as Ctrl+C would).
  int finish(bool stop_now = false) {
    if (stop_now && pid_ > 0) kill(pid_, SIGTERM);
    std::array<char, 512> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), out_)) rest_.append(buf.data(), n);
    fclose(out_);
    out_ = nullptr;
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    // A relay killed by a signal gives -1, so a stop with SIGTERM yields 0 only if the relay
    // handles the signal and exits normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& rest() const { return rest_; }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  std::string first_line_, rest_;
};

TEST(NetRelay, DelaysEachDirectionAndLosesNothingWithoutLoss) {
  Socket far_end, client;
  Relay relay("--listen 127.0.0.1:0 --to 127.0.0.1:" + std::to_string(far_end.port()) +
              " --delay-ms 30 --jitter-ms 0 --loss 0 --seed 3 --seconds 1");
  const uint16_t port = relay.listen_port();
  ASSERT_NE(port, 0) << relay.first_line();

  constexpr int kCount = 10;
  // Taken before the first send, so the time measured for a datagram is never shorter than its
  // real journey, and the lower bounds below hold for the later ones too.
  const Clock::time_point sent = Clock::now();
  for (int i = 0; i < kCount; ++i) client.send_to(port, "datagram " + std::to_string(i));
  std::vector<std::string> arrived;
  std::string text;
  sockaddr_in from{};
  // Ends at the tenth datagram or after 700 ms of silence; a loss then fails the size check below.
  while (static_cast<int>(arrived.size()) < kCount && far_end.receive(text, from, milliseconds(700))) {
    EXPECT_GE(Clock::now() - sent, milliseconds(30)) << text;
    arrived.push_back(text);
    // Here `from` is the relay's address, not the client's, so answering it sends the text back
    // through the relay.
    far_end.reply(from, "reply to " + text);  // back through the relay to the client
  }
  std::vector<std::string> replies;
  while (static_cast<int>(replies.size()) < kCount && client.receive(text, from, milliseconds(700))) {
    EXPECT_GE(Clock::now() - sent, milliseconds(60)) << text;  // the delay again on the way back
    // The client must see replies come from the port it sent to, as if the relay were the far end.
    EXPECT_EQ(ntohs(from.sin_port), port);
    replies.push_back(text);
  }
  ASSERT_EQ(arrived.size(), size_t{kCount});
  ASSERT_EQ(replies.size(), size_t{kCount});
  for (int i = 0; i < kCount; ++i) {  // without jitter nothing is reordered
    EXPECT_EQ(arrived[i], "datagram " + std::to_string(i));
    EXPECT_EQ(replies[i], "reply to datagram " + std::to_string(i));
  }
  // Waits for the relay to end by itself after its one second. Ten datagrams each way make the 20
  // forwarded in the summary.
  EXPECT_EQ(relay.finish(), 0);
  EXPECT_NE(relay.rest().find("forwarded 20 (up 10, down 10), dropped 0 (up 0, down 0)"), std::string::npos)
      << relay.rest();
}

TEST(NetRelay, FullLossDropsEverything) {
  Socket far_end, client;
  Relay relay("--listen 127.0.0.1:0 --to 127.0.0.1:" + std::to_string(far_end.port()) +
              " --delay-ms 5 --loss 1 --seconds 0.5");
  const uint16_t port = relay.listen_port();
  ASSERT_NE(port, 0) << relay.first_line();
  for (int i = 0; i < 10; ++i) client.send_to(port, "lost");
  std::string text;
  sockaddr_in from{};
  // The wait is far longer than the 5 ms delay, so silence means loss and not lateness. Nothing
  // reached the far end to be answered, hence the zero for the down direction.
  EXPECT_FALSE(far_end.receive(text, from, milliseconds(200))) << text;
  EXPECT_EQ(relay.finish(), 0);
  EXPECT_NE(relay.rest().find("forwarded 0 (up 0, down 0), dropped 10 (up 10, down 0)"), std::string::npos)
      << relay.rest();
}

TEST(NetRelay, AGameLinkThroughItStillDeliversEveryReliableMessageInOrder) {
  using engine::net::Link;
  using engine::net::LinkEvent;
  std::string error;
  auto host = Link::host("127.0.0.1", 0, 2, error);
  ASSERT_TRUE(host) << error;
  Relay relay("--listen 127.0.0.1:0 --to 127.0.0.1:" + std::to_string(host->port()) +
              " --delay-ms 20 --jitter-ms 10 --loss 0.1 --seed 7 --seconds 8");
  ASSERT_NE(relay.listen_port(), 0) << relay.first_line();
  auto client = Link::connect("127.0.0.1", relay.listen_port(), 5000, error);
  ASSERT_TRUE(client) << error;

  // One message per datagram (each poll sends what is queued), so that the relay's losses hit
  // messages and ENet has to send them again.
  constexpr int kCount = 40;
  std::vector<std::string> got;
  bool connected = false;
  int sent = 0;
  // Shorter than the relay's eight seconds, so that a slow run ends here and not because the relay
  // went away.
  const auto give_up = Clock::now() + std::chrono::seconds(7);
  while (static_cast<int>(got.size()) < kCount && Clock::now() < give_up) {
    // The host is polled as well as the client, since polling is what moves its side of the link.
    // Events other than received messages are drained and ignored.
    for (LinkEvent ev; host->poll(ev, 1);)
      if (ev.kind == LinkEvent::Kind::Received) got.emplace_back(ev.data.begin(), ev.data.end());
    for (LinkEvent ev; client->poll(ev, 1);) {
      ASSERT_NE(ev.kind, LinkEvent::Kind::Disconnected);
      connected = connected || ev.kind == LinkEvent::Kind::Connected;
    }
    // Sends at most one message a round, and only once connected. After the fortieth the loop goes
    // on polling, which gives lost messages time to be sent again.
    if (connected && sent < kCount) {
      const std::string m = "message " + std::to_string(sent++);
      ASSERT_TRUE(client->send(1, std::span(reinterpret_cast<const uint8_t*>(m.data()), m.size()),
                               engine::net::Delivery::Reliable));
    }
  }
  // The count is checked before the texts are indexed; equal texts at equal positions then show
  // that nothing was repeated or reordered.
  ASSERT_EQ(got.size(), size_t{kCount});
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(got[i], "message " + std::to_string(i));
  EXPECT_GE(client->stats(1).round_trip_ms, 20);  // 2 × (20 ± 10) ms, smoothed
  EXPECT_EQ(relay.finish(true), 0);
  // The summary comes also when the relay is stopped early, and shows that losses did happen.
  const size_t dropped = relay.rest().find("dropped ");
  ASSERT_NE(dropped, std::string::npos) << relay.rest();
  // "dropped " is 8 characters long, so the number starts right after it, and stoi stops at the
  // first character that is not a digit.
  EXPECT_GT(std::stoi(relay.rest().substr(dropped + 8)), 0) << relay.rest();
}

TEST(NetRelay, RefusesAddressesOffThisMachine) {
  struct Case {
    const char* args;
    const char* message;
  };
  // The cases cover a numeric address that is not local, for either option, a host name in place
  // of a dotted address, and port zero as the target, although --listen accepts port zero.
  const Case cases[] = {
      {"--listen 127.0.0.1:0 --to 8.8.8.8:53", "--to '8.8.8.8:53': not a local address"},
      {"--listen 192.0.2.1:4000 --to 127.0.0.1:53", "--listen '192.0.2.1:4000': not a local address"},
      {"--listen 127.0.0.1:0 --to 172.32.0.1:53", "--to '172.32.0.1:53': not a local address"},
      {"--listen 127.0.0.1:0 --to example.org:53", "--to 'example.org:53': not a dotted IPv4 address"},
      {"--listen 127.0.0.1:0 --to 127.0.0.1:0", "--to '127.0.0.1:0': the port must be 1 … 65535"},
  };
  for (const Case& c : cases) {
    // The time limit ends the relay if it wrongly accepts the address, so the test fails on the
    // exit code instead of hanging.
    Relay relay(std::string(c.args) + " --seconds 1");
    EXPECT_EQ(relay.finish(), 2) << c.args;
    // The constructor has already taken the first line of output, so the message is looked for in
    // both parts joined.
    const std::string all = relay.first_line() + relay.rest();
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
  }
}

}  // namespace
