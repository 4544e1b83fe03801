// A host and two clients in one process on the loopback address.
#include "engine/net/net_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using engine::net::Delivery;
using engine::net::Link;
using engine::net::LinkEvent;
using Kind = LinkEvent::Kind;

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

/// A numbered message whose every byte can be checked: index (4 bytes), then a pattern of `size` bytes.
std::vector<uint8_t> numbered(uint32_t index, size_t size) {
  std::vector<uint8_t> out(4 + size);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(index >> (8 * i));
  for (size_t i = 0; i < size; ++i) out[4 + i] = static_cast<uint8_t>(index * 31 + i * 7);
  return out;
}
/// The index of a well-formed numbered message, -1 for a corrupted one.
int64_t index_of(const std::vector<uint8_t>& m) {
  if (m.size() < 4) return -1;
  uint32_t index = 0;
  for (int i = 0; i < 4; ++i) index |= uint32_t{m[i]} << (8 * i);
  return m == numbered(index, m.size() - 4) ? int64_t{index} : -1;
}

struct Endpoint {
  std::unique_ptr<Link> link;
  std::vector<LinkEvent> events;
};

class NetLink : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    host_.link = Link::host("127.0.0.1", 0, 4, error);
    ASSERT_TRUE(host_.link) << error;
    ASSERT_NE(host_.link->port(), 0);
  }

  /// Polls every endpoint until `done` holds; false when it does not within a few seconds
  /// (a generous bound so a loaded machine does not fail the test).
  bool pump_until(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      for (Endpoint* e : endpoints())
        for (LinkEvent ev; e->link && e->link->poll(ev, 1);) e->events.push_back(std::move(ev));
    }
    return true;
  }

  static size_t count(const Endpoint& e, Kind kind) {
    size_t n = 0;
    for (auto& ev : e.events) n += ev.kind == kind;
    return n;
  }
  static std::vector<std::vector<uint8_t>> received(const Endpoint& e, uint32_t peer) {
    std::vector<std::vector<uint8_t>> out;
    for (auto& ev : e.events)
      if (ev.kind == Kind::Received && ev.peer == peer) out.push_back(ev.data);
    return out;
  }

  /// Connects a new client and waits until both ends have seen it.
  void connect_client(Endpoint& client) {
    std::string error;
    client.link = Link::connect("127.0.0.1", host_.link->port(), 2000, error);
    ASSERT_TRUE(client.link) << error;
    const size_t before = count(host_, Kind::Connected);
    ASSERT_TRUE(pump_until([&] { return count(client, Kind::Connected) == 1 && count(host_, Kind::Connected) > before; }));
  }

  std::vector<Endpoint*> endpoints() { return {&host_, &a_, &b_}; }

  Endpoint host_, a_, b_;
};

TEST_F(NetLink, PeersAreNumberedInConnectOrderAndReliableMessagesKeepTheirOrderBothWays) {
  connect_client(a_);
  connect_client(b_);
  EXPECT_EQ(host_.events[0].peer, 1u);
  EXPECT_EQ(host_.events[1].peer, 2u);
  EXPECT_EQ(a_.events[0].peer, 1u);  // a client's host is its peer 1
  EXPECT_EQ(b_.events[0].peer, 1u);
  EXPECT_EQ(host_.link->peers(), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(a_.link->peers(), (std::vector<uint32_t>{1}));

  // Sizes from empty to the limit, so some messages go in one datagram and some in fragments.
  constexpr uint32_t kCount = 60;
  auto size_of = [](uint32_t i) { return (i * 997) % (Link::kMaxMessageBytes - 3); };
  for (uint32_t i = 0; i < kCount; ++i) {
    ASSERT_TRUE(a_.link->send(1, numbered(i, size_of(i)), Delivery::Reliable));
    ASSERT_TRUE(host_.link->send(2, numbered(1000 + i, size_of(i)), Delivery::Reliable));
  }
  ASSERT_TRUE(host_.link->send(1, bytes("to a"), Delivery::Reliable));
  ASSERT_TRUE(pump_until([&] {
    return received(host_, 1).size() == kCount && received(b_, 1).size() == kCount && received(a_, 1).size() == 1;
  }));
  const auto from_a = received(host_, 1);
  const auto to_b = received(b_, 1);
  for (uint32_t i = 0; i < kCount; ++i) {
    EXPECT_EQ(index_of(from_a[i]), i);
    EXPECT_EQ(index_of(to_b[i]), 1000 + i);
  }
  EXPECT_TRUE(received(host_, 2).empty());
  EXPECT_EQ(received(a_, 1)[0], bytes("to a"));  // a gets only what was sent to it

  const auto s = host_.link->stats(1);
  EXPECT_GT(s.packets_sent, 0u);
  EXPECT_GE(s.round_trip_ms, 0);
  const auto none = host_.link->stats(99);
  EXPECT_EQ(none.packets_sent, 0u);
  EXPECT_EQ(none.round_trip_ms, 0);
}

TEST_F(NetLink, UnreliableMessagesArriveWholeAndNeverOutOfOrder) {
  connect_client(a_);
  constexpr uint32_t kCount = 300;
  for (uint32_t i = 0; i < kCount; ++i) {
    ASSERT_TRUE(a_.link->send(1, numbered(i, 40 + i % 200), Delivery::Unreliable));
    if (i % 20 == 0) a_.link->flush();
  }
  ASSERT_TRUE(a_.link->send(1, bytes("end"), Delivery::Reliable));
  ASSERT_TRUE(pump_until([&] {
    auto r = received(host_, 1);
    return !r.empty() && r.back() == bytes("end");
  }));
  auto r = received(host_, 1);
  r.pop_back();
  EXPECT_FALSE(r.empty());  // on the loopback address nearly all arrive; none is a pass only elsewhere
  int64_t last = -1;
  for (auto& m : r) {
    const int64_t index = index_of(m);
    ASSERT_GE(index, 0) << "a corrupted message";
    EXPECT_GT(index, last) << "out of order or twice";
    last = index;
  }
}

TEST_F(NetLink, RefusesMessagesOverTheLimitAndUnknownPeers) {
  connect_client(a_);
  const std::vector<uint8_t> at_limit(Link::kMaxMessageBytes, 7);
  const std::vector<uint8_t> over(Link::kMaxMessageBytes + 1, 7);
  EXPECT_FALSE(a_.link->send(1, over, Delivery::Reliable));
  EXPECT_FALSE(a_.link->send(1, over, Delivery::Unreliable));
  EXPECT_FALSE(host_.link->send(2, bytes("x"), Delivery::Reliable));  // nobody there
  EXPECT_FALSE(host_.link->send(0, bytes("x"), Delivery::Reliable));
  EXPECT_TRUE(a_.link->send(1, at_limit, Delivery::Reliable));
  ASSERT_TRUE(pump_until([&] { return received(host_, 1).size() == 1; }));
  EXPECT_EQ(received(host_, 1)[0], at_limit);
}

TEST_F(NetLink, BothSidesSeeAPoliteDisconnectAndAClosedLink) {
  connect_client(a_);
  connect_client(b_);
  a_.link->disconnect(1);
  EXPECT_TRUE(a_.link->peers().empty());
  EXPECT_FALSE(a_.link->send(1, bytes("late"), Delivery::Reliable));
  ASSERT_TRUE(pump_until([&] { return count(host_, Kind::Disconnected) == 1 && count(a_, Kind::Disconnected) == 1; }));
  EXPECT_EQ(host_.events.back().peer, 1u);
  EXPECT_EQ(a_.events.back().peer, 1u);
  EXPECT_EQ(host_.link->peers(), (std::vector<uint32_t>{2}));

  // A link that goes away says goodbye on its way out.
  b_.link.reset();
  ASSERT_TRUE(pump_until([&] { return count(host_, Kind::Disconnected) == 2; }));
  EXPECT_EQ(host_.events.back().peer, 2u);
  EXPECT_TRUE(host_.link->peers().empty());

  // Numbers are not reused: the next client is 3.
  Endpoint c;
  std::string error;
  c.link = Link::connect("127.0.0.1", host_.link->port(), 2000, error);
  ASSERT_TRUE(c.link) << error;
  ASSERT_TRUE(pump_until([&] {
    for (LinkEvent ev; c.link->poll(ev, 0);) c.events.push_back(ev);
    return count(host_, Kind::Connected) == 3 && count(c, Kind::Connected) == 1;
  }));
  EXPECT_EQ(host_.events.back().peer, 3u);
}

TEST_F(NetLink, ConnectingToAClosedPortEndsDisconnected) {
  const uint16_t port = host_.link->port();
  host_.link.reset();  // nobody answers there now
  std::string error;
  a_.link = Link::connect("127.0.0.1", port, 200, error);
  ASSERT_TRUE(a_.link) << error;
  ASSERT_TRUE(pump_until([&] { return !a_.events.empty(); }));
  EXPECT_EQ(a_.events[0].kind, Kind::Disconnected);
  EXPECT_EQ(a_.events[0].peer, 1u);
  EXPECT_TRUE(a_.link->peers().empty());
  LinkEvent ev;
  EXPECT_FALSE(a_.link->poll(ev, 20));  // and only once
}

TEST_F(NetLink, GivingUpAConnectStillEndsDisconnected) {
  const uint16_t port = host_.link->port();
  host_.link.reset();
  std::string error;
  a_.link = Link::connect("127.0.0.1", port, 5000, error);
  ASSERT_TRUE(a_.link) << error;
  a_.link->disconnect_all();
  ASSERT_TRUE(pump_until([&] { return !a_.events.empty(); }));
  EXPECT_EQ(a_.events[0].kind, Kind::Disconnected);
}

TEST_F(NetLink, AHostOnATakenPortIsRefusedNamingThePort) {
  const uint16_t port = host_.link->port();
  std::string error;
  EXPECT_EQ(Link::host("127.0.0.1", port, 4, error), nullptr);
  EXPECT_NE(error.find("127.0.0.1 port " + std::to_string(port)), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  error.clear();
  EXPECT_EQ(Link::host("127.0.0.1", 0, 0, error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
