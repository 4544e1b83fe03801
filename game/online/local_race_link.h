#pragma once
// LocalRaceLink: an online race's link without a network, for tests and for a
// race on one machine. The caller plays the other machines: it sets each
// slot's controls from a frame on, holds frames back (a late player), lets a
// player leave, or fails the link. The local player's submitted controls
// arrive input_delay() frames later, as over the network; a slot's scripted
// controls are added to them, so two links given the same script produce the
// same frames whatever their local slot is.
//
// started() turns true at mark_loaded() (no one else to wait for).

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/online/race_link.h"

namespace online {

class LocalRaceLink : public RaceLink {
 public:
  explicit LocalRaceLink(RaceSetup setup, int input_delay = 3);

  // ---------------------------------------------------------------- the other machines
  /// Slot `slot` holds `bits` from frame `from` on (until a later call changes them).
  void set_input(int slot, uint8_t bits, uint32_t from);
  /// Frames from `frame` on are not ready until release() (everyone else is late).
  void hold_from(uint32_t frame) { ready_below_ = frame; }
  void release() { ready_below_ = std::numeric_limits<uint32_t>::max(); }
  /// Slot `slot`'s player left: the computer drives it from frame `from` on.
  void leave(int slot, uint32_t from);
  /// The link breaks with this line for the player.
  void fail(std::string message) { failure_ = std::move(message); }

  // ---------------------------------------------------------------- what the race did
  bool loaded() const { return loaded_; }
  bool finished() const { return finished_; }
  /// (frame, hash) in the order reported.
  const std::vector<std::pair<uint32_t, uint64_t>>& hashes() const { return hashes_; }
  /// The local bits submitted for `frame` (before the delay), 0 when none.
  uint8_t submitted(uint32_t frame) const;

  // ---------------------------------------------------------------- RaceLink
  const RaceSetup& setup() const override { return setup_; }
  void pump() override {}
  void mark_loaded() override { loaded_ = true; }
  bool started() const override { return loaded_; }
  int input_delay() const override { return delay_; }
  void submit_local(uint32_t frame, uint8_t bits) override;
  bool frame_ready(uint32_t frame) const override;
  FrameInputs frame_inputs(uint32_t frame) const override;
  void report_hash(uint32_t frame, uint64_t hash) override { hashes_.emplace_back(frame, hash); }
  void mark_finished() override { finished_ = true; }
  std::string failure() const override { return failure_; }

 private:
  struct Change {
    uint32_t from;
    uint8_t bits;
  };
  RaceSetup setup_;
  int delay_;
  std::vector<std::vector<Change>> scripted_;  ///< per slot, in call order
  std::vector<uint8_t> local_;                 ///< submitted bits, index = frame
  std::vector<std::pair<int, uint32_t>> left_;  ///< (slot, from)
  std::vector<std::pair<uint32_t, uint64_t>> hashes_;
  uint32_t ready_below_ = std::numeric_limits<uint32_t>::max();
  bool loaded_ = false;
  bool finished_ = false;
  std::string failure_;
};

}  // namespace online
