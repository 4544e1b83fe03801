/*
 * Gives both kinds of session their shared start-up, sending, refusal count and opening frames,
 * and words the line shown when race states differ.
 */
#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "game/online/session_common.h"

namespace online {

SessionCommon::SessionCommon(std::unique_ptr<engine::net::Link> link, SessionOptions options)
    : link_(std::move(link)), options_(std::move(options)) {
  options_.name = clean_name(options_.name);
  options_.car = std::clamp(options_.car, 0, kDefaultCarLimit - 1);
  lobby_.players.resize(kMaxPlayers);
}

void SessionCommon::refuse_message(uint32_t peer, const std::string& why) {
  ++malformed_;
  if (peers_logged_.insert(peer).second)
    engine::log::warning("online: peer " + std::to_string(peer) + " sent a message that was refused (" + why +
                         "); further ones from it are dropped without a line");
}

void SessionCommon::send(uint32_t peer, const Message& m, engine::net::Delivery how) {
  const std::vector<uint8_t> bytes = encode(m);
  link_->send(peer, bytes, how);
}

void SessionCommon::start_frames(int input_delay) {
  input_delay_ = input_delay;
  // With a delay of 3, frames 0, 1 and 2 exist at once, so frames_.size() is 3 and the first frame
  // that needs real inputs is 3.
  frames_.assign(static_cast<size_t>(input_delay), FrameInputs{});
}

std::string desync_line(uint32_t frame) {
  char line[128];
  // Frame 49 gives (49 + 1) * 20000 / 1e6 = 1.00 s, the end of that frame.
  std::snprintf(line, sizeof line, "The race went out of step with the host at %.2f s and was stopped.",
                (static_cast<double>(frame) + 1.0) * kFrameUs / 1e6);
  return line;
}

}  // namespace online
