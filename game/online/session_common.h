#pragma once
// What the host's and the client's sessions share: the race set-up, the
// frames known so far, the phase and the failure line, and the bookkeeping of
// malformed messages. Private to game/online (and its tests and fuzz target).

#include <chrono>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/net/net_link.h"
#include "game/online/online_messages.h"
#include "game/online/online_session.h"

namespace online {

/// Events taken from the link in one pump at most: a flood of packets is worked off over
/// several frames instead of stalling one.
inline constexpr int kMaxEventsPerPump = 256;
/// A client that sends no input for this long while racing is dropped (the computer drives).
inline constexpr std::chrono::milliseconds kSilentClientDrop{5000};
/// Unconfirmed inputs and frames are sent again at least this often.
inline constexpr std::chrono::milliseconds kResendEvery{30};

using Clock = std::chrono::steady_clock;

class SessionCommon : public Session {
 public:
  // RaceLink
  const RaceSetup& setup() const override { return setup_; }
  bool started() const override { return phase_ == Phase::Racing || phase_ == Phase::Finished; }
  int input_delay() const override { return input_delay_; }
  bool frame_ready(uint32_t frame) const override { return frame < frames_.size(); }
  FrameInputs frame_inputs(uint32_t frame) const override {
    return frame < frames_.size() ? frames_[frame] : FrameInputs{};
  }
  void mark_finished() override {
    if (phase_ == Phase::Racing) phase_ = Phase::Finished;
  }
  std::string failure() const override { return failure_; }

  // Session
  Phase phase() const override { return phase_; }
  int local_slot() const override { return setup_.local_slot; }
  const LobbyView& lobby() const override { return lobby_; }

  /// Messages refused since the session began (bad bytes, wrong sender, out of range).
  int malformed_messages() const { return malformed_; }
  /// The link underneath (tests send through it directly).
  engine::net::Link& link() { return *link_; }

 protected:
  SessionCommon(std::unique_ptr<engine::net::Link> link, SessionOptions options);

  /// Counts a refused message; the first from each peer gets one log line naming it.
  void refuse_message(uint32_t peer, const std::string& why);
  void send(uint32_t peer, const Message& m, engine::net::Delivery how);
  /// Frames 0 … input_delay − 1 carry no input; every machine starts with them.
  void start_frames(int input_delay);
  /// Everything that arrived, at most kMaxEventsPerPump events; `handle` takes each.
  template <class Handler>
  void drain(Handler&& handle) {
    engine::net::LinkEvent ev;
    for (int k = 0; k < kMaxEventsPerPump && link_->poll(ev, 0); ++k) handle(ev);
  }

  std::unique_ptr<engine::net::Link> link_;
  SessionOptions options_;
  RaceSetup setup_;
  LobbyView lobby_;
  Phase phase_ = Phase::Lobby;
  int input_delay_ = 2;
  std::vector<FrameInputs> frames_;
  std::string failure_;
  std::string status_;
  int malformed_ = 0;
  std::set<uint32_t> peers_logged_;  // peers whose malformed message was logged already
};

/// "The race went out of step with the host at 12.40 s and was stopped." for the frame whose
/// hashes differed.
std::string desync_line(uint32_t frame);

}  // namespace online
