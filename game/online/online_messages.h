#pragma once
// The messages of an online session, as they travel between the host and the
// clients, with their byte encoding.
//
// Every message starts with a type byte; numbers are little-endian, strings
// are a length byte and that many bytes. decode() checks everything a
// message claims (its type, its exact or bounded size, counts, names, car
// indices, laps, slots, track names, input bits) and refuses a message with
// bytes left over, so a message that decodes is safe to use as it is. It never
// throws and never reads past the end. What decode cannot know (is a frame
// number near the receiver's own?) the session checks.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/online/race_link.h"

namespace online {

/// Raised whenever the messages change: a host refuses a client of another protocol.
inline constexpr uint16_t kProtocolVersion = 1;
inline constexpr size_t kMaxNameBytes = 16;
inline constexpr size_t kMaxTrackBytes = 32;
inline constexpr size_t kMaxVersionBytes = 32;
inline constexpr size_t kMaxReasonBytes = 200;
inline constexpr int kMaxFramesPerMessage = 32;  ///< inputs or frames in one Input / Frames message
inline constexpr int kDefaultCarLimit = 64;      ///< car indices are below this unless the receiver knows better
inline constexpr int kMaxInputDelay = 12;

enum class MessageType : uint8_t {
  Hello = 1,
  Welcome = 2,
  Refuse = 3,
  Lobby = 4,
  PlayerUpdate = 5,
  StartRace = 6,
  Loaded = 7,
  Go = 8,
  Input = 9,
  Frames = 10,
  StateHash = 11,
  Stop = 12,
  Leave = 13,
  BackToLobby = 14,
  Ping = 15,
  Pong = 16,
};

/// Client -> host, first message: who is asking to join.
struct HelloMsg {
  uint16_t protocol = kProtocolVersion;
  std::string game_version;
  uint64_t content_hash = 0;
  std::string name;
  int car = 0;
  bool autopilot = false;
};
/// Host -> client: accepted, in `slot`.
struct WelcomeMsg {
  int slot = 0;
};
/// Host -> client: not accepted; the line the client shows.
struct RefuseMsg {
  std::string reason;
};
struct LobbySlot {
  bool present = false;
  std::string name;  ///< empty when not present
  int car = 0;
  bool ready = false;
  bool autopilot = false;
};
/// Host -> all: the whole lobby, sent on every change.
struct LobbyMsg {
  std::array<LobbySlot, kMaxPlayers> players{};
  std::string track;
  int laps = 3;
};
/// Client -> host: its car and ready flag.
struct PlayerUpdateMsg {
  int car = 0;
  bool ready = false;
};
/// Host -> all: the race set-up; load the track.
struct StartRaceMsg {
  std::string track;
  int laps = 3;
  uint64_t seed = 1;
  int input_delay = 2;
  std::vector<RacePlayer> players;  ///< 2 … kMaxPlayers, index = slot
  int your_slot = 0;                ///< the receiver's slot, below players.size()
};
struct LoadedMsg {};  ///< client -> host: the track is loaded here
struct GoMsg {};      ///< host -> all: everyone has loaded; frame 0 may run
/// Client -> host: the local inputs of frames first_frame … first_frame + count − 1, sent again
/// until the host's frames confirm them, so one lost packet costs nothing. `next_needed` is the
/// first frame this client has not received yet (the host resends from there).
struct InputMsg {
  uint32_t next_needed = 0;
  uint32_t first_frame = 0;
  std::vector<uint8_t> bits;  ///< 0 … kMaxFramesPerMessage entries, each within InputBits::All
};
/// Host -> all: every slot's input for frames first_frame … first_frame + count − 1.
struct FramesMsg {
  uint32_t first_frame = 0;
  std::vector<FrameInputs> frames;  ///< 1 … kMaxFramesPerMessage entries
};
/// Client -> host: the race-state hash after running `frame`.
struct StateHashMsg {
  uint32_t frame = 0;
  uint64_t hash = 0;
};
/// Host -> all: the race is stopped; the line everyone shows.
struct StopMsg {
  std::string reason;
};
struct LeaveMsg {};        ///< client -> host: this player goes
struct BackToLobbyMsg {};  ///< host -> all: the race is over, back to the lobby
/// Round-trip measurement: the host pings, the client answers with the same id.
struct PingMsg {
  uint32_t id = 0;
};
struct PongMsg {
  uint32_t id = 0;
};

using Message = std::variant<HelloMsg, WelcomeMsg, RefuseMsg, LobbyMsg, PlayerUpdateMsg, StartRaceMsg, LoadedMsg,
                             GoMsg, InputMsg, FramesMsg, StateHashMsg, StopMsg, LeaveMsg, BackToLobbyMsg, PingMsg,
                             PongMsg>;

/// A decoded message, or why it was refused (one short line, for the log).
struct Decoded {
  std::optional<Message> message;
  std::string error;
};

/// The bytes of `message`. Values out of range are the sender's mistake: they are clamped or cut
/// (names to 16 bytes) so that the receiver's checks never refuse what this side sends.
std::vector<uint8_t> encode(const Message& message);
/// Checks and decodes one message. `car_limit`: car indices must be below it (at most
/// kDefaultCarLimit).
Decoded decode(std::span<const uint8_t> bytes, int car_limit = kDefaultCarLimit);

/// 1 … 16 bytes of well-formed UTF-8 without control characters.
bool valid_name(std::string_view name);
/// [A-Za-z0-9_]{1,32}.
bool valid_track(std::string_view track);
/// `name` made valid: control characters and broken UTF-8 dropped, cut to 16 bytes on a
/// character boundary; `fallback` when nothing is left.
std::string clean_name(std::string_view name, std::string_view fallback = "Player");

}  // namespace online
