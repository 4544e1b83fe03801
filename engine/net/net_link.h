#pragma once
// A message link over UDP for the online races: one machine hosts on a port,
// the others connect to it by address. Messages are whole byte strings, sent
// either reliably and in order, or unreliably (late ones are dropped rather
// than delivered out of order). ENet does the work underneath; none of its
// types leaves engine/net.
//
// Peers are numbered from 1 in the order they connect; a client's only peer,
// the host, is 1. Numbers are not reused while the link lives.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::net {

enum class Delivery { Reliable, Unreliable };

struct LinkEvent {
  enum class Kind { Connected, Disconnected, Received };
  Kind kind = Kind::Received;
  uint32_t peer = 0;
  std::vector<uint8_t> data;  ///< the message (Received only)
};

struct LinkStats {
  int round_trip_ms = 0;           ///< smoothed round trip to the peer
  int round_trip_variance_ms = 0;  ///< its jitter
  uint32_t packets_sent = 0;
  uint32_t packets_lost = 0;
};

class Link {
 public:
  virtual ~Link() = default;

  /// Hosts on `port` (0: any free port, read it back with port()) at `bind_address` ("" for every
  /// address, "127.0.0.1" for this machine only) for up to `max_peers` peers. nullptr with
  /// `error` set (one line naming the address and port) when that is not possible.
  static std::unique_ptr<Link> host(const std::string& bind_address, uint16_t port, int max_peers, std::string& error);
  /// Starts connecting to `address` (a name or a dotted address) on `port`. Connected arrives from
  /// poll() once the host answers, Disconnected when it does not within `timeout_ms`.
  static std::unique_ptr<Link> connect(const std::string& address, uint16_t port, int timeout_ms, std::string& error);

  /// The port this link listens on (the host's) or talks from (a client's).
  virtual uint16_t port() const = 0;
  /// Sends what is queued and takes the next event, waiting at most `timeout_ms` (0: no wait).
  /// False when there is none.
  virtual bool poll(LinkEvent& out, int timeout_ms) = 0;
  /// Queues one message for a connected peer; false for an unknown peer or a message over
  /// kMaxMessageBytes.
  virtual bool send(uint32_t peer, std::span<const uint8_t> data, Delivery how) = 0;
  /// Sends what is queued now.
  virtual void flush() = 0;
  /// Closes politely; the peer's Disconnected follows from poll().
  virtual void disconnect(uint32_t peer) = 0;
  virtual void disconnect_all() = 0;
  /// The peers connected now.
  virtual std::vector<uint32_t> peers() const = 0;
  /// Zeros for an unknown peer.
  virtual LinkStats stats(uint32_t peer) const = 0;

  static constexpr size_t kMaxMessageBytes = 4096;
};

}  // namespace engine::net
