// Online sessions over the real network link on this machine: a host and its
// clients in one process, pumped by hand. The handshake and its refusals, the
// lobby everyone sees, the race start, the frames relayed to everyone alike, a
// player who leaves, a race out of step, and a hostile peer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/net/net_link.h"
#include "game/online/online_messages.h"
#include "game/online/online_session.h"
#include "game/online/session_host.h"

namespace {

using namespace online;
using Phase = Session::Phase;

// Everyone gets the same version and content hash, so the host accepts them by default; a refusal
// test changes just the field it is about.
SessionOptions options(const std::string& name, int car = 0) {
  SessionOptions o;
  o.name = name;
  o.car = car;
  o.game_version = "0.1";
  o.content_hash = 0xc0ffee;
  return o;
}

/// One machine of a race, running frames the way the race driver does: the local input for a
/// frame is handed over once, then the frame runs when its inputs are known.
struct Machine {
  std::unique_ptr<Session> session;
  std::function<uint8_t(uint32_t)> input;  // frames run once it is set
  // The frame to run next. It always equals frames.size() while the test leaves that list alone,
  // so an entry's index is its frame number.
  uint32_t next = 0;
  // True once the input for `next` has been handed over, so waiting for that frame does not sample
  // it a second time.
  bool submitted = false;
  // False stops the frames only; the session is still pumped, unlike with `pumped`.
  bool running = true;
  bool pumped = true;  // false: this machine hangs (its link stays open, nothing is sent)
  std::vector<FrameInputs> frames;

  void step() {
    // Until a test sets the input function the machine stays at frame 0, even when the race has
    // started.
    if (!running || !input || !session->started()) return;
    // At most four frames a call: a machine that fell behind can catch up, but control returns to
    // the pump loop so the others get their turn.
    for (int k = 0; k < 4; ++k) {
      if (!submitted) {
        // The input goes out before the frame is asked for. The frame needs every player's input,
        // so a machine that waited for it first would leave all of them waiting for each other.
        session->submit_local(next, input(next));
        submitted = true;
      }
      if (!session->frame_ready(next)) return;
      frames.push_back(session->frame_inputs(next));
      ++next;
      submitted = false;
    }
  }
};

class OnlineSession : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Port 0 lets the system pick a free one, so tests do not collide over a fixed number; the
    // clients need the port read back below.
    host_.session = Session::host(0, options("Host"), error);
    ASSERT_TRUE(host_.session) << error;
    port_ = host_.session->port();
    ASSERT_NE(port_, 0);
  }

  // The cast is unchecked. It holds because host_.session comes from Session::host in SetUp, and
  // it gives access to the calls only a host has.
  HostSession& host() { return static_cast<HostSession&>(*host_.session); }

  // Returns before the handshake is done, so the caller has to pump until the phase or the player
  // count shows the outcome. The reference stays valid when more clients join: the vector holds
  // pointers, and growing it does not move the machines.
  Machine& join(SessionOptions o) {
    std::string error;
    clients_.push_back(std::make_unique<Machine>());
    clients_.back()->session = Session::join("127.0.0.1", port_, std::move(o), error);
    // EXPECT because gtest's ASSERT macros return without a value and cannot be used in a function
    // that returns a reference.
    EXPECT_TRUE(clients_.back()->session) << error;
    return *clients_.back();
  }

  /// Pumps every machine (and runs their frames) until `done`; false when it never came.
  bool pump_until(const std::function<bool()>& done) {
    // With a sleep of 1 ms each round, this gives up after 20 seconds at the earliest.
    for (int i = 0; i < 20000; ++i) {
      for (Machine* m : machines()) {
        if (!m->pumped) continue;
        m->session->pump();
        m->step();
      }
      // Checked after a round of pumping, so even a condition that already holds costs one round.
      // Some tests also poll a raw link in here, which makes them rely on this call coming every
      // round.
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  /// Pumps every machine `rounds` times: enough for anything sent to arrive on this machine.
  void pump_for(int rounds) {
    // For checking that something does not happen: there is no condition to wait for, so a fixed
    // number of rounds passes instead.
    for (int i = 0; i < rounds; ++i) {
      for (Machine* m : machines()) {
        if (!m->pumped) continue;
        m->session->pump();
        m->step();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::vector<Machine*> machines() {
    // The host comes first, so in each round it is pumped before the clients.
    std::vector<Machine*> all = {&host_};
    // A client whose join failed has no session, and pumping it would dereference null.
    for (auto& c : clients_)
      if (c->session) all.push_back(c.get());
    return all;
  }

  /// Host and two clients in the lobby, everyone ready.
  void lobby_of_three() {
    join(options("Ana", 1));
    join(options("Bo", 2));
    // Readiness is set once all three are in. The clients' answers travel over the link as well,
    // so can_start needs a wait of its own.
    ASSERT_TRUE(pump_until([&] { return host().players_present() == 3; }));
    for (Machine* m : machines()) m->session->set_ready(true);
    ASSERT_TRUE(pump_until([&] { return host().can_start(); }));
  }

  /// lobby_of_three, then the race started and loaded on every machine.
  void race_of_three() {
    lobby_of_three();
    ASSERT_TRUE(host().start_race());
    // start_race reaches the clients by message. Each machine has to be in Loading before it
    // reports its track as loaded.
    ASSERT_TRUE(pump_until([&] {
      for (Machine* m : machines())
        if (m->session->phase() != Phase::Loading) return false;
      return true;
    }));
    for (Machine* m : machines()) m->session->mark_loaded();
    ASSERT_TRUE(pump_until([&] {
      for (Machine* m : machines())
        if (!m->session->started()) return false;
      return true;
    }));
  }

  // Clients are numbered in join order from 0 and the host holds slot 0, so the tests expect
  // client k in slot k + 1. at() throws for a client that never joined.
  Machine& client(size_t k) { return *clients_.at(k); }

  // Declared before clients_, so the clients are destroyed first and the host last.
  Machine host_;
  std::vector<std::unique_ptr<Machine>> clients_;
  uint16_t port_ = 0;
};

TEST_F(OnlineSession, ClientsJoinAndEveryoneSeesTheHostsLobby) {
  Machine& ana = join(options("Ana", 1));
  Machine& bo = join(options("Bo", 2));
  ASSERT_TRUE(pump_until([&] { return host().players_present() == 3; }));
  EXPECT_EQ(host().local_slot(), 0);
  EXPECT_FALSE(host().can_start());  // nobody is ready yet

  ana.session->set_car(4);
  ana.session->set_ready(true);
  host().set_track("Track_03");
  host().set_laps(5);
  // Looks at the clients' copies only. Ana's car and ready flag have to go to the host and come
  // back to both, including Bo, who hears of them only through the host's lobby.
  auto synced = [&] {
    for (Machine* m : {&ana, &bo}) {
      const LobbyView& v = m->session->lobby();
      if (!v.players[1].ready || v.players[1].car != 4 || v.track_scene != "Track_03" || v.laps != 5) return false;
    }
    return true;
  };
  ASSERT_TRUE(pump_until(synced));
  for (Machine* m : machines()) {
    const LobbyView& v = m->session->lobby();
    EXPECT_EQ(v.players[0].name, "Host");
    EXPECT_EQ(v.players[1].name, "Ana");
    EXPECT_EQ(v.players[2].name, "Bo");
    EXPECT_EQ(v.players[2].car, 2);
    EXPECT_FALSE(v.players[3].present);
  }
  EXPECT_EQ(ana.session->local_slot(), 1);
  EXPECT_EQ(bo.session->local_slot(), 2);
  EXPECT_EQ(ana.session->phase(), Phase::Lobby);

  // A client's words about the track are not the host's: nothing changes.
  ana.session->set_track("Track_09");
  // False straight away: starting is the host's decision, whatever state the lobby is in.
  EXPECT_FALSE(ana.session->start_race());
  host().set_track("../etc");  // not a track name: refused with a line, the lobby keeps its track
  EXPECT_EQ(host().lobby().track_scene, "Track_03");
}

struct Refusal {
  const char* what;
  SessionOptions options;
  // Only the beginning of the expected line; the text may go on after it.
  const char* status;
};

TEST_F(OnlineSession, AnotherVersionOrOtherContentIsRefusedWithAClearLine) {
  SessionOptions version = options("Old");
  version.game_version = "1.4.0";
  SessionOptions content = options("Modder");
  content.content_hash = 1;
  const Refusal cases[] = {
      {"version", version, "Refused: the host runs another version of the game (0.1)."},
      {"content", content, "Refused: the host's game content differs from yours"},
  };
  for (const Refusal& c : cases) {
    Machine& m = join(c.options);
    ASSERT_TRUE(pump_until([&] { return m.session->phase() == Phase::Failed; })) << c.what;
    // rfind with position 0 can match only at the start, so this is a "starts with" check.
    EXPECT_EQ(m.session->status().rfind(c.status, 0), 0u) << c.what << ": " << m.session->status();
    // The refused client is still in clients_ and still pumped, but it must not take up a place in
    // the lobby.
    EXPECT_EQ(host().players_present(), 1) << c.what;
  }
}

TEST_F(OnlineSession, AFullLobbyRefusesTheFifthPlayer) {
  for (const char* name : {"A", "B", "C"}) join(options(name));
  // Host and three clients fill the four places. Waiting for that before the next join makes sure
  // it is the late one who finds no room.
  ASSERT_TRUE(pump_until([&] { return host().players_present() == 4; }));
  Machine& late = join(options("Late"));
  ASSERT_TRUE(pump_until([&] { return late.session->phase() == Phase::Failed; }));
  EXPECT_EQ(late.session->status(), "Refused: the lobby is full.");
  EXPECT_EQ(host().players_present(), 4);
}

TEST_F(OnlineSession, AnotherProtocolIsRefused) {
  std::string error;
  // A bare link, because a Session would send its own, matching protocol number. It is not among
  // machines(), so its events are polled inside the condition below.
  auto raw = engine::net::Link::connect("127.0.0.1", port_, 5000, error);
  ASSERT_TRUE(raw) << error;
  std::string refusal;
  ASSERT_TRUE(pump_until([&] {
    engine::net::LinkEvent ev;
    while (raw->poll(ev, 0)) {
      if (ev.kind == engine::net::LinkEvent::Kind::Connected) {
        HelloMsg hello;
        // Only the protocol number is wrong. The version and the hash match the host's, so neither
        // of them can be the cause of the refusal.
        hello.protocol = kProtocolVersion + 1;
        hello.game_version = "0.1";
        hello.content_hash = 0xc0ffee;
        hello.name = "Future";
        raw->send(1, encode(hello), engine::net::Delivery::Reliable);
        raw->flush();
      }
      if (ev.kind == engine::net::LinkEvent::Kind::Received) {
        const Decoded d = decode(ev.data);
        if (d.message && std::holds_alternative<RefuseMsg>(*d.message)) refusal = std::get<RefuseMsg>(*d.message).reason;
      }
    }
    return !refusal.empty();
  }));
  EXPECT_NE(refusal.find("another version of the online protocol"), std::string::npos) << refusal;
  EXPECT_EQ(host().players_present(), 1);
}

TEST_F(OnlineSession, StartingLoadsTheSameRaceEverywhere) {
  lobby_of_three();
  ASSERT_TRUE(host().start_race());
  // The first call has already left the lobby, so a second one must not set up another race with a
  // new seed.
  EXPECT_FALSE(host().start_race());  // once
  ASSERT_TRUE(pump_until([&] {
    for (Machine* m : machines())
      if (m->session->phase() != Phase::Loading) return false;
    return true;
  }));
  const RaceSetup& h = host().setup();
  EXPECT_EQ(h.track_scene, "Track_01");
  EXPECT_EQ(h.players.size(), 3u);
  EXPECT_EQ(host().input_delay(), 2);  // this machine's round trip is far below a frame
  for (size_t k = 0; k < 2; ++k) {
    const Session& c = *client(k).session;
    EXPECT_EQ(c.setup().seed, h.seed);
    EXPECT_EQ(c.setup().laps, h.laps);
    EXPECT_EQ(c.input_delay(), host().input_delay());
    // The one field that differs between machines: the first client is slot 1, the second slot 2.
    // Everything else has to be equal, as each machine computes the race from it.
    EXPECT_EQ(c.setup().local_slot, static_cast<int>(k) + 1);
    ASSERT_EQ(c.setup().players.size(), 3u);
    for (size_t s = 0; s < 3; ++s) EXPECT_EQ(c.setup().players[s].name, h.players[s].name);
    EXPECT_FALSE(c.started());
  }
  // Frame 0 waits for every machine's track.
  host().mark_loaded();
  client(0).session->mark_loaded();
  // Two of three machines are loaded. After about 300 ms of pumping the race still must not have
  // started.
  pump_for(300);
  EXPECT_FALSE(host().started());
  client(1).session->mark_loaded();
  ASSERT_TRUE(pump_until([&] {
    for (Machine* m : machines())
      if (!m->session->started()) return false;
    return true;
  }));
}

TEST_F(OnlineSession, FramesReachEveryMachineAlikeWithEachSlotsOwnInput) {
  race_of_three();
  const int delay = host().input_delay();
  // Each machine presses its own pattern; nothing can put bits into another's slot.
  host_.input = [](uint32_t f) { return static_cast<uint8_t>(f % 7 == 0 ? InputBits::Accelerate : 0); };
  // The three patterns follow different rules, so inputs swapped between slots or shifted by a
  // frame would show up in the comparison below.
  client(0).input = [](uint32_t f) { return static_cast<uint8_t>(f % 3 == 0 ? InputBits::Left : InputBits::Brake); };
  client(1).input = [](uint32_t f) { return static_cast<uint8_t>(f & InputBits::All); };
  constexpr size_t kFrames = 300;
  ASSERT_TRUE(pump_until([&] {
    for (Machine* m : machines())
      if (m->frames.size() < kFrames) return false;
    return true;
  }));
  // The machines pass 300 frames at different moments and may have run more by now; cutting the
  // lists leaves the same frames on each.
  for (Machine* m : machines()) m->frames.resize(kFrames);
  for (size_t k = 0; k < 2; ++k) {
    for (size_t f = 0; f < kFrames; ++f) {
      ASSERT_EQ(client(k).frames[f].bits, host_.frames[f].bits) << "client " << k << " frame " << f;
      // Zero although slot 3 is empty: the mask marks players who were handed over, not places
      // that never had one.
      ASSERT_EQ(client(k).frames[f].computer_mask, 0);
    }
  }
  for (uint32_t f = 0; f < kFrames; ++f) {
    const std::array<uint8_t, kMaxPlayers>& b = host_.frames[f].bits;
    // Nothing was sampled early enough for these. With a delay of 2 they are frames 0 and 1, and
    // they run with no buttons pressed.
    if (f < static_cast<uint32_t>(delay)) {
      EXPECT_EQ(b, (std::array<uint8_t, kMaxPlayers>{})) << f;
      continue;
    }
    // With a delay of 2, frame 9 carries the samples of frame 7: the host accelerates since 7 % 7
    // is 0, Ana brakes since 7 % 3 is 1, and Bo's bits are 7 & All.
    const uint32_t sampled = f - delay;
    EXPECT_EQ(b[0], host_.input(sampled)) << f;
    EXPECT_EQ(b[1], client(0).input(sampled)) << f;
    EXPECT_EQ(b[2], client(1).input(sampled)) << f;
    EXPECT_EQ(b[3], 0) << f;
  }
  EXPECT_EQ(host().malformed_messages(), 0);
}

TEST_F(OnlineSession, APlayerWhoLeavesIsHandedToTheComputerOnEveryMachine) {
  race_of_three();
  host_.input = [](uint32_t) { return InputBits::Accelerate; };
  client(0).input = [](uint32_t) { return InputBits::Accelerate; };
  client(1).input = [](uint32_t) { return InputBits::Right; };
  ASSERT_TRUE(pump_until([&] { return client(1).frames.size() >= 40; }));
  client(1).session->leave();
  // Its session is over, so the machine must stop handing in inputs; pumping goes on.
  client(1).running = false;
  EXPECT_EQ(client(1).session->phase(), Phase::Failed);
  // The others go on without waiting for the one who left.
  ASSERT_TRUE(pump_until([&] { return host_.frames.size() >= 200 && client(0).frames.size() >= 200; }));
  EXPECT_FALSE(host().lobby().players[2].present);
  // The first frame whose mask has bit 4, which is 1 << 2 and so stands for slot 2, the second
  // client. Stays at 200 when there is none.
  size_t from = 0;
  while (from < 200 && !(host_.frames[from].computer_mask & 4)) ++from;
  ASSERT_LT(from, 200u) << "the leaver's car was never handed over";
  // The leaver had already run frames 0 to 39 as a driven car, so the hand-over cannot fall among
  // them.
  EXPECT_GT(from, 40u);
  for (size_t f = 0; f < 200; ++f) {
    // From that frame on the car stays with the computer; there must be no gap in which it is
    // handed back.
    const bool computer = f >= from;
    EXPECT_EQ((host_.frames[f].computer_mask & 4) != 0, computer) << f;
    // 3 is the bits of slots 0 and 1: the players who stayed keep their cars throughout.
    EXPECT_EQ(host_.frames[f].computer_mask & 3, 0) << f;
    if (computer) {
      EXPECT_EQ(host_.frames[f].bits[2], 0) << f;
    }
    // Both remaining machines have to switch the car on the same frame, or their races would drift
    // apart.
    EXPECT_EQ(client(0).frames[f].computer_mask, host_.frames[f].computer_mask) << f;
    EXPECT_EQ(client(0).frames[f].bits, host_.frames[f].bits) << f;
  }
}

// Still an input for each frame: a player who touches nothing keeps sending zeros and is not
// silent.
uint8_t nothing_pressed(uint32_t) { return 0; }

TEST_F(OnlineSession, AClientThatFallsSilentIsHandedToTheComputer) {
  // Shortens the wait before a silent client is dropped, so the test need not sit through the
  // usual one.
  host().set_silent_drop(std::chrono::milliseconds(300));
  race_of_three();
  for (Machine* m : machines()) m->input = nothing_pressed;
  ASSERT_TRUE(pump_until([&] { return client(0).frames.size() >= 30; }));
  // No leave message goes out and the link stays up, so only the missing traffic can tell the
  // host.
  client(0).pumped = false;  // hangs with its connection open
  ASSERT_TRUE(pump_until([&] { return host_.frames.size() >= 100 && client(1).frames.size() >= 100; }));
  EXPECT_FALSE(host().lobby().players[1].present);
  // 2 is 1 << 1, the bit of slot 1, which the first client holds. The last compared frame has it
  // on both machines that went on; frame 0 was still without it.
  EXPECT_EQ(host_.frames[99].computer_mask, 2);
  EXPECT_EQ(client(1).frames[99].computer_mask, 2);
  EXPECT_EQ(host_.frames[0].computer_mask, 0);
}

TEST_F(OnlineSession, ARaceOutOfStepStopsOnEveryMachine) {
  race_of_three();
  for (Machine* m : machines()) m->input = nothing_pressed;
  // All machines are well past frame 49 before any hash for it is reported.
  ASSERT_TRUE(pump_until([&] {
    for (Machine* m : machines())
      if (m->frames.size() < 60) return false;
    return true;
  }));
  host().report_hash(49, 0x1111);
  client(0).session->report_hash(49, 0x1111);  // in step
  // Equal hashes must change nothing, so time is given for a failure that should not come.
  pump_for(300);
  EXPECT_TRUE(host().failure().empty());
  client(1).session->report_hash(49, 0x2222);  // out of step
  // The time comes from the reported frame: 49 is the fiftieth counting from 0, and at 50 frames a
  // second that ends at 1.00 s.
  const std::string line = "The race went out of step with the host at 1.00 s and was stopped.";
  ASSERT_TRUE(pump_until([&] {
    for (Machine* m : machines())
      if (m->session->failure().empty()) return false;
    return true;
  }));
  // The first client's hash agreed with the host's, yet it stops with the same line: one machine
  // out of step ends the race for all.
  for (Machine* m : machines()) {
    EXPECT_EQ(m->session->failure(), line);
    EXPECT_EQ(m->session->phase(), Phase::Failed);
  }
}

TEST_F(OnlineSession, ClientsFailWhenTheHostLeavesTheRace) {
  race_of_three();
  for (Machine* m : machines()) m->input = nothing_pressed;
  ASSERT_TRUE(pump_until([&] { return client(0).frames.size() >= 10; }));
  // Nobody has called mark_finished, so the host leaving counts as a failure of the race. The last
  // but one test shows the other case.
  host().leave();
  host_.running = false;
  ASSERT_TRUE(pump_until([&] {
    return !client(0).session->failure().empty() && !client(1).session->failure().empty();
  }));
  EXPECT_EQ(client(0).session->failure(), "The host left the race.");
  EXPECT_EQ(client(1).session->failure(), "The host left the race.");
}

TEST_F(OnlineSession, AfterTheRaceTheHostTakesEveryoneBackToTheLobby) {
  race_of_three();
  for (Machine* m : machines()) m->input = nothing_pressed;
  ASSERT_TRUE(pump_until([&] { return client(1).frames.size() >= 20; }));
  // Each machine reports the end for itself before the host opens the lobby again.
  for (Machine* m : machines()) m->session->mark_finished();
  host().back_to_lobby();
  // Waits for the cleared ready flag as well as the phase, since the clients learn of both from
  // the host.
  ASSERT_TRUE(pump_until([&] {
    for (Machine* m : machines())
      if (m->session->phase() != Phase::Lobby || m->session->lobby().players[1].ready) return false;
    return true;
  }));
  EXPECT_EQ(host().players_present(), 3);
  EXPECT_FALSE(host().can_start());  // everyone says ready again for the next race
  // Frame 0 of the finished race must not still be there, or the next race would begin with its
  // old inputs.
  EXPECT_FALSE(client(0).session->frame_ready(0));
}

TEST_F(OnlineSession, AHostWhoGoesAfterTheRaceLeavesTheResultsStanding) {
  race_of_three();
  for (Machine* m : machines()) m->input = nothing_pressed;
  ASSERT_TRUE(pump_until([&] { return client(0).frames.size() >= 20; }));
  // The order matters: with the race marked finished first, the host's going only closes the lobby
  // and leaves the phase at Finished.
  for (Machine* m : machines()) m->session->mark_finished();
  host().leave();
  host_.running = false;
  // The status line shows that the host's leaving has arrived; checked any earlier, the empty
  // failure text would prove nothing.
  ASSERT_TRUE(pump_until([&] { return client(0).session->status() == "The host closed the lobby."; }));
  EXPECT_EQ(client(0).session->failure(), "");
  EXPECT_EQ(client(0).session->phase(), Phase::Finished);
}

// A peer that never said hello, then a flood of garbage and of messages only the host may send:
// the host refuses them all, logs one line for that peer, and still serves a real player.
TEST_F(OnlineSession, GarbageFromARawPeerIsCountedAndIgnored) {
  std::vector<std::string> warnings;
  engine::log::set_sink([&](engine::log::Level level, std::string_view line) {
    if (level >= engine::log::Level::Warning) warnings.emplace_back(line);
  });
  std::string error;
  auto raw = engine::net::Link::connect("127.0.0.1", port_, 5000, error);
  ASSERT_TRUE(raw) << error;
  bool connected = false;
  ASSERT_TRUE(pump_until([&] {
    engine::net::LinkEvent ev;
    while (raw->poll(ev, 0))
      if (ev.kind == engine::net::LinkEvent::Kind::Connected) connected = true;
    return connected;
  }));
  // A fixed seed, so each run sends the same bytes and a failure can be repeated.
  std::mt19937 random(7);
  constexpr int kGarbage = 3000;
  for (int k = 0; k < kGarbage; ++k) {
    // Between 1 and 300 bytes, never empty, so writing bytes[0] below is valid.
    std::vector<uint8_t> bytes(1 + random() % 300);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    if (k % 3 == 0) bytes[0] = static_cast<uint8_t>(1 + random() % 16);  // a known type, a broken body
    // These two replace the random bytes with well-formed messages: frames, which only a host
    // sends, and inputs from a peer that has no slot. Each makes up a tenth of the 3000.
    if (k % 10 == 1) bytes = encode(FramesMsg{0, {FrameInputs{{31, 31, 31, 31}, 15}}});
    if (k % 10 == 2) bytes = encode(InputMsg{0, 0, {InputBits::All}});
    // Odd k goes out reliably, even k does not, so the frames messages (k ends in 1) must arrive
    // while the input messages (k ends in 2) may be lost.
    raw->send(1, bytes, k % 2 ? engine::net::Delivery::Reliable : engine::net::Delivery::Unreliable);
    if (k % 100 == 0) raw->flush();
  }
  raw->flush();
  ASSERT_TRUE(pump_until([&] {
    engine::net::LinkEvent ev;
    while (raw->poll(ev, 0)) {
    }
    // Waits for 750 rather than 3000: half of the messages are sent unreliably and need not
    // arrive, so an exact count would not hold.
    return host().malformed_messages() >= kGarbage / 4;
  }));
  // Still serving: a real player joins and starts a race with the host.
  Machine& ana = join(options("Ana"));
  ASSERT_TRUE(pump_until([&] { return ana.session->phase() == Phase::Lobby && host().players_present() == 2; }));
  ana.session->set_ready(true);
  host().set_ready(true);
  ASSERT_TRUE(pump_until([&] { return host().can_start(); }));
  // Taken out before the warnings are read, and before the vector it refers to goes away.
  engine::log::set_sink({});
  size_t lines_about_raw = 0;
  // The raw link was the first to connect. The space after the number keeps "peer 10" and the like
  // from matching.
  for (const std::string& w : warnings) lines_about_raw += w.find("peer 1 ") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines_about_raw, 1u);
  // Ana has the first free slot, so the raw peer never took a place in the lobby.
  EXPECT_EQ(host().lobby().players[1].name, "Ana");
}

}  // namespace
