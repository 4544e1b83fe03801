#pragma once
// `vexo report`: many seeded headless races per track and difficulty, run in
// parallel, summed up in races.csv, summary.md and a box plot (times.png).
//
// Each race is its own process: this program again with --headless --autopilot
// --until all-finished --results-json, a fresh data folder, seeds 1..races.
// A race that fails (exit code, signal, frame limit, no results) is a row with
// finished=false and a line in summary.md, and its log is kept in OUT/failed/.
// times.png is drawn by scripts/report_plot.py (python3 with matplotlib); when
// either is missing the CSV and the summary are still written, one warning line
// says so and the exit code stays 0, so that a machine without matplotlib can
// still be used for the numbers.

#include <string>
#include <vector>

struct ReportOptions {
  std::string content;                 ///< the content folder (default: the game's own)
  int races = 20;                      ///< seeded races per track and difficulty
  std::vector<std::string> tracks;     ///< empty: every track of the build list
  std::vector<int> difficulties;       ///< empty: 0, 1 and 2
  int jobs = 0;                        ///< races at a time; 0: every core
  std::string out;                     ///< the folder the three files are written to
  std::string executable;              ///< this program, for one process per race
  double race_timeout_seconds = 600.0; ///< a race process still running after this is stopped and failed
};

/// Runs the races and writes the files; returns 0 on success, 1 when an option is bad, a race
/// failed or a file could not be written (a picture that cannot be drawn for want of python3
/// or matplotlib is a warning only).
int run_report(const ReportOptions& options);
