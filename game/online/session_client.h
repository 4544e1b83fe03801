#pragma once
// A client's session: joins the host's lobby, mirrors the lobby the host
// sends, sends its own input (again and again until the host's frames confirm
// it) and takes the frames the host relays.

#include <deque>

#include "game/online/session_common.h"

namespace online {

class ClientSession final : public SessionCommon {
 public:
  ClientSession(std::unique_ptr<engine::net::Link> link, std::string address, uint16_t port, SessionOptions options);
  ~ClientSession() override;

  // RaceLink
  void pump() override;
  void mark_loaded() override;
  void submit_local(uint32_t frame, uint8_t bits) override;
  void report_hash(uint32_t frame, uint64_t hash) override;

  // Session
  bool is_host() const override { return false; }
  std::string status() const override;
  uint16_t port() const override { return port_; }
  void set_car(int car) override;
  void set_ready(bool ready) override;
  void leave() override;
  void back_to_lobby() override {}  // the host takes everyone back; its word arrives by itself
  void set_track(const std::string&) override {}
  void set_laps(int) override {}
  bool can_start() const override { return false; }
  bool start_race() override { return false; }

  void on_message(std::span<const uint8_t> bytes);

 private:
  static constexpr uint32_t kHost = 1;  // a client's only peer
  static constexpr uint32_t kMaxFramesAhead = 1024;  // frames further ahead than this are a lie

  void handle(const Message& m);
  void on_frames(const FramesMsg& m);
  void send_update();
  void send_inputs(bool force);
  void fail(const std::string& line);

  std::string address_;
  uint16_t port_;
  bool welcomed_ = false;
  bool host_gone_ = false;  // disconnected, refused, or this side left
  bool left_ = false;
  int lobby_slot_ = -1;
  int car_ = 0;
  bool ready_ = false;
  std::deque<uint8_t> unconfirmed_;  // local inputs of frames unconfirmed_first_ …
  uint32_t unconfirmed_first_ = 0;
  bool inputs_changed_ = false;
  Clock::time_point last_input_send_{};
};

}  // namespace online
