#include "apps/report.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "apps/report_output.h"
#include "apps/report_progress.h"
#include "apps/report_runner.h"

namespace {

namespace fs = std::filesystem;

/// A bad option or an unusable folder: one line, then exit code 1.
struct ReportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The limit each race runs under: far beyond any race that ends, so only a stuck one reaches it.
constexpr int kRaceFrameLimit = 200000;
/// scripts/report_plot.py's exit code when matplotlib cannot be imported.
constexpr int kPlotNoMatplotlib = 3;

/// The names of the build list's scenes that start with "Track_", in build order.
std::vector<std::string> tracks_of(const std::string& content) {
  const std::string path = (fs::path(content) / "project.json").string();
  std::ifstream in(path);
  if (!in) throw ReportError(path + ": cannot read the build list");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw ReportError(path + ": not valid JSON (" + e.what() + ")");
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    throw ReportError(path + ": field 'scenes': expected a list of scenes");
  std::vector<std::string> tracks;
  for (const nlohmann::json& scene : doc["scenes"]) {
    if (!scene.is_object() || !scene.contains("name") || !scene["name"].is_string()) continue;
    const std::string name = scene["name"].get<std::string>();
    if (name.rfind("Track_", 0) == 0) tracks.push_back(name);
  }
  return tracks;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

/// The tracks to race: the asked ones (each checked against the build list), else all of them.
std::vector<std::string> chosen_tracks(const ReportOptions& o) {
  const std::vector<std::string> known = tracks_of(o.content);
  const std::string list = (fs::path(o.content) / "project.json").string();
  if (o.tracks.empty()) {
    if (known.empty()) throw ReportError(list + ": no scene whose name starts with Track_");
    return known;
  }
  std::vector<std::string> out;
  for (const std::string& t : o.tracks) {
    if (std::find(known.begin(), known.end(), t) == known.end())
      throw ReportError("--tracks: no track named \"" + t + "\" in " + list + " (tracks: " + joined(known) + ")");
    if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  }
  return out;
}

std::vector<int> chosen_difficulties(const ReportOptions& o) {
  if (o.difficulties.empty()) return {0, 1, 2};
  std::vector<int> out;
  for (int d : o.difficulties) {
    if (d < 0 || d > 2)
      throw ReportError("--difficulties: " + std::to_string(d) + " is not a difficulty (0 Easy, 1 Medium, 2 Expert)");
    if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  }
  return out;
}

/// The program that runs the races: the given path, else the running executable.
std::string race_program(const ReportOptions& o) {
  if (o.executable.find('/') != std::string::npos) return fs::absolute(o.executable).string();
  std::error_code ec;
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  if (ec) throw ReportError("cannot find this program to start the races (" + ec.message() + ")");
  return self.string();
}

/// scripts/report_plot.py next to an installed game, else in the source tree this was built from.
fs::path plot_script() {
  std::error_code ec;
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = self.parent_path().parent_path() / "share" / "vexo-racer" / "scripts" / "report_plot.py";
    if (fs::exists(installed)) return installed;
  }
  return fs::path(VEXO_SOURCE_CONTENT).parent_path() / "scripts" / "report_plot.py";
}

fs::path make_work_dir() {
  std::string pattern = (fs::temp_directory_path() / "vexo-report-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw ReportError("cannot make a temporary folder for the races");
  return pattern;
}

/// The rows of one race from its results file; throws std::runtime_error saying what is wrong.
std::vector<ReportRow> rows_of(const RaceRecord& race, const fs::path& results) {
  std::ifstream in(results);
  if (!in) throw std::runtime_error("no results file");
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::vector<ReportRow> rows;
  auto seconds = [](const nlohmann::json& v) { return v.is_number() ? v.get<double>() : 0.0; };
  for (const nlohmann::json& car : doc.at("cars")) {
    ReportRow r;
    r.track = race.track;
    r.difficulty = race.difficulty;
    r.seed = race.seed;
    r.car = car.at("car").get<std::string>();
    r.driver = car.at("driver").get<std::string>();
    r.place = car.at("place").get<int>();
    r.race_time = seconds(car.at("race_time"));
    r.best_lap = seconds(car.at("best_lap"));
    r.respawns = car.at("respawns").get<int>();
    r.finished = car.at("finished").get<bool>();
    r.laps = car.at("laps").get<int>();
    rows.push_back(r);
  }
  return rows;
}

/// Fills in a race's rows and failure from how its process ended. A race that failed keeps the
/// results it wrote (the frame limit still writes them): the cars that got to the line count.
void collect(RaceRecord& race, const fs::path& dir, const ProcessOutcome& outcome) {
  std::string problem;
  try {
    race.rows = rows_of(race, dir / "results.json");
  } catch (const std::exception& e) {
    problem = std::string("unreadable results (") + e.what() + ")";
    race.rows.clear();
  }
  if (!outcome.succeeded()) {
    race.failure = outcome.describe();
    const std::string last = last_line_of((dir / "race.log").string());
    if (!last.empty()) race.failure += ": " + last;
  } else if (!problem.empty()) {
    race.failure = problem;
  } else if (race.rows.empty()) {
    race.failure = "no cars raced (is there a lap counter in the scene?)";
  }
}

std::string how_it_went(const RaceRecord& race, const ProcessOutcome& outcome) {
  const std::string name = race.track + " " + difficulty_name(race.difficulty) + " seed " + std::to_string(race.seed);
  const auto finished = std::count_if(race.rows.begin(), race.rows.end(), [](const ReportRow& r) { return r.finished; });
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f s", outcome.seconds);
  const std::string cars = std::to_string(finished) + " of " + std::to_string(race.rows.size()) + " cars finished";
  if (race.failure.empty()) return name + ": " + cars + ", " + secs;
  return name + " FAILED: " + race.failure + (race.rows.empty() ? "" : "; " + cars);
}

/// Draws times.png; returns false when the picture is missing for a reason that is a fault
/// (not merely python3 or matplotlib being absent, which only warns).
bool draw_picture(const fs::path& out, const fs::path& work) {
  const fs::path script = plot_script();
  const fs::path png = out / "times.png";
  std::error_code ec;
  fs::remove(png, ec);  // a picture of an earlier run must not pass for this one's
  if (!fs::exists(script)) {
    std::cerr << "vexo report: times.png not drawn: " << script.string() << " is missing\n";
    return false;
  }
  // Debian's own python3 first: that is where python3-matplotlib goes, whatever python3 comes
  // first on PATH (a pyenv or a virtual environment); then the one on PATH.
  std::vector<std::string> pythons;
  if (access("/usr/bin/python3", X_OK) == 0) pythons.push_back("/usr/bin/python3");
  pythons.push_back("python3");
  bool found_python = false;
  const std::string log = (work / "plot.log").string();
  for (const std::string& python : pythons) {
    ProcessOutcome outcome;
    run_processes({ProcessJob{{python, script.string(), (out / "races.csv").string(), png.string()}, log}}, 1, 300.0,
                  [&](size_t, const ProcessOutcome& o) { outcome = o; }, nullptr);
    if (outcome.succeeded()) return true;
    if (outcome.end == ProcessOutcome::End::NotStarted ||
        (outcome.end == ProcessOutcome::End::Exited && outcome.code == 127))
      continue;
    found_python = true;
    if (outcome.end == ProcessOutcome::End::Exited && outcome.code == kPlotNoMatplotlib) continue;
    std::cerr << "vexo report: times.png not drawn: " << python << " " << script.filename().string() << " "
              << outcome.describe() << ": " << last_line_of(log) << "\n";
    return false;
  }
  if (found_python)
    std::cerr << "vexo report: warning: times.png not drawn: python3 has no matplotlib (Debian package "
                 "python3-matplotlib; bash scripts/deps.sh as root installs it); races.csv and summary.md are "
                 "complete\n";
  else
    std::cerr << "vexo report: warning: times.png not drawn: python3 is not installed (bash scripts/deps.sh as "
                 "root installs it); races.csv and summary.md are complete\n";
  return true;
}

int run(const ReportOptions& o) {
  if (o.races < 1) throw ReportError("--races: " + std::to_string(o.races) + " races; at least 1 is needed");
  if (o.jobs < 0) throw ReportError("--jobs: " + std::to_string(o.jobs) + "; 0 (every core) or more is needed");
  if (o.out.empty()) throw ReportError("--out: no folder given for the files");
  ReportRun run;
  run.tracks = chosen_tracks(o);
  run.difficulties = chosen_difficulties(o);
  run.races = o.races;
  const std::string program = race_program(o);
  const fs::path out = o.out;
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec || !fs::is_directory(out)) throw ReportError("--out: cannot make the folder " + out.string());
  const fs::path failed_logs = out / "failed";
  fs::remove_all(failed_logs, ec);  // logs of an earlier run's failures would mislead

  for (const std::string& track : run.tracks)
    for (int difficulty : run.difficulties)
      for (int seed = 1; seed <= o.races; ++seed) run.records.push_back({track, difficulty, seed, {}, {}, {}});
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  run.jobs = static_cast<int>(std::min<size_t>(o.jobs > 0 ? o.jobs : cores, run.records.size()));

  const fs::path work = make_work_dir();
  std::vector<ProcessJob> jobs;
  for (size_t i = 0; i < run.records.size(); ++i) {
    const RaceRecord& r = run.records[i];
    const fs::path dir = work / ("race-" + std::to_string(i));
    fs::create_directories(dir / "data", ec);
    // --players 1: a fresh data folder has no player count, and without one the second
    // grid slot gets no driver at all.
    jobs.push_back({{program, "--headless", "--scene", r.track, "--mode", "Arcade", "--players", "1", "--autopilot",
                     "--until", "all-finished", "--seed", std::to_string(r.seed), "--difficulty",
                     std::to_string(r.difficulty), "--frames", std::to_string(kRaceFrameLimit), "--data-dir",
                     (dir / "data").string(), "--content", o.content, "--log-level", "error", "--results-json",
                     (dir / "results.json").string()},
                    (dir / "race.log").string()});
  }

  std::cerr << "vexo report: " << run.records.size() << " races (" << joined(run.tracks) << "; difficulties";
  for (int d : run.difficulties) std::cerr << " " << d;
  std::cerr << "; seeds 1 to " << o.races << "), " << run.jobs << " at a time\n";
  ReportProgress progress(static_cast<int>(run.records.size()), std::cerr, isatty(STDERR_FILENO) == 1);
  int failed = 0;
  const auto start = std::chrono::steady_clock::now();
  run_processes(
      jobs, run.jobs, o.race_timeout_seconds,
      [&](size_t i, const ProcessOutcome& outcome) {
        RaceRecord& race = run.records[i];
        const fs::path dir = work / ("race-" + std::to_string(i));
        collect(race, dir, outcome);
        if (!race.failure.empty()) {
          ++failed;
          const std::string name =
              race.track + "-d" + std::to_string(race.difficulty) + "-seed" + std::to_string(race.seed) + ".log";
          std::error_code copy_ec;
          fs::create_directories(failed_logs, copy_ec);
          fs::copy_file(dir / "race.log", failed_logs / name, fs::copy_options::overwrite_existing, copy_ec);
          if (!copy_ec) race.log = "failed/" + name;
        }
        progress.race_done(how_it_went(race, outcome), !race.failure.empty());
      },
      [&] { progress.tick(); });
  progress.finish();
  run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  bool files_ok = true;
  try {
    write_races_csv((out / "races.csv").string(), run.records);
    write_summary_md((out / "summary.md").string(), run);
  } catch (const std::exception& e) {
    std::cerr << "vexo report: " << e.what() << "\n";
    files_ok = false;
  }
  if (files_ok && !draw_picture(out, work)) files_ok = false;
  fs::remove_all(work, ec);

  char wall[32];
  std::snprintf(wall, sizeof wall, "%.1f s", run.wall_seconds);
  std::cerr << "vexo report: " << run.records.size() << " races in " << wall << " with " << run.jobs
            << " at a time; " << failed << " failed; files in " << out.string() << "\n";
  return files_ok && failed == 0 ? 0 : 1;
}

}  // namespace

int run_report(const ReportOptions& options) {
  try {
    return run(options);
  } catch (const ReportError& e) {
    std::cerr << "vexo report: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "vexo report: error: " << e.what() << "\n";
    return 1;
  }
}
