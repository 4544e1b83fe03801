#pragma once
// online::Session: one machine's side of an online race, from the lobby to the
// results. The host keeps the lobby (who is in, their cars, who is ready, the
// track and laps) and relays every player's inputs to everyone; the clients
// join by address. It outlives scene changes (Session::current()), so the lobby
// scene and the track scene talk to the same session.
//
// The handshake refuses a client whose game version or content differs from
// the host's, or a full lobby, with a message the client shows as is. Every
// message from the network is checked for size and range before use (see
// online_messages.h); a malformed one is dropped and counted, never trusted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/online/race_link.h"

namespace online {

struct LobbyPlayer {
  bool present = false;
  std::string name;
  int car = 0;
  bool ready = false;
  bool autopilot = false;
};

struct LobbyView {
  std::vector<LobbyPlayer> players;  ///< kMaxPlayers entries, index = slot; slot 0 is the host
  std::string track_scene = "Track_01";
  int laps = 3;
};

struct SessionOptions {
  std::string name = "Player";   ///< shown to the others (cut to 16 characters)
  int car = 0;
  bool autopilot = false;        ///< the computer drives this player's car (tests, demos)
  std::string game_version;      ///< refused when it differs from the host's
  uint64_t content_hash = 0;     ///< content_hash.h; refused when it differs from the host's
};

class Session : public RaceLink {
 public:
  enum class Phase { Connecting, Lobby, Loading, Racing, Finished, Failed };
  static constexpr uint16_t kDefaultPort = 27960;

  /// Hosts a lobby on `port` (every address). nullptr and `error` when the port cannot be used.
  static std::unique_ptr<Session> host(uint16_t port, SessionOptions options, std::string& error);
  /// Starts joining the lobby at `address`:`port`; phase() is Connecting until the host answers.
  static std::unique_ptr<Session> join(const std::string& address, uint16_t port, SessionOptions options,
                                       std::string& error);

  /// The session of this run, if any (kept across scene changes).
  static Session* current();
  static void set_current(std::unique_ptr<Session> session);  ///< nullptr ends it (leaves politely)

  virtual Phase phase() const = 0;
  virtual bool is_host() const = 0;
  virtual int local_slot() const = 0;
  virtual const LobbyView& lobby() const = 0;
  /// One line for the lobby page: "Waiting for players…", "Connecting to 192.168.1.20:27960…",
  /// "Refused: the host runs another version of the game (1.4.0).", "The host closed the lobby."
  virtual std::string status() const = 0;
  /// The port the host listens on (for the lobby page).
  virtual uint16_t port() const = 0;

  // Everyone (sent to the host; the lobby view changes once it answers).
  virtual void set_car(int car) = 0;
  virtual void set_ready(bool ready) = 0;
  /// Leaves the lobby or the race; the others see the player go (in a race the computer takes
  /// over the car). The session is Failed afterwards.
  virtual void leave() = 0;
  /// After a race (phase Finished): back to the lobby with the same players, ready flags cleared.
  virtual void back_to_lobby() = 0;

  // The host only (ignored on a client).
  virtual void set_track(const std::string& track_scene) = 0;
  virtual void set_laps(int laps) = 0;
  /// At least two players present and every present player ready.
  virtual bool can_start() const = 0;
  /// Fixes the race set-up (seed, input delay from the measured round trips) and tells everyone
  /// to load the track; phase() becomes Loading. False when !can_start().
  virtual bool start_race() = 0;
};

}  // namespace online
