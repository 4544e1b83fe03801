/*
 * Registers the `online host` and `online join` commands and runs a whole race from the options
 * they fill in. run_online builds a World and a Session, then takes them through lobby, track
 * loading and the race's frames; these stages hand back an empty string or a failure line, and the
 * first failure skips the rest. While waiting, the stages poll: advance the session, look for
 * failure, test a deadline, sleep a millisecond. The session is shared through
 * Session::set_current, and the World has to be destroyed before it.
 */
#include "apps/online_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "apps/option_checks.h"
#include "apps/race_report.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/script_player.h"
#include "engine/net/address.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/game_modes.h"
#include "game/common/pref_keys.h"
#include "game/online/content_hash.h"
#include "game/online/online_race.h"
#include "game/online/online_race_driver.h"
#include "game/online/online_session.h"
#include "game/online/race_state_hash.h"
#include "game/online/session_host.h"

namespace {

using Clock = std::chrono::steady_clock;
using online::Session;

/// Without a frame for this long, a running race is given up (the session notices a host that
/// left much sooner; this bounds a hung run).
constexpr double kRaceStallSeconds = 30;
/// After its race the host stays this long at most for clients still running their last frames.
constexpr double kHostLingerSeconds = 15;

// The clock is steady, so setting the machine's time during a run neither cuts a deadline short
// nor stretches it.
double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void nap() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

/// The World of a headless online run: the game's content, its build list, the store (in
/// memory unless --data-dir names a folder) and the script of the local player's input.
struct HeadlessGame {
  explicit HeadlessGame(const OnlineOptions& o) : world(config(o)) {
    world.scenes().load_build_list();
    world.set_store(o.data_dir.empty() ? std::make_unique<engine::Store>(":memory:")
                                       : engine::Store::open_in_folder(o.data_dir));
    if (!o.script.empty()) {
      script.emplace(engine::ScriptedInput::load(o.script));
      world.add_system(*script);
    }
    world.add_system(report);
  }
  // Static because the constructor calls it to initialise `world`, before any member exists.
  static engine::WorldConfig config(const OnlineOptions& o) {
    engine::WorldConfig cfg;
    cfg.content_dir = o.content;
    return cfg;
  }

  // Declared first, so it is built before the script and the report and destroyed after them; keep
  // this order, as both are registered with it.
  engine::World world;
  std::optional<engine::ScriptPlayer> script;
  RaceReport report;
};

int fail(std::string line) {
  // Searching backwards from position 0 can match only at the start, and 8 is the prefix's length:
  // "online: refused" comes out as "vexo: online: refused", not with the word twice.
  if (line.rfind("online: ", 0) == 0) line.erase(0, 8);  // the network link's lines name it already
  std::cerr << "vexo: online: " << line << "\n";
  return 1;
}

/// The lobby until the race is set up: the host starts once --players players are in and ready.
/// Empty when the session reached Loading, else the line to fail with.
std::string wait_in_lobby(Session& session, const OnlineOptions& o) {
  const Clock::time_point begun = Clock::now();
  bool ready_sent = false;
  // The phase is read again after the pump below, because pumping is what moves the session on; a
  // client leaves this loop without ever calling start_race.
  while (session.phase() != Session::Phase::Loading) {
    session.pump();
    const Session::Phase phase = session.phase();
    if (phase == Session::Phase::Failed) return session.status();
    if (phase == Session::Phase::Lobby && !ready_sent) {
      session.set_ready(true);  // headless players are ready at once
      ready_sent = true;
    }
    if (session.is_host() && session.can_start()) {
      // Counts only the entries marked present, so an empty place in the lobby's list does not
      // help to reach --players.
      int present = 0;
      for (const online::LobbyPlayer& p : session.lobby().players) present += p.present ? 1 : 0;
      if (present >= o.players) {
        session.start_race();
        // Goes straight back to the phase test, so a start made just at the deadline is not
        // reported as a timeout.
        continue;
      }
    }
    if (seconds_since(begun) > o.timeout) {
      char line[160];
      // The status is of unknown length; snprintf cuts the line to the buffer instead of running
      // past it.
      std::snprintf(line, sizeof line, "no race started within %g s (%s)", o.timeout, session.status().c_str());
      return line;
    }
    nap();
  }
  return {};
}

/// Loads the track and steps the World until every machine has loaded. Empty or the failure.
std::string load_track(Session& session, HeadlessGame& game, const OnlineOptions& o) {
  engine::World& world = game.world;
  // Stored before the scene is loaded, so the mode is already in place when the scene's objects
  // first run.
  world.store().set_string(PrefKeys::Which_GameMode, std::string(GameMode::OnlineMultiPlayer));
  world.scenes().load_scene(session.setup().track_scene);
  const Clock::time_point begun = Clock::now();
  for (int frames = 0; !session.started(); ++frames) {
    session.pump();
    if (!session.failure().empty()) return session.failure();
    if (session.phase() == Session::Phase::Failed) return session.status();
    if (seconds_since(begun) > o.timeout) return "the other players did not load the track in time";
    // The race gets some frames to appear: the test first counts at frames == 11, after the World
    // has been stepped 11 times (0 to 10).
    if (frames > 10 && !online::OnlineRace::Of(world))
      return "the scene " + session.setup().track_scene + " has no online race";
    // A fixed step whatever the wall time, so loading does not depend on how fast this machine
    // loops.
    world.step_frame_us(online::kFrameUs);
    nap();
  }
  return {};
}

/// How smoothly the frames came: the wall time between frames, when the race keeps to real time.
struct FrameFigures {
  std::vector<double> gaps_ms;  // per frame run
  double stalled_ms = 0;        // time with a frame due and its inputs not there yet

  void print(const Session& session) const {
    // Nothing is recorded in an unpaced run, so no line is printed; the return also keeps size() -
    // 1 and back() below from being used on an empty vector.
    if (gaps_ms.empty()) return;
    std::vector<double> g = gaps_ms;
    std::sort(g.begin(), g.end());
    // Picks the nearest rank in the sorted copy: with 5 gaps the median is index 0.5 * 4 + 0.5 =
    // 2.5, cut to 2, the third value. The min keeps the index inside the vector.
    auto at = [&g](double q) { return g[std::min(g.size() - 1, static_cast<size_t>(q * (g.size() - 1) + 0.5))]; };
    const auto hitches = std::count_if(g.begin(), g.end(), [](double ms) { return ms > 40.0; });
    char line[256];
    std::snprintf(line, sizeof line,
                  "frames: %zu, input delay %d frames (%d ms), frame time median %.1f ms, p99 %.1f ms, "
                  "max %.1f ms, %ld frames over 40 ms, waited for inputs %.0f ms in all, corrections 0\n",
                  g.size(), session.input_delay(), session.input_delay() * online::kFrameUs / 1000, at(0.5),
                  at(0.99), g.back(), static_cast<long>(hitches), stalled_ms);
    std::cout << line;
  }
};

/// Runs the race's frames until its results are final. Empty or the failure.
std::string race(Session& session, HeadlessGame& game, online::OnlineRaceDriver& driver, bool paced,
                 FrameFigures& figures) {
  engine::World& world = game.world;
  Clock::time_point last_frame = Clock::now();
  Clock::time_point last_tick = last_frame;
  constexpr double kFrameMs = online::kFrameUs / 1000.0;
  while (true) {
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - last_tick).count();
    last_tick = now;
    // Taken before the tick, so that the first frames can be told apart below.
    const uint32_t before = driver.frame();
    const int ran = driver.tick(world, elapsed, paced);
    if (!session.failure().empty()) return session.failure();
    // Looked up anew after each tick instead of being kept, since the tick steps the World that
    // holds it.
    const online::OnlineRace* race = online::OnlineRace::Of(world);
    if (!race) return "the track scene has no online race";
    if (!race->failureText.empty()) return race->failureText;
    if (race->raceOver) {
      session.mark_finished();
      return {};
    }
    if (ran > 0) {
      // Frames run from frame 0 are left out: last_frame then still holds the time this function
      // began, not that of an earlier frame.
      if (paced && before > 0) {
        // Frames run in one tick share the time evenly: 3 frames after 60 ms give three gaps of 20
        // ms.
        const double gap = seconds_since(last_frame) * 1000.0 / ran;
        for (int i = 0; i < ran; ++i) figures.gaps_ms.push_back(gap);
        // Only the part beyond a normal frame counts as stalled. With 20 ms frames the limit is 30
        // ms, so one frame after 50 ms adds 30 ms.
        if (gap > kFrameMs * 1.5) figures.stalled_ms += (gap - kFrameMs) * ran;
      }
      last_frame = Clock::now();
    } else {
      // The text repeats the value of kRaceStallSeconds, so change both together. No nap follows a
      // tick that ran frames, which lets a late machine catch up.
      if (seconds_since(last_frame) > kRaceStallSeconds) return "no frame arrived for 30 s";
      nap();
    }
  }
}

/// The host keeps relaying until the clients have run their last frames and gone.
void linger(Session& session) {
  // The cast gives null for a joined session, so a client leaves at once and only the host waits.
  auto* host = dynamic_cast<online::HostSession*>(&session);
  if (!host) return;
  const Clock::time_point begun = Clock::now();
  while (host->players_present() > 1 && seconds_since(begun) < kHostLingerSeconds) {
    session.pump();
    nap();
  }
}

}  // namespace

// The options and the callback keep references to `o`, so it has to outlive the parsing of `app`.
CLI::App* add_online_command(CLI::App& app, OnlineOptions& o) {
  CLI::App* online_cmd = app.add_subcommand("online", "An online race without a window: host one or join one");
  online_cmd->require_subcommand(1);
  CLI::App* host = online_cmd->add_subcommand("host", "Host a race and wait for the other players");
  CLI::App* join = online_cmd->add_subcommand("join", "Join the race hosted at ADDRESS[:PORT]");
  host->callback([&o] { o.hosting = true; });
  join->add_option("address", o.address, "The host's address, with its port after a colon")->required();
  host->add_option("--port", o.port, "Port to host on (default 27960)")->check(CLI::Range(1, 65535));
  host->add_option("--players", o.players, "Human players in all, this one included: 2 … 4")
      ->check(CLI::Range(2, online::kMaxPlayers));
  host->add_option("--track", o.track, "Track scene of the race (default Track_01)")
      ->check([](const std::string& s) {
        // CLI11 takes an empty string from a check as a pass and any other text as the error to
        // show.
        return online::valid_track(s) ? std::string() : std::string("expected a track scene's name");
      });
  host->add_option("--laps", o.laps, "Laps of the race: 1 … 9")->check(CLI::Range(1, 9));
  // Both commands write to the same fields; exactly one is parsed in a run, so they cannot
  // overwrite each other.
  for (CLI::App* cmd : {host, join}) {
    cmd->add_option("--name", o.name, "Name shown to the others (16 characters at most)");
    cmd->add_option("--car", o.car, "Car: index in the first grid slot's car list")->check(CLI::NonNegativeNumber);
    cmd->add_flag("--autopilot", o.autopilot, "The computer drives this player's car");
    cmd->add_option("--script", o.script, "Timed input events (JSON) for this player")->check(CLI::ExistingFile);
    cmd->add_option("--timeout", o.timeout, "Seconds to wait for the players or the start (default 120)")
        ->check(option_checks::FiniteNumber)
        ->check(CLI::Range(1.0, 86400.0));
    cmd->add_option("--data-dir", o.data_dir, "Folder of the saved preferences (default: none, kept in memory)")
        ->check(option_checks::NonEmptyPath);
    cmd->add_option("--content", o.content, "Folder the scenes and assets are read from")
        ->check(option_checks::NonEmptyPath);
    cmd->add_flag("--paced", o.paced, "Keep to real time as a windowed game does, and print the frame figures");
    cmd->add_option("--log-level", o.log_level, "debug, info, warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
  }
  return online_cmd;
}

int run_online(OnlineOptions& o) {
  engine::log::Level level;
  engine::log::parse_level(o.log_level, level);
  engine::log::set_level(level);
  try {
    option_checks::check_content(o.content, true);
    option_checks::check_car(o.car, o.content);
    std::string error;
    online::SessionOptions so;
    so.name = o.name.empty() ? (o.hosting ? "Host" : "Player") : o.name;
    so.car = o.car;
    so.autopilot = o.autopilot;
    so.game_version = online::GameVersion();
    so.content_hash = online::ContentHash(o.content, &error);
    if (!error.empty()) return fail(error);

    // The World goes before the session: the race in its scene holds on to the session.
    auto game = std::make_unique<HeadlessGame>(o);
    // Only the host names a track by option; a client takes the scene from the session's setup
    // once the lobby is done.
    if (o.hosting && game->world.scenes().index_of(o.track) < 0)
      return fail("--track: no scene named \"" + o.track + "\" in the scene list");
    // Every exit after set_current goes through this order or repeats it; `s` refers to the
    // current session, so do not use it after the call.
    auto end_session = [&game] {
      game.reset();
      Session::set_current(nullptr);
    };
    std::unique_ptr<Session> session;
    if (o.hosting) {
      session = Session::host(o.port, so, error);
    } else {
      const std::optional<engine::net::Address> at = engine::net::parse_address(o.address, o.port, error);
      if (!at) return fail(error);
      session = Session::join(at->host, at->port, so, error);
    }
    if (!session) return fail(error);
    // Taken before the move below: moving the unique_ptr hands over ownership but leaves the
    // Session at the same address.
    Session& s = *session;
    if (s.is_host()) {
      s.set_track(o.track);
      s.set_laps(o.laps);
      engine::log::info("online: hosting on port " + std::to_string(s.port()) + ", waiting for " +
                        std::to_string(o.players - 1) + " more players");
    }
    Session::set_current(std::move(session));

    std::string failure = wait_in_lobby(s, o);
    if (failure.empty()) failure = load_track(s, *game, o);
    online::OnlineRaceDriver driver(s);
    FrameFigures figures;
    if (failure.empty()) failure = race(s, *game, driver, o.paced, figures);
    if (!failure.empty()) {
      end_session();
      return fail(failure);
    }
    std::cout << game->report.table(game->world);
    char line[64];
    std::snprintf(line, sizeof line, "state hash: %016llx\n",
                  static_cast<unsigned long long>(online::final_hash(game->world)));
    std::cout << line;
    figures.print(s);
    std::cout << std::flush;
    // The results are flushed first, so they can be read while the host still waits for the
    // clients, up to 15 s.
    linger(s);
    end_session();
    return 0;
  } catch (const std::exception& e) {
    // Leaving the try block has already destroyed `game`, so the World is gone before the session
    // here too.
    Session::set_current(nullptr);
    return fail(e.what());
  }
}
