#pragma once
// The files of `vexo report`: races.csv (one row per car and race) and
// summary.md (one table row per track and difficulty, then the failed races).

#include <string>
#include <vector>

#include "apps/report_stats.h"

/// One race as the report ran it.
struct RaceRecord {
  std::string track;
  int difficulty = 0;
  int seed = 0;
  std::vector<ReportRow> rows;  ///< one per car; empty when the race gave no results
  std::string failure;          ///< empty: the race ran to the end; else why not, one line
  std::string log;              ///< the kept log of a failed race, relative to the output folder
};

/// Everything summary.md says.
struct ReportRun {
  std::vector<std::string> tracks;
  std::vector<int> difficulties;
  int races = 0;  ///< per track and difficulty
  int jobs = 0;
  double wall_seconds = 0.0;
  std::vector<RaceRecord> records;  ///< track by track, difficulty by difficulty, seed by seed
};

/// "Easy", "Medium", "Expert" (the menu's names of the computer drivers' levels).
std::string difficulty_name(int difficulty);

/// The header of races.csv.
inline constexpr const char* kRacesCsvHeader =
    "track,difficulty,seed,car,driver,place,race_time,best_lap,respawns,finished";

/// Writes races.csv: times in seconds with three decimals, empty when not reached; a race
/// without results is one row with an empty car. Throws std::runtime_error naming the file.
void write_races_csv(const std::string& path, const std::vector<RaceRecord>& records);
/// Writes summary.md. Throws std::runtime_error naming the file.
void write_summary_md(const std::string& path, const ReportRun& run);
