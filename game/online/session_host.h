#pragma once
// The host's session: the lobby's truth, the handshake, and the relay that
// turns every slot's inputs into frames for everyone. on_connected /
// on_message / on_disconnected take what the link delivers, so tests and the
// fuzz target can hand it bytes as if from a peer without a socket.

#include <array>
#include <map>
#include <optional>

#include "game/online/session_common.h"

namespace online {

class HostSession final : public SessionCommon {
 public:
  /// `link` hosts; `car_limit`: car indices a client may pick are below it.
  HostSession(std::unique_ptr<engine::net::Link> link, SessionOptions options, int car_limit = kDefaultCarLimit);
  ~HostSession() override;

  // RaceLink
  void pump() override;
  void mark_loaded() override;
  void submit_local(uint32_t frame, uint8_t bits) override;
  void report_hash(uint32_t frame, uint64_t hash) override;

  // Session
  bool is_host() const override { return true; }
  std::string status() const override;
  uint16_t port() const override { return link_->port(); }
  void set_car(int car) override;
  void set_ready(bool ready) override;
  void leave() override;
  void back_to_lobby() override;
  void set_track(const std::string& track_scene) override;
  void set_laps(int laps) override;
  bool can_start() const override;
  bool start_race() override;

  void on_connected(uint32_t peer);
  void on_message(uint32_t peer, std::span<const uint8_t> bytes);
  void on_disconnected(uint32_t peer);

  /// Players connected now, the host included.
  int players_present() const;
  /// How long a racing client may stay silent before the computer takes its car (tests shorten it).
  void set_silent_drop(std::chrono::milliseconds after) { silent_drop_ = after; }

 private:
  static constexpr int kRing = 256;  // inputs kept per slot, ahead of the next frame to fill
  static constexpr uint32_t kMaxInputAhead = 64;  // an input further ahead than this is a lie

  struct Peer {
    int lobby_slot = -1;  // -1: not (yet) a player
    int race_slot = -1;   // its grid slot while a race is set up
    bool refused = false;
    Clock::time_point refused_at{};
    bool loaded = false;
    bool left = false;  // said Leave: its disconnect is no surprise
    uint32_t next_needed = 0;
    size_t frames_sent_upto = 0;
    Clock::time_point last_send{};
    Clock::time_point last_input{};
    uint32_t ping_id = 0;
    Clock::time_point ping_sent{};
    bool ping_outstanding = false;
    std::vector<double> rtt_ms;  // the last few round trips
    std::map<uint32_t, uint64_t> hashes;  // its hashes the host has not reached yet
  };
  struct SlotInput {
    uint32_t frame = UINT32_MAX;
    uint8_t bits = 0;
  };

  void handle(const Message& m, uint32_t peer, Peer& p);
  void on_hello(const HelloMsg& m, uint32_t peer, Peer& p);
  void on_input(const InputMsg& m, uint32_t peer, Peer& p);
  void on_hash(const StateHashMsg& m, uint32_t peer, Peer& p);
  void refuse(uint32_t peer, Peer& p, const std::string& reason);
  void broadcast(const Message& m);
  void broadcast_lobby();
  void drop_player(Peer& p);
  void fill_frames();
  void send_frames();
  void check_loaded();
  void check_silent_clients();
  void ping_clients();
  void compare_hashes(Peer& p);
  void stop_race(const std::string& reason);
  int choose_input_delay() const;
  void store_input(int race_slot, uint32_t frame, uint8_t bits);

  int car_limit_;
  std::chrono::milliseconds silent_drop_ = kSilentClientDrop;
  std::map<uint32_t, Peer> peers_;
  std::array<std::array<SlotInput, kRing>, kMaxPlayers> inputs_{};
  uint8_t dropped_mask_ = 0;
  bool loaded_here_ = false;
  bool left_ = false;
  std::map<uint32_t, uint64_t> own_hashes_;
  uint32_t next_ping_id_ = 1;
};

}  // namespace online
