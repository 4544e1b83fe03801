/*
 * Runs the host's side of an online race: it keeps the lobby, settles the inputs of each frame and
 * relays them to the clients. pump() takes events from the link, passes messages through
 * on_message() to handle(), then does the work of the current phase. start_race() leads from Lobby
 * to Loading, check_loaded() on to Racing, and back_to_lobby() returns from a finished or failed
 * race. Inputs wait in a ring per grid slot until fill_frames() can append a complete frame to
 * frames_, whose size is therefore the number of the next frame to settle.
 */
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/log.h"
#include "game/online/session_host.h"

namespace online {

using engine::net::Delivery;

namespace {

/// Peers who have seen the Refuse get this long to read it before the host closes on them.
constexpr std::chrono::milliseconds kRefusedGrace{2000};
constexpr std::chrono::milliseconds kPingEvery{200};
constexpr size_t kRttSamples = 8;
// A client's hash can arrive before the host has reported its own for that frame, so it has to
// wait; this bounds how many wait per client.
constexpr size_t kMaxPendingHashes = 16;
// At one hash every 50 frames of 20 ms, 64 hashes reach back about 64 seconds.
constexpr size_t kOwnHashesKept = 64;

template <class T>
const T* as(const Message& m) {
  return std::get_if<T>(&m);
}

}  // namespace

HostSession::HostSession(std::unique_ptr<engine::net::Link> link, SessionOptions options, int car_limit)
    : SessionCommon(std::move(link), std::move(options)), car_limit_(std::clamp(car_limit, 1, kDefaultCarLimit)) {
  // Place 0 is the host's own; on_hello() hands out places from 1 up.
  LobbyPlayer& me = lobby_.players[0];
  me.present = true;
  me.name = options_.name;
  // The base class has limited the car to kDefaultCarLimit, but this host's limit may be lower.
  me.car = std::min(options_.car, car_limit_ - 1);
  me.autopilot = options_.autopilot;
  phase_ = Phase::Lobby;
}

// leave() does nothing the second time, so a session that was left explicitly can still be
// destroyed without another round of messages.
HostSession::~HostSession() { leave(); }

int HostSession::players_present() const {
  return static_cast<int>(std::count_if(lobby_.players.begin(), lobby_.players.end(),
                                        [](const LobbyPlayer& p) { return p.present; }));
}

std::string HostSession::status() const {
  switch (phase_) {
    case Phase::Connecting:
    case Phase::Lobby:
      if (players_present() < 2) return "Waiting for players…";
      return can_start() ? "Everyone is ready." : "Waiting for everyone to be ready…";
    case Phase::Loading:
      return "Loading the track…";
    case Phase::Racing:
      return "Racing.";
    case Phase::Finished:
      return "The race is over.";
    case Phase::Failed:
      return failure_.empty() ? status_ : failure_;
  }
  return {};
}

// ---- the link ----

void HostSession::pump() {
  drain([&](engine::net::LinkEvent& ev) {
    switch (ev.kind) {
      case engine::net::LinkEvent::Kind::Connected:
        on_connected(ev.peer);
        break;
      case engine::net::LinkEvent::Kind::Disconnected:
        on_disconnected(ev.peer);
        break;
      case engine::net::LinkEvent::Kind::Received:
        on_message(ev.peer, ev.data);
        break;
    }
  });
  const Clock::time_point now = Clock::now();
  for (auto it = peers_.begin(); it != peers_.end();) {
    if (it->second.refused && now - it->second.refused_at > kRefusedGrace) {
      link_->disconnect(it->first);
      // erase() hands back the next entry, which is why the loop advances by hand in the other
      // branch.
      it = peers_.erase(it);
    } else {
      ++it;
    }
  }
  // The phase is tested afresh on each line because check_loaded() may switch to Racing, and then
  // the first frames go out in this same pump. It also resets last_input first, so the silence
  // check that follows drops nobody for the time spent loading.
  if (phase_ == Phase::Lobby) ping_clients();
  if (phase_ == Phase::Loading) check_loaded();
  if (phase_ == Phase::Racing) check_silent_clients();
  if (phase_ == Phase::Racing || phase_ == Phase::Finished) {
    fill_frames();
    send_frames();
  }
  link_->flush();
}

void HostSession::on_connected(uint32_t peer) { peers_[peer] = Peer{}; }

void HostSession::on_disconnected(uint32_t peer) {
  auto it = peers_.find(peer);
  // A peer may have lost its place earlier, through a Leave or the silence limit; then just the
  // entry is removed.
  if (it == peers_.end()) return;
  Peer& p = it->second;
  if (p.lobby_slot >= 0) {
    if (!p.left && (phase_ == Phase::Loading || phase_ == Phase::Racing))
      engine::log::info("online: " + lobby_.players[p.lobby_slot].name + " lost the connection");
    // This wipes the lobby entry, so the name has to be logged before it.
    drop_player(p);
  }
  peers_.erase(it);
  peers_logged_.erase(peer);
}

void HostSession::on_message(uint32_t peer, std::span<const uint8_t> bytes) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) it = peers_.emplace(peer, Peer{}).first;  // a message before its Connected
  Peer& p = it->second;
  // A refused peer stays linked during its grace time; what it sends meanwhile is ignored and not
  // counted as malformed.
  if (p.refused) return;
  Decoded d = decode(bytes, car_limit_);
  if (!d.message) {
    refuse_message(peer, d.error);
    return;
  }
  handle(*d.message, peer, p);
}

void HostSession::handle(const Message& m, uint32_t peer, Peer& p) {
  if (const auto* hello = as<HelloMsg>(m)) return on_hello(*hello, peer, p);
  // Past this point lobby_slot is used as an index. The test also catches players who have left or
  // were dropped, whose slot is back at -1.
  if (p.lobby_slot < 0) return refuse_message(peer, "a message before its welcome");
  LobbyPlayer& player = lobby_.players[p.lobby_slot];
  if (const auto* update = as<PlayerUpdateMsg>(m)) {
    if (phase_ != Phase::Lobby) return;  // late: the race is already set up
    if (player.car != update->car || player.ready != update->ready) {
      player.car = update->car;
      player.ready = update->ready;
      broadcast_lobby();
    }
    return;
  }
  if (as<LoadedMsg>(m)) {
    if (phase_ == Phase::Loading) p.loaded = true;
    return;
  }
  if (const auto* input = as<InputMsg>(m)) return on_input(*input, peer, p);
  if (const auto* hash = as<StateHashMsg>(m)) return on_hash(*hash, peer, p);
  if (const auto* pong = as<PongMsg>(m)) {
    // Only the latest ping can be answered: ping_sent has been overwritten by then, so an older
    // pong would be timed from the wrong moment.
    if (p.ping_outstanding && pong->id == p.ping_id) {
      p.ping_outstanding = false;
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - p.ping_sent).count();
      p.rtt_ms.push_back(ms);
      if (p.rtt_ms.size() > kRttSamples) p.rtt_ms.erase(p.rtt_ms.begin());
    }
    return;
  }
  if (as<LeaveMsg>(m)) {
    p.left = true;
    drop_player(p);
    return;
  }
  // Welcome, Refuse, Lobby, StartRace, Go, Frames, Stop, BackToLobby, Ping: the host's own words.
  refuse_message(peer, "a message only the host sends");
}

void HostSession::refuse(uint32_t peer, Peer& p, const std::string& reason) {
  send(peer, RefuseMsg{reason}, Delivery::Reliable);
  // The link stays open for now; pump() closes it once the grace time counted from here is over.
  p.refused = true;
  p.refused_at = Clock::now();
}

// Every test comes before a place is taken, so a refused peer leaves nothing to undo in the lobby.
// A second hello from a seated player is counted as malformed, but the player keeps the place.
void HostSession::on_hello(const HelloMsg& m, uint32_t peer, Peer& p) {
  if (p.lobby_slot >= 0) return refuse_message(peer, "a second hello");
  if (m.protocol != kProtocolVersion)
    return refuse(peer, p,
                  "Refused: the host speaks another version of the online protocol (" +
                      std::to_string(kProtocolVersion) + ", yours " + std::to_string(m.protocol) + ").");
  if (m.game_version != options_.game_version)
    return refuse(peer, p, "Refused: the host runs another version of the game (" + options_.game_version + ").");
  if (m.content_hash != options_.content_hash)
    return refuse(peer, p, "Refused: the host's game content differs from yours (another build or changed files).");
  if (phase_ != Phase::Lobby) return refuse(peer, p, "Refused: the race has already started.");
  int slot = -1;
  // The lowest free place wins: with 0, 1 and 3 taken, the newcomer gets 2.
  for (int s = 1; s < kMaxPlayers && slot < 0; ++s)
    if (!lobby_.players[s].present) slot = s;
  if (slot < 0) return refuse(peer, p, "Refused: the lobby is full.");
  p.lobby_slot = slot;
  LobbyPlayer& player = lobby_.players[slot];
  player = LobbyPlayer{};
  player.present = true;
  player.name = m.name;
  player.car = m.car;
  player.autopilot = m.autopilot;
  // The welcome is sent ahead of the lobby, so the newcomer is told its slot before the list.
  // lobby_slot is already set, which is what makes broadcast_lobby() include it.
  send(peer, WelcomeMsg{slot}, Delivery::Reliable);
  engine::log::info("online: " + m.name + " joined");
  broadcast_lobby();
}

void HostSession::on_input(const InputMsg& m, uint32_t peer, Peer& p) {
  if (phase_ != Phase::Racing && phase_ != Phase::Finished) return;  // before Go: stale or early
  // Once a slot is in the mask the computer drives it, so late input for it is ignored.
  if (p.race_slot < 0 || (dropped_mask_ & (1u << p.race_slot))) return;
  const uint32_t next = static_cast<uint32_t>(frames_.size());
  // Added in 64 bits: a first_frame close to the 32-bit limit would otherwise wrap to a small
  // number and pass the test below.
  const uint64_t last = static_cast<uint64_t>(m.first_frame) + m.bits.size();
  if (last > next + kMaxInputAhead || m.next_needed > next + 1)
    return refuse_message(peer, "input frames far ahead of the race");
  p.last_input = Clock::now();
  // Moves forward only, so a message that arrives late cannot make the host send confirmed frames
  // again.
  p.next_needed = std::max(p.next_needed, m.next_needed);
  for (size_t k = 0; k < m.bits.size(); ++k) store_input(p.race_slot, m.first_frame + static_cast<uint32_t>(k), m.bits[k]);
}

// Frames f and f + kRing share a cell, so just the kRing frames from the next unsettled one on are
// accepted. A settled frame must not change, as clients may have run it already. The mask drops
// unknown bits: 225 & 31 leaves 1, Accelerate.
void HostSession::store_input(int race_slot, uint32_t frame, uint8_t bits) {
  if (frame < frames_.size() || frame >= frames_.size() + kRing) return;  // settled, or beyond the ring
  inputs_[race_slot][frame % kRing] = SlotInput{frame, static_cast<uint8_t>(bits & InputBits::All)};
}

void HostSession::on_hash(const StateHashMsg& m, uint32_t peer, Peer& p) {
  if (phase_ != Phase::Racing && phase_ != Phase::Finished) return;
  if (p.race_slot < 0) return;
  // A client can run a frame only after the host has sent it, so a hash for a later one cannot be
  // genuine.
  if (m.frame >= frames_.size()) return refuse_message(peer, "a hash of a frame not sent yet");
  if (!own_hashes_.empty() && m.frame < own_hashes_.begin()->first) return;  // too old to compare
  p.hashes[m.frame] = m.hash;
  while (p.hashes.size() > kMaxPendingHashes) p.hashes.erase(p.hashes.begin());
  compare_hashes(p);
}

// Called both when a client's hash arrives and when the host reports its own, so the comparison
// happens whichever comes second. Hashes without a counterpart stay for a later call.
void HostSession::compare_hashes(Peer& p) {
  for (auto it = p.hashes.begin(); it != p.hashes.end();) {
    const auto own = own_hashes_.find(it->first);
    if (own == own_hashes_.end()) {
      ++it;
      continue;
    }
    if (own->second != it->second) {
      engine::log::warning("online: " + lobby_.players[p.lobby_slot].name + "'s race state differs after frame " +
                           std::to_string(it->first));
      stop_race(desync_line(it->first));
      return;
    }
    // Only the client's copy goes; the host's own hash stays for the other clients.
    it = p.hashes.erase(it);
  }
}

void HostSession::broadcast(const Message& m) {
  const std::vector<uint8_t> bytes = encode(m);
  // Peers without a lobby place, such as refused ones or those not yet welcomed, get nothing.
  for (const auto& [id, p] : peers_)
    if (p.lobby_slot >= 0) link_->send(id, bytes, Delivery::Reliable);
}

void HostSession::broadcast_lobby() {
  LobbyMsg m;
  for (int s = 0; s < kMaxPlayers; ++s) {
    const LobbyPlayer& p = lobby_.players[s];
    m.players[s] = LobbySlot{p.present, p.name, p.car, p.ready, p.autopilot};
  }
  m.track = lobby_.track_scene;
  m.laps = lobby_.laps;
  broadcast(m);
}

// Frees the place and, once a race is set up, hands the car to the computer; race slot 2 sets bit
// value 4. The order matters: the mask needs race_slot before it is reset, and lobby_slot is
// cleared before the broadcast so that the departing peer is left out. A second call returns at
// once.
void HostSession::drop_player(Peer& p) {
  if (p.lobby_slot < 0) return;
  lobby_.players[p.lobby_slot] = LobbyPlayer{};
  if (p.race_slot >= 0 && (phase_ == Phase::Loading || phase_ == Phase::Racing || phase_ == Phase::Finished)) {
    // From the next frame to fill on, the computer drives this car on every machine.
    dropped_mask_ |= static_cast<uint8_t>(1u << p.race_slot);
  }
  p.lobby_slot = -1;
  p.race_slot = -1;
  broadcast_lobby();
}

// ---- the race ----

void HostSession::check_silent_clients() {
  const Clock::time_point now = Clock::now();
  for (auto& [id, p] : peers_) {
    if (p.race_slot < 0 || now - p.last_input <= silent_drop_) continue;
    // The name is read before drop_player() clears it. A limit of 5000 ms prints as 5.00 s.
    engine::log::info("online: " + lobby_.players[p.lobby_slot].name + " sent nothing for " +
                      std::to_string(silent_drop_.count() / 1000.0).substr(0, 4) + " s; the computer drives the car");
    p.left = true;
    drop_player(p);
    // The entry stays in peers_ because this loop is walking the map; with race_slot at -1, later
    // passes skip it.
    link_->disconnect(id);
  }
}

void HostSession::fill_frames() {
  const int players = static_cast<int>(setup_.players.size());
  // Settles as many frames as the inputs allow. If frame 10 is next, slot 0 has inputs up to 12
  // and slot 1 up to 11, frames 10 and 11 are appended and the loop returns at 12. The host's own
  // slot never enters the mask, so the loop ends at the latest where its own input runs out.
  while (true) {
    const uint32_t f = static_cast<uint32_t>(frames_.size());
    FrameInputs in;
    // The mask travels inside the frame, so every machine gives the car to the computer on the
    // same frame.
    in.computer_mask = dropped_mask_;
    for (int s = 0; s < players; ++s) {
      if (dropped_mask_ & (1u << s)) continue;
      const SlotInput& got = inputs_[s][f % kRing];
      // The cell may still hold an input from kRing frames earlier; the stored number tells the
      // two apart.
      if (got.frame != f) return;
      in.bits[s] = got.bits;
    }
    frames_.push_back(in);
  }
}

void HostSession::send_frames() {
  const Clock::time_point now = Clock::now();
  for (auto& [id, p] : peers_) {
    if (p.race_slot < 0) continue;
    const size_t have = frames_.size();
    // on_input() lets next_needed be one more than the frames that exist, so it is capped before
    // it serves as an offset.
    const size_t from = std::min<size_t>(p.next_needed, have);
    if (from >= have) continue;
    // New frames go out at once; with nothing new, unconfirmed ones are repeated after
    // kResendEvery. Delivery is unreliable, and each message starts at the first unconfirmed
    // frame, so a later one makes up for a loss.
    if (have == p.frames_sent_upto && now - p.last_send < kResendEvery) continue;
    FramesMsg m;
    m.first_frame = static_cast<uint32_t>(from);
    const size_t to = std::min(have, from + kMaxFramesPerMessage);
    m.frames.assign(frames_.begin() + static_cast<std::ptrdiff_t>(from), frames_.begin() + static_cast<std::ptrdiff_t>(to));
    send(id, m, Delivery::Unreliable);
    p.frames_sent_upto = have;
    p.last_send = now;
  }
}

void HostSession::submit_local(uint32_t frame, uint8_t bits) {
  if (phase_ != Phase::Racing && phase_ != Phase::Finished) return;
  // With a delay of 3, controls sampled at frame 10 count for frame 13. Filling right away can
  // make frames ready here without waiting for the next pump.
  store_input(setup_.local_slot, frame + static_cast<uint32_t>(input_delay_), bits);
  fill_frames();
}

void HostSession::report_hash(uint32_t frame, uint64_t hash) {
  if (phase_ != Phase::Racing && phase_ != Phase::Finished) return;
  own_hashes_[frame] = hash;
  while (own_hashes_.size() > kOwnHashesKept) own_hashes_.erase(own_hashes_.begin());
  for (auto& [id, p] : peers_) {
    // compare_hashes() may just have stopped the race; going on could send a second Stop and
    // replace the failure line.
    if (phase_ == Phase::Failed) break;
    compare_hashes(p);
  }
}

// Once the phase is Failed, inputs and hashes are ignored and no more frames are filled, so
// frames_ stays as it was.
void HostSession::stop_race(const std::string& reason) {
  broadcast(StopMsg{reason});
  link_->flush();
  failure_ = reason;
  phase_ = Phase::Failed;
}

void HostSession::mark_loaded() {
  loaded_here_ = true;
  check_loaded();
}

void HostSession::check_loaded() {
  if (phase_ != Phase::Loading || !loaded_here_) return;
  // Players who left during loading have race_slot -1 and hold nobody up.
  for (const auto& [id, p] : peers_)
    if (p.race_slot >= 0 && !p.loaded) return;
  const Clock::time_point now = Clock::now();
  // Input is not counted while loading, so without this reset a slow load would look like silence.
  for (auto& [id, p] : peers_) p.last_input = now;
  broadcast(GoMsg{});
  link_->flush();
  phase_ = Phase::Racing;
  engine::log::info("online: every player has loaded; the race starts");
}

void HostSession::ping_clients() {
  const Clock::time_point now = Clock::now();
  for (auto& [id, p] : peers_) {
    if (p.lobby_slot < 0 || now - p.ping_sent < kPingEvery) continue;
    p.ping_id = next_ping_id_++;
    p.ping_sent = now;
    p.ping_outstanding = true;
    send(id, PingMsg{p.ping_id}, Delivery::Unreliable);
  }
}

// The slowest client sets the delay for everyone. Samples of 50 and 70 ms give a mean of 60 and a
// deviation of 10, so 80 ms, which is 4 frames of 20 ms, plus 1 makes 5.
int HostSession::choose_input_delay() const {
  double worst = 0;
  for (const auto& [id, p] : peers_) {
    if (p.lobby_slot < 0) continue;
    double mean = 0, deviation = 0;
    // No ping has been answered yet, so the link's own figures stand in.
    if (p.rtt_ms.empty()) {
      const engine::net::LinkStats s = link_->stats(id);
      mean = s.round_trip_ms;
      deviation = s.round_trip_variance_ms;
    } else {
      for (double v : p.rtt_ms) mean += v;
      mean /= static_cast<double>(p.rtt_ms.size());
      for (double v : p.rtt_ms) deviation += std::abs(v - mean);
      deviation /= static_cast<double>(p.rtt_ms.size());
    }
    worst = std::max(worst, mean + 2 * deviation);
  }
  const int frames = static_cast<int>(std::ceil(worst / (kFrameUs / 1000.0))) + 1;
  return std::clamp(frames, 2, kMaxInputDelay);
}

// ---- the lobby ----

void HostSession::set_car(int car) {
  if (phase_ != Phase::Lobby) return;
  car = std::clamp(car, 0, car_limit_ - 1);
  if (lobby_.players[0].car == car) return;
  lobby_.players[0].car = car;
  broadcast_lobby();
}

void HostSession::set_ready(bool ready) {
  if (phase_ != Phase::Lobby || lobby_.players[0].ready == ready) return;
  lobby_.players[0].ready = ready;
  broadcast_lobby();
}

void HostSession::set_track(const std::string& track_scene) {
  if (phase_ != Phase::Lobby) return;
  if (!valid_track(track_scene)) {
    engine::log::warning("online: track \"" + track_scene + "\" is not a track name; the lobby keeps " +
                         lobby_.track_scene);
    return;
  }
  lobby_.track_scene = track_scene;
  broadcast_lobby();
}

void HostSession::set_laps(int laps) {
  if (phase_ != Phase::Lobby) return;
  // 0 becomes 1 and 12 becomes 9.
  lobby_.laps = std::clamp(laps, 1, 9);
  broadcast_lobby();
}

bool HostSession::can_start() const {
  if (phase_ != Phase::Lobby || players_present() < 2) return false;
  // The host's own ready flag counts too; empty places are passed over.
  return std::all_of(lobby_.players.begin(), lobby_.players.end(),
                     [](const LobbyPlayer& p) { return !p.present || p.ready; });
}

bool HostSession::start_race() {
  if (!can_start()) return false;
  std::array<int, kMaxPlayers> race_slot_of{};  // lobby slot -> grid slot, compacted
  setup_ = RaceSetup{};
  setup_.track_scene = lobby_.track_scene;
  setup_.laps = lobby_.laps;
  // random_device yields 32 bits a draw, so two draws fill the 64-bit seed.
  setup_.seed = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  // Lobby places 0, 1 and 3 become grid slots 0, 1 and 2; the empty place 2 keeps -1.
  for (int s = 0; s < kMaxPlayers; ++s) {
    race_slot_of[s] = -1;
    const LobbyPlayer& p = lobby_.players[s];
    if (!p.present) continue;
    race_slot_of[s] = static_cast<int>(setup_.players.size());
    setup_.players.push_back(RacePlayer{p.name, p.car, p.autopilot});
  }
  setup_.local_slot = race_slot_of[0];
  start_frames(choose_input_delay());
  // Frame numbers start over with each race, so inputs left from the last one would match and be
  // taken for new.
  inputs_ = {};
  dropped_mask_ = 0;
  own_hashes_.clear();
  loaded_here_ = false;
  StartRaceMsg m;
  m.track = setup_.track_scene;
  m.laps = setup_.laps;
  m.seed = setup_.seed;
  m.input_delay = input_delay_;
  m.players = setup_.players;
  for (auto& [id, p] : peers_) {
    if (p.lobby_slot < 0) continue;
    p.race_slot = race_slot_of[p.lobby_slot];
    p.loaded = false;
    p.next_needed = 0;
    p.frames_sent_upto = 0;
    p.hashes.clear();
    // One message serves all clients; this is the field that differs between them.
    m.your_slot = p.race_slot;
    send(id, m, Delivery::Reliable);
  }
  link_->flush();
  phase_ = Phase::Loading;
  engine::log::info("online: the race on " + setup_.track_scene + " starts with " +
                    std::to_string(setup_.players.size()) + " players, input delay " + std::to_string(input_delay_) +
                    " frames");
  return true;
}

void HostSession::back_to_lobby() {
  if (phase_ != Phase::Finished && phase_ != Phase::Failed) return;
  // leave() also ends in Failed, and a session that was left must not reopen its lobby.
  if (left_) return;
  for (LobbyPlayer& p : lobby_.players) p.ready = false;
  for (auto& [id, p] : peers_) p.race_slot = -1;
  frames_.clear();
  failure_.clear();
  phase_ = Phase::Lobby;
  broadcast(BackToLobbyMsg{});
  broadcast_lobby();
  link_->flush();
}

void HostSession::leave() {
  if (left_) return;
  left_ = true;
  // After a race the results stand: the clients just see the host go.
  if (phase_ != Phase::Finished) {
    const bool racing = phase_ == Phase::Loading || phase_ == Phase::Racing;
    broadcast(StopMsg{racing ? "The host left the race." : "The host closed the lobby."});
  }
  // The Stop has to go out before the links are closed; the second flush is for the disconnects.
  link_->flush();
  link_->disconnect_all();
  link_->flush();
  peers_.clear();
  phase_ = Phase::Failed;
  // status() shows this line unless failure_ already holds a reason.
  status_ = "You left.";
}

}  // namespace online
