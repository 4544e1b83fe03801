/*
 * Runs the client's side of a session as a state machine on phase_. pump() drains the link's
 * events, on_message() decodes them and handle() moves the phase from Connecting through Lobby and
 * Loading to Racing. In the race, submit_local() queues input bits in unconfirmed_, send_inputs()
 * repeats them over unreliable delivery, and on_frames() drops them once the host's frames cover
 * them. A failure or leave() ends in Failed, where pump() does nothing more.
 */
#include <algorithm>

#include "engine/core/log.h"
#include "game/online/session_client.h"

namespace online {

using engine::net::Delivery;

namespace {

// Gives nullptr when the message holds another type, which lets handle() test one type after
// another.
template <class T>
const T* as(const Message& m) {
  return std::get_if<T>(&m);
}

}  // namespace

ClientSession::ClientSession(std::unique_ptr<engine::net::Link> link, std::string address, uint16_t port,
                             SessionOptions options)
    : SessionCommon(std::move(link), std::move(options)), address_(std::move(address)), port_(port) {
  phase_ = Phase::Connecting;
  car_ = options_.car;
  status_ = "Connecting to " + address_ + ":" + std::to_string(port_) + "…";
}

// An earlier explicit leave() makes this call a no-op through left_.
ClientSession::~ClientSession() { leave(); }

std::string ClientSession::status() const {
  switch (phase_) {
    case Phase::Connecting:
    case Phase::Failed:
      return failure_.empty() ? status_ : failure_;
    case Phase::Lobby:
      return ready_ ? "Ready. Waiting for the host to start…" : "In the lobby of " + address_ + ".";
    case Phase::Loading:
      return "Loading the track…";
    case Phase::Racing:
      return "Racing.";
    case Phase::Finished:
      return host_gone_ ? status_ : "The race is over.";
  }
  return {};
}

// The first failure wins, since later calls return early. A line from loading or racing goes to
// failure_, which status() prefers; any other goes to status_.
void ClientSession::fail(const std::string& line) {
  if (phase_ == Phase::Failed) return;
  const bool racing = phase_ == Phase::Loading || phase_ == Phase::Racing;
  if (racing)
    failure_ = line;
  else
    status_ = line;
  phase_ = Phase::Failed;
  engine::log::info("online: " + line);
}

void ClientSession::pump() {
  if (phase_ == Phase::Failed) return;
  drain([&](engine::net::LinkEvent& ev) {
    // Events still queued behind the one that failed the session are skipped.
    if (phase_ == Phase::Failed) return;
    switch (ev.kind) {
      // The link is up but the phase stays Connecting: only the host's welcome opens the lobby.
      case engine::net::LinkEvent::Kind::Connected: {
        HelloMsg hello;
        hello.game_version = options_.game_version;
        hello.content_hash = options_.content_hash;
        hello.name = options_.name;
        hello.car = options_.car;
        hello.autopilot = options_.autopilot;
        send(kHost, hello, Delivery::Reliable);
        status_ = "Connected to " + address_ + ":" + std::to_string(port_) + ", waiting for the host…";
        break;
      }
      case engine::net::LinkEvent::Kind::Disconnected:
        host_gone_ = true;
        if (phase_ == Phase::Connecting && !welcomed_)
          fail("Could not reach a host at " + address_ + ":" + std::to_string(port_) + ".");
        else if (phase_ == Phase::Loading || phase_ == Phase::Racing)
          fail("The host left the race.");
        else if (phase_ == Phase::Finished)
          status_ = "The host closed the lobby.";  // the results stand
        else
          fail("The host closed the lobby.");
        break;
      case engine::net::LinkEvent::Kind::Received:
        on_message(ev.data);
        break;
    }
  });
  // Runs even without new input, because a lost packet has to be repeated and the host must keep
  // learning which frame this client needs next.
  if (phase_ == Phase::Racing || phase_ == Phase::Finished) send_inputs(false);
  link_->flush();
}

void ClientSession::on_message(std::span<const uint8_t> bytes) {
  Decoded d = decode(bytes);
  if (!d.message) return refuse_message(kHost, d.error);
  handle(*d.message);
}

void ClientSession::handle(const Message& m) {
  if (const auto* ping = as<PingMsg>(m)) return send(kHost, PongMsg{ping->id}, Delivery::Unreliable);
  // Tested ahead of the welcome check below, because a refusal arrives in place of a welcome.
  if (const auto* refuse = as<RefuseMsg>(m)) {
    if (welcomed_) return refuse_message(kHost, "a refusal after the welcome");
    fail(refuse->reason.empty() ? "Refused by the host." : refuse->reason);
    link_->disconnect_all();
    host_gone_ = true;
    return;
  }
  if (const auto* welcome = as<WelcomeMsg>(m)) {
    if (welcomed_) return refuse_message(kHost, "a second welcome");
    welcomed_ = true;
    lobby_slot_ = welcome->slot;
    setup_.local_slot = welcome->slot;
    phase_ = Phase::Lobby;
    return;
  }
  // Everything handled below needs a slot in the host's lobby.
  if (!welcomed_) return refuse_message(kHost, "a message before the welcome");
  if (const auto* lobby = as<LobbyMsg>(m)) {
    for (int s = 0; s < kMaxPlayers; ++s) {
      const LobbySlot& in = lobby->players[s];
      lobby_.players[s] = LobbyPlayer{in.present, in.name, in.car, in.ready, in.autopilot};
    }
    lobby_.track_scene = lobby->track;
    lobby_.laps = lobby->laps;
    return;
  }
  if (const auto* start = as<StartRaceMsg>(m)) {
    if (phase_ != Phase::Lobby) return refuse_message(kHost, "a race start outside the lobby");
    // Starts from a blank set-up so that nothing from an earlier race carries over.
    setup_ = RaceSetup{};
    setup_.track_scene = start->track;
    setup_.laps = start->laps;
    setup_.seed = start->seed;
    setup_.players = start->players;
    setup_.local_slot = start->your_slot;
    start_frames(start->input_delay);
    unconfirmed_.clear();
    // Frame 0's controls are meant for frame 0 + input_delay_, so the queue begins there: with a
    // delay of 3 its first entry is for frame 3.
    unconfirmed_first_ = static_cast<uint32_t>(input_delay_);
    phase_ = Phase::Loading;
    return;
  }
  if (as<GoMsg>(m)) {
    // A go that arrives in any other phase changes nothing.
    if (phase_ == Phase::Loading) phase_ = Phase::Racing;
    return;
  }
  if (const auto* frames = as<FramesMsg>(m)) return on_frames(*frames);
  if (const auto* stop = as<StopMsg>(m)) {
    // failure_ is set directly because fail() would file a stop in the Finished phase under
    // status_.
    if (phase_ == Phase::Loading || phase_ == Phase::Racing || phase_ == Phase::Finished) {
      failure_ = stop->reason;
      phase_ = Phase::Failed;
      engine::log::info("online: " + stop->reason);
    } else {
      fail(stop->reason);
    }
    return;
  }
  if (as<BackToLobbyMsg>(m)) {
    // Once the host is gone there is no lobby to return to, so a finished race keeps its phase.
    if (phase_ == Phase::Connecting || phase_ == Phase::Lobby || host_gone_) return;
    frames_.clear();
    failure_.clear();
    ready_ = false;
    phase_ = Phase::Lobby;
    return;
  }
  // Hello, PlayerUpdate, Loaded, Input, StateHash, Leave, Pong: a client's words, not the host's.
  refuse_message(kHost, "a message only a client sends");
}

// Appends the host's frames without gaps, so an index in frames_ is the frame number. Bundles may
// overlap: with 10 frames held, a bundle of 4 starting at frame 8 ends at 12 and adds only frames
// 10 and 11. A bundle that is wholly old adds nothing.
void ClientSession::on_frames(const FramesMsg& m) {
  if (phase_ != Phase::Racing && phase_ != Phase::Finished && phase_ != Phase::Loading) return;
  const uint64_t have = frames_.size();
  if (m.first_frame > have + kMaxFramesAhead) return refuse_message(kHost, "frames far ahead of the race");
  if (m.first_frame > have) return;  // a gap: an earlier bundle was lost; the host sends again
  const uint64_t end = static_cast<uint64_t>(m.first_frame) + m.frames.size();
  for (uint64_t f = have; f < end; ++f) frames_.push_back(m.frames[f - m.first_frame]);
  // The host has every input below the frames it sent.
  while (!unconfirmed_.empty() && unconfirmed_first_ < frames_.size()) {
    unconfirmed_.pop_front();
    ++unconfirmed_first_;
  }
  // With nothing queued, the start jumps to the first frame the host has not settled, and the max
  // keeps it from moving backwards. From 5 with 8 frames held it becomes 8.
  if (unconfirmed_.empty()) unconfirmed_first_ = std::max<uint32_t>(unconfirmed_first_, frames_.size());
}

void ClientSession::submit_local(uint32_t frame, uint8_t bits) {
  if (phase_ != Phase::Racing) return;
  // Controls sampled at frame 10 with a delay of 3 apply to frame 13, which leaves them three
  // frames to travel.
  const uint32_t target = frame + static_cast<uint32_t>(input_delay_);
  if (target < unconfirmed_first_) return;  // settled already
  // The queue has no holes: entry i belongs to frame unconfirmed_first_ + i. InputMsg relies on
  // this, as it carries only the first frame number and the bits.
  const uint32_t expected = unconfirmed_first_ + static_cast<uint32_t>(unconfirmed_.size());
  if (target != expected) return;  // out of order: the driver submits each frame once, in order
  unconfirmed_.push_back(static_cast<uint8_t>(bits & InputBits::All));
  inputs_changed_ = true;
  send_inputs(true);
}

void ClientSession::send_inputs(bool force) {
  const Clock::time_point now = Clock::now();
  // Fresh input goes out at once; an unchanged queue is repeated only after kResendEvery.
  if (!force && !inputs_changed_ && now - last_input_send_ < kResendEvery) return;
  InputMsg m;
  // The number of frames held is also the number of the first one missing, so this tells the host
  // where to resume.
  m.next_needed = static_cast<uint32_t>(frames_.size());
  m.first_frame = unconfirmed_first_;
  // The oldest entries go first. Any beyond the message limit wait until confirmations shorten the
  // queue.
  const size_t n = std::min<size_t>(unconfirmed_.size(), kMaxFramesPerMessage);
  m.bits.assign(unconfirmed_.begin(), unconfirmed_.begin() + static_cast<std::ptrdiff_t>(n));
  send(kHost, m, Delivery::Unreliable);
  last_input_send_ = now;
  inputs_changed_ = false;
}

void ClientSession::report_hash(uint32_t frame, uint64_t hash) {
  if (phase_ != Phase::Racing && phase_ != Phase::Finished) return;
  send(kHost, StateHashMsg{frame, hash}, Delivery::Reliable);
}

void ClientSession::mark_loaded() {
  if (phase_ != Phase::Loading) return;
  send(kHost, LoadedMsg{}, Delivery::Reliable);
  link_->flush();
}

// Sends car and ready flag together. Outside the lobby the setters still keep their values, but
// nothing is sent.
void ClientSession::send_update() {
  if (phase_ != Phase::Lobby) return;
  send(kHost, PlayerUpdateMsg{car_, ready_}, Delivery::Reliable);
  link_->flush();
}

void ClientSession::set_car(int car) {
  car_ = std::clamp(car, 0, kDefaultCarLimit - 1);
  send_update();
}

void ClientSession::set_ready(bool ready) {
  ready_ = ready;
  send_update();
}

// The leave message is flushed before the link is cut, so that the host can tell a departure from
// a lost connection. A session that had already failed keeps its own line instead of this one.
void ClientSession::leave() {
  if (left_) return;
  left_ = true;
  if (!host_gone_) {
    send(kHost, LeaveMsg{}, Delivery::Reliable);
    link_->flush();
  }
  link_->disconnect_all();
  link_->flush();
  host_gone_ = true;
  if (phase_ != Phase::Failed) {
    phase_ = Phase::Failed;
    status_ = "You left.";
  }
}

}  // namespace online
