// Vexo Racer: the game executable. Without a window (--headless) it steps
// frames deterministically and can dump the whole state afterwards.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/object_file.h"
#include "engine/input/script_player.h"
#include "engine/platform/application.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "apps/championship_run.h"
#include "apps/ghost_info.h"
#include "apps/online_run.h"
#include "apps/option_checks.h"
#include "apps/race_report.h"
#include "apps/report.h"
#include "apps/validate.h"
#include "apps/windowed.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
#include "engine/audio/synth.h"
#include "game/race/init_mobile_inputs.h"
#include "game/common/pref_keys.h"
#include "game/progress/ghost_race.h"
#include "game/progress/lap_counter.h"
#include "game/race/game_manager.h"
#include "game/frontend/house_ads.h"

namespace {

namespace fs = std::filesystem;
using option_checks::FiniteNumber;
using option_checks::NonEmptyPath;
using option_checks::NotNegative;

/// The game's content: next to an installed binary, else the source tree it was built from.
std::string find_content(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0);
  fs::path installed = exe.parent_path().parent_path() / "share" / "vexo-racer" / "content";
  if (fs::exists(installed / "project.json")) return installed.string();
  return VEXO_SOURCE_CONTENT;
}

struct Options {
  bool headless = false;
  std::string scene;
  int frames = 300;
  double frame_time = 1.0 / 60.0;
  uint64_t seed = 1;
  std::string data_dir;
  std::string content;
  std::string dump;
  std::string script;
  std::string ghost;  // a ghost file to race against in a time trial
  std::string log_level = "info";
  bool list_components = false;
  std::string window = "1280x720";
  bool fullscreen = false;
  int quality = -1;  // graphics quality level for this run; -1: the stored one
  std::string screenshot;
  bool fps = false;
  bool frame_time_given = false;
  std::string audio_file;  // record the game's sound into this WAV file
  bool touch = false;      // show the on-screen touch controls on a desktop
  // Race choices, stored as the menu would store them before the track opens.
  std::string mode;
  int players = 0;
  int difficulty = -1;
  int car = -1;
  bool autopilot = false;
  std::string until;  // "", "race-finished", "all-finished" or "championship-finished"
  std::string results_json;  // every car's result after the run, for `vexo report`
  bool frames_given = false;
  std::string ads = "log";  // advertising service: "log" (debug lines, never an advert) or "house"
};

/// Writes the race choices given on the command line into the store.
void store_race_choices(const Options& o, engine::Store& store) {
  if (!o.mode.empty()) store.set_string(PrefKeys::Which_GameMode, o.mode);
  if (o.players > 0) store.set_int(PrefKeys::HowManyPlayers, o.players);
  if (o.difficulty >= 0) store.set_int(PrefKeys::DifficultyChoise, o.difficulty);
  if (o.car >= 0) store.set_int(PrefKeys::PlayerCarLastSelection(0), o.car);
}

/// Every component type with its designer fields at their defaults: the inspector's view.
void list_components() {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  engine::World scratch;
  auto& holder = scratch.create_object("inspector");
  holder.set_active(false);  // no creation calls: the fields stay at their defaults
  for (const engine::ComponentTypeInfo* t : engine::component_types()) {
    engine::Component& c = holder.add_component_ptr(t->create());
    out[std::string(t->name)] = engine::dump_fields(c);
  }
  std::cout << out.dump(2) << "\n";
}

/// --dump: every object and component field after the run.
void write_dump(const Options& o, const engine::World& world) {
  if (o.dump.empty()) return;
  std::ofstream out(o.dump);
  if (!out) throw engine::DataError(o.dump + ": cannot write the dump file");
  out << engine::dump_world(world).dump(2) << "\n";
}

int run(const Options& o, const char* argv0) {
  engine::log::Level level;
  engine::log::parse_level(o.log_level, level);
  engine::log::set_level(level);
  if (o.list_components) {
    list_components();
    return 0;
  }

  // Everything that can be checked is checked before the first write (store, recording).
  option_checks::check_output_file("--dump", o.dump);
  option_checks::check_output_file("--results-json", o.results_json);
  option_checks::check_output_file("--screenshot", o.screenshot);
  option_checks::check_output_file("--audio-file", o.audio_file);
  const std::string data_dir = o.data_dir.empty() ? engine::Store::default_folder() : o.data_dir;
  std::error_code ec;
  if (fs::exists(data_dir, ec) && !fs::is_directory(data_dir, ec))
    throw std::runtime_error("--data-dir " + data_dir + ": is a file, not a folder");
  engine::WorldConfig cfg;
  cfg.content_dir = o.content.empty() ? find_content(argv0) : o.content;
  cfg.seed = o.seed;
  option_checks::check_content(cfg.content_dir, !o.content.empty());
  option_checks::check_car(o.car, cfg.content_dir);
  std::optional<engine::ScriptedInput> script_input;
  if (!o.script.empty()) script_input.emplace(engine::ScriptedInput::load(o.script));
  GhostRace::CommandLineGhost() = o.ghost;

  // The backend and the audio system outlive the World's voices, so they are declared first;
  // the device is opened once the scene is known to exist.
  std::unique_ptr<engine::AudioBackend> audio;
  engine::AudioSystem audio_system;
  engine::World world(cfg);
  world.scenes().load_build_list();
  option_checks::check_scene(world.scenes(), o.scene);
  // --ads house: the game's own adverts (its tracks) instead of the logging service. MyAppStart
  // starts the service with the app key of content/assets/ads_settings.json.
  std::optional<HouseAds> house_ads;
  if (o.ads == "house") engine::Ads::install(&house_ads.emplace(world));

  // Sound: headless runs are silent unless recording.
  if (!o.headless || !o.audio_file.empty()) {
    engine::OpenAlOptions ao;
    if (!o.audio_file.empty()) {
      ao.output = engine::OpenAlOptions::Output::Render;  // exactly the frame time, however fast the run
      ao.file = o.audio_file;
    }
    audio = engine::OpenAlBackend::open(ao);  // nullptr: said once, the game runs silent
  }
  engine::AudioBackend::install(audio.get());
  InitMobileInputs::b_TouchControls = o.touch;

  world.add_system(audio_system);
  world.set_store(engine::Store::open_in_folder(data_dir));
  store_race_choices(o, world.store());
  engine::log::debug("store: " + world.store().path());

  std::optional<engine::ScriptPlayer> script;
  if (script_input) {
    script.emplace(std::move(*script_input));
    world.add_system(*script);
  }

  // --autopilot drives player 1's car in every race of the run, however it is reached.
  Game_Manager::autopilotEveryRace = o.autopilot;
  if (o.scene.empty())
    world.scenes().load_scene(0);
  else
    world.scenes().load_scene(o.scene);
  // The sound files are committed and only read (an installed content folder may be read-only);
  // a missing one is named, after the scene has loaded so a scene's error stays the only line.
  engine::synth::report_missing_sounds(cfg.content_dir + "/sounds");

  RaceReport report;
  world.add_system(report);
  // With --autopilot a championship also goes on by itself from one race to the next.
  championship_run::PagePresser page_presser;
  if (o.autopilot) world.add_system(page_presser);

  if (!o.headless) {
    WindowedOptions w;
    option_checks::parse_window(o.window, w.width, w.height);
    w.fullscreen = o.fullscreen;
    w.quality = o.quality;
    w.frames = o.frames_given || !o.screenshot.empty() ? o.frames : 0;
    w.screenshot = o.screenshot;
    w.show_fps = o.fps;
    w.frame_time = o.frame_time_given ? o.frame_time : 0.0;
    w.data_dir = data_dir;
    const int rc = run_windowed(world, w);
    write_dump(o, world);
    return rc;
  }

  const int64_t dt = static_cast<int64_t>(o.frame_time * 1e6 + 0.5);
  if (o.until.empty()) {
    for (int i = 0; i < o.frames && !engine::Application::quit_requested(); ++i) world.step_frame_us(dt);
    if (!o.results_json.empty()) report.write_results(world, o.results_json);
  } else {
    // Run until the race reaches the asked state; the frame count is the limit.
    const int limit = o.frames_given ? o.frames : 200000;
    auto reached = [&] {
      if (o.until == "championship-finished") return championship_run::finished(world);
      return o.until == "race-finished" ? RaceReport::result_page_shown(world) : RaceReport::all_cars_finished(world);
    };
    int i = 0;
    for (; i < limit && !reached(); ++i) world.step_frame_us(dt);
    // Written also when the race did not get there: the cars that finished still count.
    if (!o.results_json.empty()) report.write_results(world, o.results_json);
    if (!reached()) {
      std::cerr << report.table(world);
      throw std::runtime_error("--until " + o.until + ": not reached within " + std::to_string(limit) +
                               " frames (" + std::to_string(world.time()) + " s)");
    }
    engine::log::info("--until " + o.until + ": reached after " + std::to_string(i) + " frames (" +
                      std::to_string(world.time()) + " s)");
  }
  if ((!o.until.empty() || o.autopilot) && world.find_component<LapCounter>()) std::cout << report.table(world);
  if (o.until == "championship-finished") std::cout << "\nchampionship standings\n" << championship_run::table(world);

  write_dump(o, world);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Vexo Racer - arcade racing"};
  Options o;
  app.add_flag("--headless", o.headless, "Run without a window, stepping frames as fast as possible");
  app.add_option("--scene", o.scene, "Scene to open (default: build index 0, the start page)");
  app.add_option("--frames", o.frames, "Number of frames to run headless")->check(CLI::NonNegativeNumber);
  app.add_option("--frame-time", o.frame_time, "Seconds per frame")->check(FiniteNumber)->check(CLI::Range(0.0001, 1.0));
  app.add_option("--seed", o.seed, "Seed of the random numbers")->check(NotNegative);
  app.add_option("--data-dir", o.data_dir, "Folder of the saved preferences (default: the user's data folder)")
      ->check(NonEmptyPath);
  app.add_option("--content", o.content, "Folder the scenes and assets are read from")->check(NonEmptyPath);
  app.add_option("--dump", o.dump, "Write every object and component field as JSON after the run")
      ->check(NonEmptyPath);
  app.add_option("--script", o.script, "Timed input events (JSON) to play back")->check(NonEmptyPath);
  app.add_option("--ghost", o.ghost, "Race a time trial against this ghost file instead of the track's own")
      ->check(CLI::ExistingFile);
  app.add_option("--log-level", o.log_level, "debug, info, warning, error or off")
      ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
  app.add_option("--mode", o.mode, "Game mode of the next race")
      ->check(CLI::IsMember({"Arcade", "TimeTrial", "Championship"}));
  app.add_option("--players", o.players, "Human players: 1, or 2 on a split screen")->check(CLI::Range(1, 2));
  app.add_option("--difficulty", o.difficulty, "Computer drivers: 0 Easy, 1 Medium, 2 Expert")
      ->check(CLI::Range(0, 2));
  app.add_option("--car", o.car, "Player 1's car: index in the first grid slot's car list")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--autopilot", o.autopilot, "The computer drives player 1's car too (demos, soak tests)");
  app.add_option("--until", o.until, "Run headless until the race reaches this point (--frames is the limit)")
      ->check(CLI::IsMember({"race-finished", "all-finished", "championship-finished"}));
  app.add_option("--results-json", o.results_json,
                 "After a headless run, write every car's place, time, best lap, respawns and laps as JSON")
      ->check(NonEmptyPath);
  app.add_option("--window", o.window, "Window size, WIDTHxHEIGHT")->check([](const std::string& s) {
    int w = 0, h = 0;
    return option_checks::parse_window(s, w, h)
               ? std::string()
               : std::string("expected WIDTHxHEIGHT from 1x1 to 16384x16384, e.g. 1280x720");
  });
  app.add_flag("--fullscreen", o.fullscreen, "Full screen at the desktop's resolution");
  app.add_option("--quality", o.quality, "Graphics quality for this run: 0 Low, 1 Medium, 2 High, 3 Ultra (not stored)")
      ->check(CLI::Range(0, 3));
  app.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG (with --frames N, fixed frames)")
      ->check(NonEmptyPath);
  app.add_flag("--fps", o.fps, "Show the frame rate in the bottom-left corner");
  app.add_option("--audio-file", o.audio_file, "Record the game's sound into this WAV file (also headless)")
      ->check(NonEmptyPath);
  app.add_flag("--touch", o.touch, "Show the on-screen touch controls");
  app.add_option("--ads", o.ads, "Advertising: log (debug lines only) or house (the game's own adverts)")
      ->check(CLI::IsMember({"log", "house"}));
  app.add_flag("--list-components", o.list_components,
               "Print every component type with its designer fields and their defaults, then exit");
  // Designer tools: `vexo validate` and `vexo report` (see apps/validate.h, apps/report.h).
  ValidateOptions validate;
  CLI::App* validate_cmd = app.add_subcommand("validate", "Check every scene, template and asset for authoring faults");
  validate_cmd->add_option("--content", validate.content, "Folder the scenes and assets are read from")
      ->check(NonEmptyPath);
  std::string ghost_file;
  CLI::App* ghost_cmd = app.add_subcommand("ghost-info", "Print a ghost file's track, car, time and length");
  ghost_cmd->add_option("file", ghost_file, "The ghost file")->required()->check(CLI::ExistingFile);
  ReportOptions report;
  CLI::App* report_cmd = app.add_subcommand("report", "Seeded headless races per track and difficulty, summed up");
  report_cmd->add_option("--content", report.content, "Folder the scenes and assets are read from")
      ->check(NonEmptyPath);
  report_cmd->add_option("--races", report.races, "Races per track and difficulty")->check(CLI::Range(1, 100000));
  report_cmd->add_option("--tracks", report.tracks, "Tracks to race (default: every track)")->delimiter(',');
  report_cmd->add_option("--difficulties", report.difficulties, "Difficulties to race (default: 0,1,2)")
      ->delimiter(',')
      ->check(CLI::Range(0, 2));
  report_cmd->add_option("--jobs", report.jobs, "Races at a time (default: every core)")->check(CLI::Range(0, 1024));
  report_cmd->add_option("--out", report.out, "Folder for races.csv, summary.md and times.png")
      ->required()
      ->check(NonEmptyPath);
  OnlineOptions online_options;
  CLI::App* online_cmd = add_online_command(app, online_options);
  // One line per refused option, like every other error of the game.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "vexo: error: " + std::string(e.what()) + " (see --help)\n";
  });
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  if (*validate_cmd) {
    if (validate.content.empty()) validate.content = find_content(argv[0]);
    return run_validate(validate);
  }
  if (*ghost_cmd) return run_ghost_info(ghost_file);
  if (*report_cmd) {
    if (report.content.empty()) report.content = find_content(argv[0]);
    report.executable = argv[0];
    return run_report(report);
  }
  if (*online_cmd) {
    if (online_options.content.empty()) online_options.content = find_content(argv[0]);
    return run_online(online_options);
  }
  o.frames_given = app.count("--frames") > 0;
  o.frame_time_given = app.count("--frame-time") > 0;
  try {
    return run(o, argv[0]);
  } catch (const std::exception& e) {
    // Data, store and script errors arrive here as one line that names the file and field.
    std::cerr << "vexo: error: " << e.what() << "\n";
    return 1;
  }
}
