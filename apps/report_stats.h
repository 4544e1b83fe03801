#pragma once
// The numbers of `vexo report`: one row per car and race, and what summary.md
// says about a track at one difficulty. Header only, so the tests use the very
// functions the report uses.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

/// One car in one race: a line of races.csv.
struct ReportRow {
  std::string track;
  int difficulty = 0;
  int seed = 0;
  std::string car;     ///< empty: the race gave no results at all (it failed before any car was known)
  std::string driver;  ///< "player", "autopilot" or "computer"; empty with `car`
  int place = 0;       ///< 0: not ranked
  double race_time = 0.0;  ///< seconds; 0 unless finished
  double best_lap = 0.0;   ///< seconds; 0: no full lap
  int respawns = 0;
  bool finished = false;
  int laps = 0;  ///< full laps driven, for respawns per car-lap
};

/// Median and quartiles of a list of times.
struct TimeSpread {
  double q1 = 0.0;
  double median = 0.0;
  double q3 = 0.0;
  double iqr() const { return q3 - q1; }
};

/// The p-th quantile (0..1) of sorted values, interpolated linearly between the two nearest
/// ranks: the method of numpy's percentile, hence of matplotlib's box plot, so that the
/// numbers in summary.md are the edges of the boxes in times.png.
inline double quantile_of_sorted(const std::vector<double>& sorted, double p) {
  const double at = p * static_cast<double>(sorted.size() - 1);
  const size_t below = static_cast<size_t>(std::floor(at));
  const size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

/// Median and interquartile range of `values` in any order; nothing for an empty list.
inline std::optional<TimeSpread> spread_of(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  return TimeSpread{quantile_of_sorted(values, 0.25), quantile_of_sorted(values, 0.5),
                    quantile_of_sorted(values, 0.75)};
}

/// What summary.md says about the rows of one track at one difficulty.
struct GroupSummary {
  int cars = 0;               ///< car rows (a failed race without results has none)
  int cars_not_finished = 0;
  std::optional<TimeSpread> race_times;           ///< of the cars that finished
  std::optional<double> respawns_per_car_lap;     ///< nothing when no lap was driven
};

/// Sums up `rows`; the caller picks the rows of one track and difficulty.
inline GroupSummary summarize(const std::vector<ReportRow>& rows) {
  GroupSummary s;
  std::vector<double> times;
  int respawns = 0;
  int laps = 0;
  for (const ReportRow& r : rows) {
    if (r.car.empty()) continue;
    ++s.cars;
    if (r.finished)
      times.push_back(r.race_time);
    else
      ++s.cars_not_finished;
    respawns += r.respawns;
    laps += r.laps;
  }
  s.race_times = spread_of(std::move(times));
  if (laps > 0) s.respawns_per_car_lap = static_cast<double>(respawns) / laps;
  return s;
}

/// The computer cars against the unhandicapped driver in the rows of one track and difficulty:
/// the difficulties are told apart by the computer cars alone, so their times are summed up
/// without the autopilot's (or a player's), and the autopilot's are summed up on their own.
struct DriverSplit {
  std::optional<TimeSpread> computer_times;   ///< finished cars driven by the computer
  std::optional<TimeSpread> autopilot_times;  ///< finished cars driven by --autopilot
  int autopilot_races = 0;                    ///< rows of the autopilot, one per race it drove
  int autopilot_wins = 0;                     ///< of those, the races it finished first
};

inline DriverSplit split_by_driver(const std::vector<ReportRow>& rows) {
  DriverSplit s;
  std::vector<double> computer, autopilot;
  for (const ReportRow& r : rows) {
    if (r.driver == "autopilot") {
      ++s.autopilot_races;
      if (r.place == 1) ++s.autopilot_wins;
      if (r.finished) autopilot.push_back(r.race_time);
    } else if (r.driver == "computer" && r.finished) {
      computer.push_back(r.race_time);
    }
  }
  s.computer_times = spread_of(std::move(computer));
  s.autopilot_times = spread_of(std::move(autopilot));
  return s;
}
