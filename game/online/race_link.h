#pragma once
// What an online race needs from the network, and nothing more: the race's
// set-up, and the inputs of every player for every frame.
//
// Every machine simulates the whole race. The engine is deterministic, so the
// machines stay in step as long as they apply the same inputs on the same
// frames: a frame is 20 ms (one physics step) and runs only once the inputs of
// all players for it have arrived. The local player's input is scheduled
// input_delay() frames ahead, which hides the network's delay; frames below
// input_delay() have no input. Once a second the machines compare a hash of the
// race state; a difference stops the race with a message.
//
// online::Session (online_session.h) is the network implementation; tests use
// a local one.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace online {

inline constexpr int kMaxPlayers = 4;
inline constexpr int kFrameUs = 20000;      ///< one lockstep frame: one physics step
inline constexpr int kHashEveryFrames = 50;  ///< the state hash is compared once a second

/// One player's controls in one frame.
namespace InputBits {
inline constexpr uint8_t Accelerate = 1;
inline constexpr uint8_t Brake = 2;
inline constexpr uint8_t Left = 4;
inline constexpr uint8_t Right = 8;
inline constexpr uint8_t Respawn = 16;
inline constexpr uint8_t All = 31;
}  // namespace InputBits

struct RacePlayer {
  std::string name;        ///< up to 16 characters, as typed in the lobby
  int car = 0;             ///< index in the first grid slot's car list (as --car)
  bool autopilot = false;  ///< the computer drives this player's car on every machine
};

struct RaceSetup {
  std::string track_scene;          ///< a track scene's name, e.g. "Track_01"
  int laps = 3;                     ///< 1 … 9
  uint64_t seed = 1;                ///< the World's random numbers are reseeded with it at frame 0
  int local_slot = 0;               ///< this machine's player, 0-based (= grid slot = playerNumber − 1)
  std::vector<RacePlayer> players;  ///< index = grid slot; 2 … kMaxPlayers; computer cars fill the rest of the grid
};

struct FrameInputs {
  std::array<uint8_t, kMaxPlayers> bits{};  ///< per slot, InputBits
  uint8_t computer_mask = 0;                ///< bit s: slot s's player left; the computer drives it from here on
};

class RaceLink {
 public:
  virtual ~RaceLink() = default;

  virtual const RaceSetup& setup() const = 0;
  /// Sends and receives what is waiting; call it every rendered frame and while waiting.
  virtual void pump() = 0;
  /// The track scene is loaded here and its grid is ready: frame 0 waits for every machine.
  virtual void mark_loaded() = 0;
  /// Every machine has loaded: frames may run.
  virtual bool started() const = 0;
  virtual int input_delay() const = 0;
  /// The local player's controls sampled while frame `frame` is next to run; they apply to
  /// frame + input_delay(). Call once per frame run, in order.
  virtual void submit_local(uint32_t frame, uint8_t bits) = 0;
  /// True once every player's input for `frame` is known here.
  virtual bool frame_ready(uint32_t frame) const = 0;
  /// Valid when frame_ready(frame); frames below input_delay() are all zero.
  virtual FrameInputs frame_inputs(uint32_t frame) const = 0;
  /// This machine's race-state hash after running `frame` (every kHashEveryFrames frames).
  virtual void report_hash(uint32_t frame, uint64_t hash) = 0;
  /// This machine finished the race (every car finished, or the race ended): results are final.
  virtual void mark_finished() = 0;
  /// Empty while all is well; otherwise one line for the player ("The host left the race.",
  /// "The race went out of step with the host at 12.40 s and was stopped.") and the race stops.
  virtual std::string failure() const = 0;
};

}  // namespace online
