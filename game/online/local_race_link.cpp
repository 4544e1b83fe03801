/*
 * Each frame's inputs are worked out on request from recorded lists: local bits by frame number,
 * scripted changes per slot, and departures. Asking again without new calls gives the same answer.
 * Submit the local bits first and check frame_ready before reading a frame.
 */
#include "game/online/local_race_link.h"

#include <algorithm>
#include <cassert>

namespace online {

LocalRaceLink::LocalRaceLink(RaceSetup setup, int input_delay)
    : setup_(std::move(setup)), delay_(std::max(input_delay, 0)), scripted_(kMaxPlayers) {}

void LocalRaceLink::set_input(int slot, uint8_t bits, uint32_t from) {
  assert(slot >= 0 && slot < kMaxPlayers);
  scripted_[static_cast<size_t>(slot)].push_back({from, static_cast<uint8_t>(bits & InputBits::All)});
}

void LocalRaceLink::leave(int slot, uint32_t from) {
  assert(slot >= 0 && slot < kMaxPlayers);
  left_.emplace_back(slot, from);
}

uint8_t LocalRaceLink::submitted(uint32_t frame) const { return frame < local_.size() ? local_[frame] : 0; }

void LocalRaceLink::submit_local(uint32_t frame, uint8_t bits) {
  // Frames jumped over are filled with 0, and since frame_ready looks only at the size, they count
  // as submitted.
  if (local_.size() <= frame) local_.resize(frame + 1, 0);
  local_[frame] = bits & InputBits::All;
}

bool LocalRaceLink::frame_ready(uint32_t frame) const {
  if (frame >= ready_below_) return false;
  // The local controls of frame f − delay must have been submitted.
  return frame < static_cast<uint32_t>(delay_) || frame - static_cast<uint32_t>(delay_) < local_.size();
}

FrameInputs LocalRaceLink::frame_inputs(uint32_t frame) const {
  FrameInputs in;
  if (frame < static_cast<uint32_t>(delay_)) return in;  // no one's controls reach these frames
  for (int s = 0; s < kMaxPlayers; ++s) {
    uint8_t bits = 0;
    // The latest change at or before the frame, in call order.
    uint32_t best = 0;
    bool any = false;
    // With changes from frame 10 and then from frame 5, frame 12 uses the one from 10 although it
    // was added first. When two share a start frame, the >= lets the later call win.
    for (const Change& c : scripted_[static_cast<size_t>(s)])
      if (c.from <= frame && (!any || c.from >= best)) {
        best = c.from;
        bits = c.bits;
        any = true;
      }
    if (s == setup_.local_slot) bits |= submitted(frame - static_cast<uint32_t>(delay_));
    in.bits[static_cast<size_t>(s)] = bits;
  }
  for (const auto& [slot, from] : left_)
    if (from <= frame) in.computer_mask |= static_cast<uint8_t>(1u << slot);
  return in;
}

}  // namespace online
