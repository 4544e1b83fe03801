// Fuzzes what the network hands an online session: every chunk of the input is decoded as a
// message (with several car limits; a decoded message must encode back to the same bytes),
// then the same chunks drive a host's session as if from peers 1 … 5 (connecting, leaving,
// sending) between host actions (ready, start, loaded, local inputs, hashes, pumps), and a
// client's session as if from its host. No socket: a link that keeps nothing stands in.
// A crash, a hang or memory that grows without bound is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/net/net_link.h"
#include "game/online/online_messages.h"
#include "game/online/session_client.h"
#include "game/online/session_host.h"

namespace {

/// Takes what is sent and drops it; every peer the session was told about is connected.
class NullLink final : public engine::net::Link {
 public:
  uint16_t port() const override { return 27960; }
  bool poll(engine::net::LinkEvent&, int) override { return false; }
  bool send(uint32_t, std::span<const uint8_t> data, engine::net::Delivery) override {
    return data.size() <= kMaxMessageBytes;
  }
  void flush() override {}
  void disconnect(uint32_t) override {}
  void disconnect_all() override {}
  std::vector<uint32_t> peers() const override { return {1, 2, 3, 4, 5}; }
  engine::net::LinkStats stats(uint32_t) const override { return {}; }
};

online::SessionOptions options() {
  online::SessionOptions o;
  o.name = "Host";
  o.game_version = "0.1";
  o.content_hash = 0;
  return o;
}

void check_decoder(const std::vector<uint8_t>& bytes) {
  for (int limit : {1, 8, online::kDefaultCarLimit, 1000}) {
    const online::Decoded d = online::decode(bytes, limit);
    if (d.message && online::encode(*d.message) != bytes) __builtin_trap();
    if (!d.message && d.error.empty()) __builtin_trap();
  }
}

}  // namespace

/// The input is a list of steps, each an operation byte and its arguments: for a message, a
/// length byte and that many bytes (so seeds are plain messages behind two bytes).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  online::HostSession host(std::make_unique<NullLink>(), options(), 6);
  online::ClientSession client(std::make_unique<NullLink>(), "127.0.0.1", 27960, options());
  uint32_t frame = 0;
  while (at < size) {
    const uint8_t op = next();
    const uint32_t peer = 1 + op % 5;
    switch (op >> 4) {
      case 0:
        host.on_connected(peer);
        break;
      case 1:
        host.on_disconnected(peer);
        break;
      case 2:
        host.set_ready(next() & 1);
        if (host.can_start()) host.start_race();
        break;
      case 3:
        host.mark_loaded();
        host.pump();
        break;
      case 4:
        host.submit_local(frame++, next());
        break;
      case 5: {
        const uint32_t f = frame + next() - 128;
        uint64_t hash = 0;
        for (int k = 0; k < 8; ++k) hash = hash << 8 | next();
        host.report_hash(f, hash);
        break;
      }
      case 6:
        client.mark_loaded();
        client.submit_local(frame, next());
        client.report_hash(frame, 1);
        client.pump();
        break;
      default: {
        const size_t n = std::min<size_t>(next(), size - at);
        const std::vector<uint8_t> bytes(data + at, data + at + n);
        at += n;
        check_decoder(bytes);
        host.on_message(peer, bytes);
        client.on_message(bytes);
        break;
      }
    }
  }
  host.pump();
  client.pump();
  return 0;
}
