// engine::net::Link on ENet. Channel 0 carries the reliable messages, channel 1
// the unreliable ones (sequenced: a late message is dropped, never delivered
// after a newer one).
#include "engine/net/net_link.h"

#include <enet/enet.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "engine/core/log.h"

namespace engine::net {
namespace {

constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kUnreliableChannel = 1;
constexpr size_t kChannels = 2;
// Once connected, a peer that stops answering is given up after 5 … 10 s: long enough
// for a bad patch of network, short enough that a race is not held up for long.
constexpr uint32_t kTimeoutLimit = 32;
constexpr uint32_t kTimeoutMinimumMs = 5000;
constexpr uint32_t kTimeoutMaximumMs = 10000;

/// ENet's global set-up, shared by every link alive.
class EnetLibrary {
 public:
  static bool acquire() {
    std::lock_guard lock(mutex());
    if (users() == 0 && enet_initialize() != 0) return false;
    ++users();
    return true;
  }
  static void release() {
    std::lock_guard lock(mutex());
    if (users() > 0 && --users() == 0) enet_deinitialize();
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static int& users() {
    static int n = 0;
    return n;
  }
};

/// Resolves `name` (dotted first, so a plain address never waits for a name server).
bool resolve(const std::string& name, uint16_t port, ENetAddress& out) {
  out.port = port;
  if (name.empty()) {
    out.host = ENET_HOST_ANY;
    return true;
  }
  return enet_address_set_host_ip(&out, name.c_str()) == 0 || enet_address_set_host(&out, name.c_str()) == 0;
}

std::string reason_from_errno(int saved) {
  return saved != 0 ? std::string(": ") + std::strerror(saved) : std::string();
}

using Clock = std::chrono::steady_clock;

class EnetLink final : public Link {
 public:
  explicit EnetLink(ENetHost* host) : host_(host) {}
  ~EnetLink() override {
    for (auto& [id, p] : peers_)
      if (p.peer) enet_peer_disconnect_now(p.peer, 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
    EnetLibrary::release();
  }

  /// A client's only peer, the host, is number 1 from the start (it connects later).
  void add_connecting_peer(ENetPeer* peer, int timeout_ms) {
    const uint32_t id = next_id_++;
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    peers_[id] = Entry{peer, false, Clock::now() + std::chrono::milliseconds(timeout_ms)};
  }

  uint16_t port() const override {
    ENetAddress a{};
    if (enet_socket_get_address(host_->socket, &a) != 0) return 0;
    return a.port;
  }

  bool poll(LinkEvent& out, int timeout_ms) override {
    expire_connects();
    if (take_pending(out)) return true;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      ENetEvent ev{};
      const int r = enet_host_service(host_, &ev, static_cast<uint32_t>(std::clamp<int64_t>(
                                                     left, 0, std::max<int64_t>(ms_to_next_deadline(), 0))));
      if (r < 0) {
        // Usually passing (a signal in the wait); said once so that a poll every frame cannot flood the log.
        if (!warned_service_) log::warning("online: the network link could not wait for messages; trying on");
        warned_service_ = true;
        return false;
      }
      if (r > 0 && map_event(ev, out)) return true;
      expire_connects();
      if (take_pending(out)) return true;
      if (r == 0 && Clock::now() >= until) return false;
    }
  }

  bool send(uint32_t peer, std::span<const uint8_t> data, Delivery how) override {
    if (data.size() > kMaxMessageBytes) return false;
    const auto it = peers_.find(peer);
    if (it == peers_.end() || !it->second.connected) return false;
    const bool reliable = how == Delivery::Reliable;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    if (enet_peer_send(it->second.peer, reliable ? kReliableChannel : kUnreliableChannel, packet) != 0) {
      enet_packet_destroy(packet);  // not queued: still ours
      return false;
    }
    return true;
  }

  void flush() override { enet_host_flush(host_); }

  void disconnect(uint32_t peer) override {
    const auto it = peers_.find(peer);
    if (it == peers_.end() || it->second.closing) return;
    Entry& e = it->second;
    e.closing = true;
    if (e.connected) {
      e.connected = false;
      enet_peer_disconnect(e.peer, 0);  // Disconnected arrives once the peer acknowledges (or times out)
    } else {
      // Still connecting: ENet drops such a peer at once and says nothing, so the event is ours to give.
      enet_peer_disconnect(e.peer, 0);
      forget(it, true);
    }
  }

  void disconnect_all() override {
    std::vector<uint32_t> ids;
    for (auto& [id, e] : peers_) ids.push_back(id);
    for (uint32_t id : ids) disconnect(id);
  }

  std::vector<uint32_t> peers() const override {
    std::vector<uint32_t> out;
    for (auto& [id, e] : peers_)
      if (e.connected) out.push_back(id);
    return out;
  }

  LinkStats stats(uint32_t peer) const override {
    const auto it = peers_.find(peer);
    if (it == peers_.end() || !it->second.peer) return {};
    const ENetPeer* p = it->second.peer;
    return LinkStats{static_cast<int>(p->roundTripTime), static_cast<int>(p->roundTripTimeVariance), p->packetsSent,
                     p->packetsLost};
  }

 private:
  struct Entry {
    ENetPeer* peer = nullptr;
    bool connected = false;
    Clock::time_point connect_deadline{};  ///< a client's connect gives up here
    bool closing = false;
  };
  using Iter = std::map<uint32_t, Entry>::iterator;

  static uint32_t id_of(const ENetPeer* peer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(peer->data));
  }

  bool map_event(ENetEvent& ev, LinkEvent& out) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        uint32_t id = id_of(ev.peer);
        if (id == 0) {  // a new client of this host
          id = next_id_++;
          ev.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
          peers_[id] = Entry{ev.peer, false, {}, false};
        }
        const auto it = peers_.find(id);
        if (it == peers_.end()) return false;
        it->second.connected = true;
        it->second.connect_deadline = {};
        enet_peer_timeout(ev.peer, kTimeoutLimit, kTimeoutMinimumMs, kTimeoutMaximumMs);
        // ENet's throttle drops unreliable messages at the sender when the round trip grows, guessing
        // at congestion. The race's traffic is a few hundred bytes a frame, so such drops would only
        // lose inputs; with no deceleration the throttle stays fully open.
        enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
        out = LinkEvent{LinkEvent::Kind::Connected, id, {}};
        return true;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const auto it = peers_.find(id_of(ev.peer));
        if (it == peers_.end()) return false;  // one we already reported
        it->second.peer = nullptr;             // ENet has reset it
        peers_.erase(it);
        out = LinkEvent{LinkEvent::Kind::Disconnected, id_of(ev.peer), {}};
        ev.peer->data = nullptr;
        return true;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const uint32_t id = id_of(ev.peer);
        const auto it = peers_.find(id);
        const bool keep = it != peers_.end() && it->second.connected && ev.packet->dataLength <= kMaxMessageBytes;
        if (keep) {
          out = LinkEvent{LinkEvent::Kind::Received, id, {}};
          out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
        }
        enet_packet_destroy(ev.packet);
        return keep;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
    return false;
  }

  /// Reports and forgets a client's connect that outlived its time-out: ENet's own
  /// give-up only comes at its next resend, which may be well after it.
  void expire_connects() {
    const Clock::time_point now = Clock::now();
    for (auto it = peers_.begin(); it != peers_.end();) {
      const Entry& e = it->second;
      if (!e.connected && !e.closing && e.connect_deadline != Clock::time_point{} && now >= e.connect_deadline) {
        enet_peer_reset(e.peer);
        it = forget(it, true);
      } else {
        ++it;
      }
    }
  }

  int64_t ms_to_next_deadline() const {
    int64_t best = INT32_MAX;
    const Clock::time_point now = Clock::now();
    for (auto& [id, e] : peers_)
      if (!e.connected && !e.closing && e.connect_deadline != Clock::time_point{})
        best = std::min<int64_t>(
            best, std::chrono::duration_cast<std::chrono::milliseconds>(e.connect_deadline - now).count() + 1);
    return best;
  }

  Iter forget(Iter it, bool report) {
    const uint32_t id = it->first;
    if (it->second.peer) it->second.peer->data = nullptr;
    if (report) pending_.push_back(LinkEvent{LinkEvent::Kind::Disconnected, id, {}});
    return peers_.erase(it);
  }

  bool take_pending(LinkEvent& out) {
    if (pending_.empty()) return false;
    out = std::move(pending_.front());
    pending_.pop_front();
    return true;
  }

  ENetHost* host_;
  std::map<uint32_t, Entry> peers_;
  std::deque<LinkEvent> pending_;
  uint32_t next_id_ = 1;
  bool warned_service_ = false;
};

ENetHost* create_host(const ENetAddress* address, size_t peers) {
  ENetHost* h = enet_host_create(address, peers, kChannels, 0, 0);
  // Nothing the game sends is bigger; a larger packet from the network is refused by ENet itself.
  // A peer may also hold back no more than 1 MiB of unfinished messages (ENet allows 32 MiB).
  if (h) {
    h->maximumPacketSize = Link::kMaxMessageBytes;
    h->maximumWaitingData = size_t{1} << 20;
  }
  return h;
}

}  // namespace

std::unique_ptr<Link> Link::host(const std::string& bind_address, uint16_t port, int max_peers, std::string& error) {
  const std::string where = (bind_address.empty() ? std::string("every address") : bind_address) + " port " +
                            std::to_string(port);
  if (max_peers < 1 || max_peers > 4095) {
    error = "online: cannot host on " + where + ": room for " + std::to_string(max_peers) + " peers (1 … 4095)";
    return nullptr;
  }
  ENetAddress address{};
  if (!resolve(bind_address, port, address)) {
    error = "online: cannot host on " + where + ": '" + bind_address + "' is not an address of this machine";
    return nullptr;
  }
  if (!EnetLibrary::acquire()) {
    error = "online: cannot host on " + where + ": the network library did not start";
    return nullptr;
  }
  errno = 0;
  ENetHost* h = create_host(&address, static_cast<size_t>(max_peers));
  if (!h) {
    const int saved = errno;
    EnetLibrary::release();
    error = "online: cannot host on " + where + " (is another game using it?)" + reason_from_errno(saved);
    return nullptr;
  }
  return std::make_unique<EnetLink>(h);
}

std::unique_ptr<Link> Link::connect(const std::string& address, uint16_t port, int timeout_ms, std::string& error) {
  const std::string where = address + ":" + std::to_string(port);
  if (address.empty() || port == 0) {
    error = "online: cannot connect to '" + where + "': an address and a port 1 … 65535 are needed";
    return nullptr;
  }
  if (!EnetLibrary::acquire()) {
    error = "online: cannot connect to " + where + ": the network library did not start";
    return nullptr;
  }
  ENetAddress to{};
  if (!resolve(address, port, to)) {
    EnetLibrary::release();
    error = "online: cannot connect to " + where + ": no such host";
    return nullptr;
  }
  ENetHost* h = create_host(nullptr, 1);
  if (!h) {
    EnetLibrary::release();
    error = "online: cannot connect to " + where + ": no network socket" + reason_from_errno(errno);
    return nullptr;
  }
  auto link = std::make_unique<EnetLink>(h);
  ENetPeer* peer = enet_host_connect(h, &to, kChannels, 0);
  if (!peer) {
    error = "online: cannot connect to " + where + ": the network library refused";
    return nullptr;
  }
  const uint32_t t = static_cast<uint32_t>(std::max(timeout_ms, 1));
  enet_peer_timeout(peer, kTimeoutLimit, t, t);
  link->add_connecting_peer(peer, static_cast<int>(t));
  link->flush();  // the request leaves now, and the socket gets its port for port()
  return link;
}

}  // namespace engine::net
