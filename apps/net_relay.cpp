// vexo_net_relay: a bad network between local addresses, for trying online races.
//
//   vexo_net_relay --listen 127.0.0.1:27961 --to 127.0.0.1:27960 --delay-ms 75 --jitter-ms 15
//                  --loss 0.02 --seed 1 --seconds 120
//
// Clients send to --listen; each datagram goes on to --to after delay ± jitter, or is
// dropped with probability --loss. Replies come back the same way to the client they
// answer (every client gets an upstream socket of its own, so the far end sees one
// address per client). The delay applies in each direction: a round trip gains twice
// it. Datagrams leave in order of when they are due, so jitter wider than the gap
// between two datagrams reorders them, as a real network does.
//
// Only local addresses are accepted (127.*, 10.*, 172.16-31.*, 192.168.*: this machine
// and network namespaces on it), and the relay stops after --seconds, printing one
// summary line. A test tool: plain POSIX sockets, nothing of the game.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxClients = 64;
constexpr size_t kMaxDatagram = 65536;
constexpr size_t kMaxQueued = 100000;  // a flood cannot grow the queue without end

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/// 127.0.0.0/8, 10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16.
bool is_local(const in_addr& a) {
  const uint32_t h = ntohl(a.s_addr);
  return (h >> 24) == 127 || (h >> 24) == 10 || (h >> 20) == ((172u << 4) | 1u) || (h >> 16) == ((192u << 8) | 168u);
}

/// "a.b.c.d:port" or "localhost:port"; the port may be 0 only where `any_port` (the listen side).
bool parse_endpoint(const std::string& option, const std::string& text, bool any_port, sockaddr_in& out,
                    std::string& error) {
  const std::string quoted = "net_relay: " + option + " '" + text + "': ";
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    error = quoted + "expected address:port";
    return false;
  }
  std::string host = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  if (host == "localhost") host = "127.0.0.1";
  out = sockaddr_in{};
  out.sin_family = AF_INET;
  if (inet_pton(AF_INET, host.c_str(), &out.sin_addr) != 1) {
    error = quoted + "not a dotted IPv4 address";
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const long p = port.empty() ? -1 : std::strtol(port.c_str(), &end, 10);
  if (port.empty() || errno != 0 || *end != '\0' || p < (any_port ? 0 : 1) || p > 65535) {
    error = quoted + "the port must be " + (any_port ? "0" : "1") + " … 65535";
    return false;
  }
  out.sin_port = htons(static_cast<uint16_t>(p));
  if (!is_local(out.sin_addr)) {
    error = quoted + "not a local address; only 127.*, 10.*, 172.16-31.* and 192.168.* are relayed";
    return false;
  }
  return true;
}

std::string text_of(const sockaddr_in& a) {
  char buf[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf);
  return std::string(buf) + ":" + std::to_string(ntohs(a.sin_port));
}

bool same(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

int udp_socket() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

struct Settings {
  sockaddr_in listen{}, to{};
  int delay_ms = 0, jitter_ms = 0;
  double loss = 0, seconds = 60;
  uint64_t seed = 1;
};

struct Datagram {
  int64_t due_us;
  uint64_t order;  ///< arrival order: keeps equal due times in order
  int64_t received_us;
  size_t client;
  bool up;  ///< client -> far end
  std::vector<uint8_t> bytes;
  bool operator>(const Datagram& o) const { return due_us != o.due_us ? due_us > o.due_us : order > o.order; }
};

struct Direction {
  uint64_t forwarded = 0, dropped = 0;
  int64_t added_us = 0;
  double mean_ms() const { return forwarded ? static_cast<double>(added_us) / 1000.0 / forwarded : 0.0; }
};

class Relay {
 public:
  explicit Relay(const Settings& s) : s_(s), random_(s.seed) {}
  ~Relay() {
    if (listen_fd_ >= 0) close(listen_fd_);
    for (auto& c : clients_) close(c.fd);
  }

  bool open(std::string& error) {
    listen_fd_ = udp_socket();
    if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<const sockaddr*>(&s_.listen), sizeof s_.listen) != 0) {
      error = "net_relay: cannot listen on " + text_of(s_.listen) + ": " + std::strerror(errno);
      return false;
    }
    socklen_t len = sizeof s_.listen;
    getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&s_.listen), &len);
    return true;
  }

  void run() {
    std::printf("net_relay: relaying %s -> %s: delay %d ± %d ms each way, loss %.2f %%, seed %llu, for %g s\n",
                text_of(s_.listen).c_str(), text_of(s_.to).c_str(), s_.delay_ms, s_.jitter_ms, s_.loss * 100.0,
                static_cast<unsigned long long>(s_.seed), s_.seconds);
    std::fflush(stdout);
    const int64_t end = now_us() + static_cast<int64_t>(s_.seconds * 1e6);
    std::vector<pollfd> fds;
    while (!g_stop) {
      const int64_t now = now_us();
      if (now >= end) break;
      int64_t wait = end - now;
      if (!queue_.empty()) wait = std::min(wait, std::max<int64_t>(queue_.top().due_us - now, 0));
      fds.assign(1, pollfd{listen_fd_, POLLIN, 0});
      for (auto& c : clients_) fds.push_back(pollfd{c.fd, POLLIN, 0});
      // Rounded up: waking early would only loop; waking late adds less than a millisecond.
      if (::poll(fds.data(), fds.size(), static_cast<int>((wait + 999) / 1000)) < 0 && errno != EINTR) break;
      if (fds[0].revents & POLLIN) read_clients();
      for (size_t i = 1; i < fds.size(); ++i)
        if (fds[i].revents & POLLIN) read_far_end(i - 1);
      deliver(now_us());
    }
    const Direction& u = dir_[0];
    const Direction& d = dir_[1];
    std::printf(
        "net_relay: forwarded %llu (up %llu, down %llu), dropped %llu (up %llu, down %llu), mean added delay up %.1f "
        "ms, down %.1f ms, %zu clients, %zu still queued\n",
        static_cast<unsigned long long>(u.forwarded + d.forwarded), static_cast<unsigned long long>(u.forwarded),
        static_cast<unsigned long long>(d.forwarded), static_cast<unsigned long long>(u.dropped + d.dropped),
        static_cast<unsigned long long>(u.dropped), static_cast<unsigned long long>(d.dropped), u.mean_ms(),
        d.mean_ms(), clients_.size(), queue_.size());
    std::fflush(stdout);
  }

 private:
  struct Client {
    sockaddr_in addr;
    int fd;  ///< connected to the far end
  };

  void read_clients() {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n;
    while ((n = recvfrom(listen_fd_, buffer_.data(), buffer_.size(), 0, reinterpret_cast<sockaddr*>(&from), &len)) >=
           0) {
      const size_t client = client_for(from);
      if (client < clients_.size()) take(client, true, static_cast<size_t>(n));
      len = sizeof from;
    }
  }

  void read_far_end(size_t client) {
    ssize_t n;
    while ((n = recv(clients_[client].fd, buffer_.data(), buffer_.size(), 0)) >= 0)
      take(client, false, static_cast<size_t>(n));
  }

  /// The client's index, adding it on its first datagram; clients_.size() when there is no room.
  size_t client_for(const sockaddr_in& from) {
    for (size_t i = 0; i < clients_.size(); ++i)
      if (same(clients_[i].addr, from)) return i;
    if (clients_.size() >= kMaxClients) {
      if (!warned_full_) std::fprintf(stderr, "net_relay: more than %zu clients; ignoring the rest\n", kMaxClients);
      warned_full_ = true;
      return clients_.size();
    }
    const int fd = udp_socket();
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&s_.to), sizeof s_.to) != 0) {
      std::fprintf(stderr, "net_relay: cannot open a socket to %s for %s: %s\n", text_of(s_.to).c_str(),
                   text_of(from).c_str(), std::strerror(errno));
      if (fd >= 0) close(fd);
      return clients_.size();
    }
    clients_.push_back(Client{from, fd});
    return clients_.size() - 1;
  }

  void take(size_t client, bool up, size_t n) {
    Direction& d = dir_[up ? 0 : 1];
    if (unit_(random_) < s_.loss || queue_.size() >= kMaxQueued) {
      ++d.dropped;
      return;
    }
    const int64_t received = now_us();
    int64_t delay = int64_t{s_.delay_ms} * 1000;
    if (s_.jitter_ms > 0)
      delay += std::uniform_int_distribution<int64_t>(-int64_t{s_.jitter_ms} * 1000, int64_t{s_.jitter_ms} * 1000)(
          random_);
    queue_.push(Datagram{received + std::max<int64_t>(delay, 0), order_++, received, client, up,
                         std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(n))});
  }

  void deliver(int64_t now) {
    while (!queue_.empty() && queue_.top().due_us <= now) {
      const Datagram& g = queue_.top();
      const Client& c = clients_[g.client];
      // A refused send (nobody listening yet) is lost, as on a real network.
      if (g.up)
        send(c.fd, g.bytes.data(), g.bytes.size(), 0);
      else
        sendto(listen_fd_, g.bytes.data(), g.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&c.addr), sizeof c.addr);
      Direction& d = dir_[g.up ? 0 : 1];
      ++d.forwarded;
      d.added_us += now_us() - g.received_us;
      queue_.pop();
    }
  }

  Settings s_;
  int listen_fd_ = -1;
  std::vector<Client> clients_;
  std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> queue_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kMaxDatagram);
  std::mt19937_64 random_;
  std::uniform_real_distribution<double> unit_{0.0, 1.0};
  Direction dir_[2];
  uint64_t order_ = 0;
  bool warned_full_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"A UDP relay that adds delay, jitter and loss between local addresses."};
  std::string listen_text, to_text;
  Settings s;
  app.add_option("--listen", listen_text, "address:port the clients send to (port 0: any free port)")->required();
  app.add_option("--to", to_text, "address:port of the host the datagrams go on to")->required();
  app.add_option("--delay-ms", s.delay_ms, "added delay in each direction")->check(CLI::Range(0, 10000));
  app.add_option("--jitter-ms", s.jitter_ms, "the delay varies by up to this either way")->check(CLI::Range(0, 10000));
  app.add_option("--loss", s.loss, "probability that a datagram is dropped")->check(CLI::Range(0.0, 1.0));
  app.add_option("--seed", s.seed, "seed of the random numbers (delays and drops)");
  app.add_option("--seconds", s.seconds, "stop after this long")->check(CLI::Range(0.001, 86400.0));
  CLI11_PARSE(app, argc, argv);

  std::string error;
  if (!parse_endpoint("--listen", listen_text, true, s.listen, error) ||
      !parse_endpoint("--to", to_text, false, s.to, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  struct sigaction sa{};
  sa.sa_handler = on_signal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  Relay relay(s);
  if (!relay.open(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  relay.run();
  return 0;
}
