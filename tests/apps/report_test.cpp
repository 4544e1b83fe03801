// `vexo report` from the outside (races.csv, summary.md, times.png, failures,
// bad options), the statistics summary.md is made of, and the plot script.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "apps/report_stats.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

// What a shell command left behind. The tests print `output` when a check fails, so the cause
// shows in the test log.
struct ProcessResult {
  // The exit code, or -1 when the process did not exit by itself, for example when a signal ended
  // it.
  int code;
  std::string output;  // standard output and error together
};

// Runs `cmd` as shell text, so spaces and quotes in it mean what they mean to the shell. The pipe
// is read to its end before pclose waits, because a child with much output would otherwise block
// on a full pipe.
ProcessResult shell(const std::string& cmd) {
  // popen in "r" mode captures standard output only; the redirection brings error messages into
  // the same text.
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  // pclose gives a wait status, not the exit code: on Linux an exit with 1 arrives as 256, hence
  // the macros below.
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// `env` goes in front of the command as a shell assignment such as PYTHONPATH=dir, so it holds for
// this one process and not for later tests.
ProcessResult vexo_report(const std::string& args, const std::string& env = "") {
  return shell(env + " " + std::string(VEXO_BINARY_DIR) + "/apps/vexo report " + args);
}

// Found beside the content folder: /x/content leads to /x/scripts/report_plot.py. The constant
// must have no trailing slash, since parent_path would then only strip the slash.
std::string plot_script() { return (fs::path(VEXO_SOURCE_CONTENT).parent_path() / "scripts/report_plot.py").string(); }

/// Debian's python3 when there is one (where python3-matplotlib goes, as the report uses it), else PATH's.
std::string python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Starts an interpreter on each call and judges by its exit code. It has to use the same python()
// as the plot tests, or the answer would be about another installation.
bool matplotlib_importable() { return shell(python() + " -c 'import matplotlib'").code == 0; }

constexpr const char* kNoMatplotlib =
    "python3 cannot import matplotlib (Debian package python3-matplotlib; scripts/deps.sh installs it as root)";

// The whole file, bytes unchanged. A file that cannot be opened gives an empty string and no
// error, so a missing file shows up in the callers' size and content checks.
std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Blank lines are dropped, so the sizes compared in the tests count lines with text, and a newline
// at the end of the file adds nothing.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// Splits at every comma, with no support for quoted fields. Empty fields are kept, because the
// tests address columns by index.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, ',');) out.push_back(f);
  // getline yields nothing after a final comma: "a,b," would give two fields instead of three
  // without this.
  if (!line.empty() && line.back() == ',') out.push_back("");
  return out;
}

// rfind with position 0 can match only at the very start, so this compares the file's signature
// without searching the rest. An empty or missing file is not a PNG.
bool is_png(const std::string& path) { return read(path).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

// ---------------------------------------------------------------- statistics

TEST(ReportStats, MedianAndQuartilesInterpolateBetweenNeighbouringTimes) {
  struct Case {
    std::vector<double> times;
    double q1, median, q3;
  };
  // A quartile sits at index q * (n - 1) of the sorted times. For {1, 2, 3, 4}, q1 is at 0.75, so
  // 1 + 0.75 * 1 = 1.75. In the last case q1 is at 1.25, between 181 and 185: 181 + 0.25 * 4 =
  // 182.
  const Case cases[] = {
      {{5, 1, 4, 2, 3}, 2, 3, 4},  // any order
      {{1, 2, 3, 4}, 1.75, 2.5, 3.25},
      {{10, 20}, 12.5, 15, 17.5},
      {{7}, 7, 7, 7},
      {{180.5, 181.0, 190.25, 200.0, 240.0, 185.0}, 182.0, 187.625, 197.5625},
  };
  for (const Case& c : cases) {
    const std::optional<TimeSpread> s = spread_of(c.times);
    ASSERT_TRUE(s.has_value());
    EXPECT_DOUBLE_EQ(s->q1, c.q1) << ::testing::PrintToString(c.times);
    EXPECT_DOUBLE_EQ(s->median, c.median) << ::testing::PrintToString(c.times);
    EXPECT_DOUBLE_EQ(s->q3, c.q3) << ::testing::PrintToString(c.times);
    EXPECT_DOUBLE_EQ(s->iqr(), c.q3 - c.q1);
  }
  // No times means no value, so that a missing result cannot be taken for a time of 0.
  EXPECT_FALSE(spread_of({}).has_value());
}

TEST(ReportStats, SummaryTakesFinishedTimesAndCountsRespawnsPerLapDriven) {
  auto row = [](std::string car, bool finished, double time, int laps, int respawns) {
    ReportRow r;
    r.track = "Track_01";
    r.car = std::move(car);
    r.finished = finished;
    r.race_time = time;
    r.laps = laps;
    r.respawns = respawns;
    return r;
  };
  const GroupSummary s = summarize({row("A", true, 110, 3, 2), row("B", true, 100, 3, 0), row("C", false, 0, 1, 1),
                                    row("", false, 0, 0, 0)});  // the last: a race without results
  // Four rows but three cars: the row with an empty car name is counted neither here nor among the
  // unfinished.
  EXPECT_EQ(s.cars, 3);
  EXPECT_EQ(s.cars_not_finished, 1);
  ASSERT_TRUE(s.race_times.has_value());
  EXPECT_DOUBLE_EQ(s.race_times->median, 105.0);  // the unfinished car's 0 is not a time
  ASSERT_TRUE(s.respawns_per_car_lap.has_value());
  // Respawns 2 + 0 + 1 over laps 3 + 3 + 1. The unfinished car counts here, although its time does
  // not.
  EXPECT_DOUBLE_EQ(*s.respawns_per_car_lap, 3.0 / 7.0);

  // Two respawns in zero laps have no rate, so the optional stays empty instead of holding a
  // division by zero.
  const GroupSummary none = summarize({row("C", false, 0, 0, 2)});
  EXPECT_EQ(none.cars_not_finished, 1);
  EXPECT_FALSE(none.race_times.has_value());
  EXPECT_FALSE(none.respawns_per_car_lap.has_value());
}

TEST(ReportStats, ComputerCarsAreSummedUpApartFromTheAutopilot) {
  auto row = [](std::string driver, int place, bool finished, double time) {
    ReportRow r;
    r.car = "Car";
    r.driver = std::move(driver);
    r.place = place;
    r.finished = finished;
    r.race_time = time;
    return r;
  };
  // Two races: the autopilot first in one, last in the other; a computer car that did not finish.
  const DriverSplit s = split_by_driver({row("autopilot", 1, true, 100), row("computer", 2, true, 104),
                                         row("computer", 3, true, 110), row("computer", 4, false, 0),
                                         row("autopilot", 3, true, 120), row("computer", 1, true, 108),
                                         row("computer", 2, true, 112), row("player", 4, true, 300)});
  ASSERT_TRUE(s.computer_times.has_value());
  // Index 0.75 of the four sorted times: 104 + 0.75 * 4 = 107. The third quartile is at index
  // 2.25: 110 + 0.25 * 2 = 110.5.
  EXPECT_DOUBLE_EQ(s.computer_times->q1, 107.0);  // 104 108 110 112: neither the autopilot's nor the player's
  EXPECT_DOUBLE_EQ(s.computer_times->median, 109.0);
  EXPECT_DOUBLE_EQ(s.computer_times->q3, 110.5);
  ASSERT_TRUE(s.autopilot_times.has_value());
  EXPECT_DOUBLE_EQ(s.autopilot_times->median, 110.0);
  EXPECT_EQ(s.autopilot_races, 2);
  // A win is first place; the third place in the other race adds to the races only.
  EXPECT_EQ(s.autopilot_wins, 1);

  const DriverSplit none = split_by_driver({row("computer", 0, false, 0)});
  EXPECT_FALSE(none.computer_times.has_value());
  EXPECT_FALSE(none.autopilot_times.has_value());
  EXPECT_EQ(none.autopilot_races, 0);
}

// ---------------------------------------------------------------- the command

class Report : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("report"); }
  void TearDown() override { fs::remove_all(dir_); }
  // A folder per test, removed afterwards; the tests put their output and made-up content here.
  std::string dir_;
};

TEST_F(Report, SmallRunWritesOneRowPerCarAndASummaryOfThem) {
  const std::string out = dir_ + "/out";
  ProcessResult r = vexo_report("--races 2 --tracks Track_01 --difficulties 1 --jobs 2 --out " + out);
  ASSERT_EQ(r.code, 0) << r.output;

  const std::vector<std::string> csv = lines_of(read(out + "/races.csv"));
  ASSERT_GE(csv.size(), 5u) << read(out + "/races.csv");
  EXPECT_EQ(csv[0], "track,difficulty,seed,car,driver,place,race_time,best_lap,respawns,finished");
  // Places are kept as a set per seed, so two cars given the same place in one race would leave
  // the set smaller than the number of rows.
  std::map<std::string, std::set<std::string>> places_by_seed;
  std::map<std::string, int> autopilots_by_seed;
  std::vector<double> times;
  for (size_t i = 1; i < csv.size(); ++i) {
    const std::vector<std::string> f = fields_of(csv[i]);
    // Has to stop the test on a mismatch, since the checks below index up to f[9].
    ASSERT_EQ(f.size(), 10u) << csv[i];
    EXPECT_EQ(f[0], "Track_01");
    EXPECT_EQ(f[1], "1");
    EXPECT_FALSE(f[3].empty()) << csv[i];
    EXPECT_EQ(f[9], "true") << csv[i];
    // std::stod throws on an empty field, which is what a race without results has here; this run
    // expects every car to finish.
    const double race_time = std::stod(f[6]), best_lap = std::stod(f[7]);
    EXPECT_GT(best_lap, 0.0) << csv[i];
    EXPECT_LT(best_lap, race_time) << csv[i];
    places_by_seed[f[2]].insert(f[5]);
    if (f[4] == "autopilot") ++autopilots_by_seed[f[2]];
    times.push_back(race_time);
  }
  const size_t cars = places_by_seed["1"].size();
  EXPECT_EQ(places_by_seed.size(), 2u);  // seeds 1 and 2
  // With four cars per race, for example, there are 8 rows; a repeated place in seed 1 would make
  // `cars` 3, and 8 would not equal 6.
  EXPECT_EQ(csv.size() - 1, 2 * cars);   // every car of both races, each place once
  EXPECT_EQ(places_by_seed["2"].size(), cars);
  EXPECT_EQ(autopilots_by_seed["1"], 1);
  EXPECT_EQ(autopilots_by_seed["2"], 1);

  // The summary's median is the median of the CSV's times.
  const std::string summary = read(out + "/summary.md");
  // Rounded to one decimal like the table cell, since the comparison is made on text.
  char median[32];
  std::snprintf(median, sizeof median, "%.1f s", spread_of(times)->median);
  EXPECT_NE(summary.find("| Track_01 | Medium (1) | 2 | " + std::string(median) + " | "), std::string::npos) << summary;
  EXPECT_NE(summary.find("| 0 of " + std::to_string(2 * cars) + " | 0 |"), std::string::npos) << summary;
  EXPECT_NE(summary.find("None: every race ran"), std::string::npos) << summary;
  // The computer cars apart from the autopilot, which drove both races.
  const size_t split = summary.find("## Computer cars and the autopilot");
  ASSERT_NE(split, std::string::npos) << summary;
  // The search starts at the section's heading because the first table has a row with the same
  // beginning.
  const size_t split_row = summary.find("| Track_01 | Medium (1) | ", split);
  ASSERT_NE(split_row, std::string::npos) << summary;
  // Cut at the end of the line, so that " of 2 |" in a later row cannot satisfy the check.
  EXPECT_NE(summary.substr(split_row, summary.find('\n', split_row) - split_row).find(" of 2 |"), std::string::npos)
      << summary;

  // Either outcome is right, depending on the machine: a real picture, or a message that it was
  // not drawn.
  if (matplotlib_importable())
    EXPECT_TRUE(is_png(out + "/times.png")) << r.output;
  else
    EXPECT_NE(r.output.find("times.png not drawn"), std::string::npos) << r.output;
}

TEST_F(Report, WithoutMatplotlibTheNumbersAreWrittenAndOneLineSaysWhy) {
  // A matplotlib that fails to import stands in for one that is not installed.
  testing_support::write_file(dir_ + "/fake/matplotlib/__init__.py", "raise ImportError('not here')\n");
  const std::string out = dir_ + "/out";
  // Python searches PYTHONPATH before its installed packages, so the fake module hides a real
  // matplotlib.
  ProcessResult r = vexo_report("--races 1 --tracks Track_01 --difficulties 0 --out " + out,
                                "PYTHONPATH=" + dir_ + "/fake");
  // A missing picture does not make the run fail; the CSV and the summary are still complete.
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_GT(lines_of(read(out + "/races.csv")).size(), 1u);
  EXPECT_TRUE(fs::exists(out + "/summary.md"));
  EXPECT_FALSE(fs::exists(out + "/times.png"));
  int warnings = 0;
  for (const std::string& line : lines_of(r.output))
    if (line.find("times.png not drawn") != std::string::npos) {
      ++warnings;
      EXPECT_NE(line.find("python3-matplotlib"), std::string::npos) << line;
    }
  EXPECT_EQ(warnings, 1) << r.output;
}

TEST_F(Report, AFailedRaceIsNotFinishedKeepsItsLogAndTheExitCodeIsOne) {
  // A "track" without a race in it never gets every car over the line.
  testing_support::write_file(dir_ + "/content/project.json",
                              R"({"scenes": [{"name": "Track_Empty", "file": "scenes/empty.json"}]})");
  testing_support::write_file(dir_ + "/content/scenes/empty.json", R"({"objects": []})");
  const std::string out = dir_ + "/out";
  ProcessResult r = vexo_report("--content " + dir_ + "/content --races 1 --difficulties 2 --out " + out);
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("Track_Empty Expert seed 1 FAILED: exit 1"), std::string::npos) << r.output;

  const std::vector<std::string> csv = lines_of(read(out + "/races.csv"));
  ASSERT_EQ(csv.size(), 2u);
  // After track, difficulty and seed come five empty fields (car, driver, place, race_time,
  // best_lap), then 0 respawns and false. The failed race thus keeps one row in the file.
  EXPECT_EQ(csv[1], "Track_Empty,2,1,,,,,,0,false");
  const std::string summary = read(out + "/summary.md");
  // Dashes stand where there is no value. The row without a car gives "0 of 0" cars, and the final
  // 1 counts the failed race.
  EXPECT_NE(summary.find("| Track_Empty | Expert (2) | 1 | - | - | - | 0 of 0 | 1 |"), std::string::npos) << summary;
  EXPECT_NE(summary.find("- Track_Empty, Expert (2), seed 1: exit 1: "), std::string::npos) << summary;
  EXPECT_NE(summary.find("not reached within 200000 frames"), std::string::npos) << summary;
  // The log's name carries track, difficulty and seed, so failed races of one run do not overwrite
  // each other's logs.
  EXPECT_NE(read(out + "/failed/Track_Empty-d2-seed1.log").find("not reached"), std::string::npos);
}

TEST_F(Report, BadOptionsAreOneClearLineAndNonZero) {
  testing_support::write_file(dir_ + "/no_tracks/project.json", R"({"scenes": [{"name": "Menu", "file": "m.json"}]})");
  const std::string out = " --out " + dir_ + "/out";
  struct Case {
    std::string args;
    std::string expected;
  };
  // Each case pairs arguments with text the message must contain; where it matters, that includes
  // the offending name or path.
  const Case cases[] = {
      {"--races 0" + out, "--races"},
      {"--difficulties 0,3" + out, "--difficulties"},
      {"--races 2", "--out"},
      {"--tracks Track_01,Track_99" + out, "--tracks: no track named \"Track_99\""},
      {"--tracks Menu" + out, "--tracks: no track named \"Menu\""},
      {"--content " + dir_ + "/no_tracks" + out, "no scene whose name starts with Track_"},
      {"--content " + dir_ + "/missing" + out, "missing/project.json: cannot read the build list"},
  };
  for (const Case& c : cases) {
    ProcessResult r = vexo_report(c.args);
    EXPECT_NE(r.code, 0) << c.args;
    std::vector<std::string> lines;
    for (const std::string& line : lines_of(r.output))
      if (line != "Run with --help for more information.") lines.push_back(line);  // the option parser's hint
    // Exactly one line must remain, and the test has to stop otherwise, because lines[0] is read
    // next.
    ASSERT_EQ(lines.size(), 1u) << c.args << "\n" << r.output;
    EXPECT_NE(lines[0].find(c.expected), std::string::npos) << c.args << "\n" << r.output;
  }
  // The options are rejected before any result is written to the shared output folder.
  EXPECT_FALSE(fs::exists(dir_ + "/out/races.csv"));
}

// ---------------------------------------------------------------- the picture

TEST_F(Report, PlotScriptDrawsEveryTrackFromTheCsv) {
  if (!matplotlib_importable()) GTEST_SKIP() << kNoMatplotlib;
  // Besides finished cars, the rows hold a car without place or times and a race without a car, so
  // the script has to cope with empty number fields.
  testing_support::write_file(dir_ + "/races.csv",
                              "track,difficulty,seed,car,driver,place,race_time,best_lap,respawns,finished\n"
                              "Track_01,0,1,Car_01,autopilot,1,174.902,55.400,0,true\n"
                              "Track_01,0,1,Car_03,computer,2,188.100,60.000,1,true\n"
                              "Track_01,2,1,Car_04,computer,,,,3,false\n"
                              "Track_02,1,1,,,,,,0,false\n");  // a race without results
  ProcessResult r = shell(python() + " " + plot_script() + " " + dir_ + "/races.csv " + dir_ + "/times.png");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(is_png(dir_ + "/times.png"));
}

TEST_F(Report, PlotScriptNamesTheMissingColumns) {
  testing_support::write_file(dir_ + "/bad.csv", "track,seed\nTrack_01,1\n");
  ProcessResult r = shell(python() + " " + plot_script() + " " + dir_ + "/bad.csv " + dir_ + "/bad.png");
  EXPECT_EQ(r.code, 2);
  // driver, place, best_lap and respawns are absent from this CSV too but are not named: the
  // script asks only for these four and track.
  EXPECT_NE(r.output.find("bad.csv: missing columns car, difficulty, finished, race_time"), std::string::npos)
      << r.output;
}

}  // namespace
