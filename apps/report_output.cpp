/*
 * Turns the records of a report run into two text files, a CSV of car rows and a Markdown summary
 * with tables by track and difficulty. Both writers build the whole text in memory and pass it to
 * write_file at the end, which throws when the file cannot be written. The summary leaves its
 * statistics to summarize and split_by_driver and prints a dash where they give no value. The
 * records are only read, so the two files can be written in either order.
 */
#include "apps/report_output.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

/// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    // A quote inside a quoted field is doubled: a"b,c is written as "a""b,c".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Zero or less stands for no time, and an empty field keeps a reader of the CSV from averaging it
// in as 0 seconds.
std::string seconds_or_empty(double seconds) { return seconds > 0.0 ? fixed(seconds, 3) : ""; }

/// Markdown table cells must not hold a bar.
std::string md_cell(std::string s) {
  // The search resumes two characters on, past the added backslash and the bar itself. In "a|b"
  // the bar at 1 moves to 2 and the search goes on at 3; a step of one would find the same bar for
  // ever.
  for (size_t at = s.find('|'); at != std::string::npos; at = s.find('|', at + 2)) s.replace(at, 1, "\\|");
  return s;
}

std::string minutes_seconds(double seconds) {
  // Rounding to whole seconds comes before the split, so 119.6 becomes 120 and prints as 2:00
  // rather than 1:60.
  const int s = static_cast<int>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  return text;
}

void write_file(const std::string& path, const std::string& text) {
  // Binary mode keeps line breaks exactly as the text has them.
  std::ofstream out(path, std::ios::binary);
  if (out) out << text;
  if (!out) throw std::runtime_error(path + ": cannot write the file");
}

/// The car rows of every race of one track and difficulty.
std::vector<ReportRow> rows_of(const ReportRun& run, const std::string& track, int difficulty) {
  // Failed races are not left out: the rows they still delivered count, and a race without rows
  // adds nothing.
  std::vector<ReportRow> rows;
  for (const RaceRecord& r : run.records)
    if (r.track == track && r.difficulty == difficulty) rows.insert(rows.end(), r.rows.begin(), r.rows.end());
  return rows;
}

// Fills two table cells, the median and the IQR, each with its closing bar. The form for no times
// must fill two as well, or the rest of the row would shift.
std::string spread_cells(const std::optional<TimeSpread>& s) {
  if (!s) return "- | - | ";
  return fixed(s->median, 1) + " s | " + fixed(s->iqr(), 1) + " s (" + fixed(s->q1, 1) + " to " + fixed(s->q3, 1) +
         ") | ";
}

void write_driver_split(std::ostringstream& out, const ReportRun& run) {
  out << "\n## Computer cars and the autopilot\n\n";
  out << "The same races, the computer-driven cars apart from the autopilot: the difficulties differ in the "
         "computer cars only, so their IQRs are the ones to compare between difficulties. Computer / autopilot: "
         "the computer cars' median over the autopilot's. Autopilot wins: races it finished first.\n\n";
  out << "| track | difficulty | computer median | computer IQR (Q1 to Q3) | autopilot median | computer / "
         "autopilot | autopilot wins |\n";
  // Each row below has to fill the seven cells set out here; spread_cells supplies two of them.
  out << "|---|---|---:|---:|---:|---:|---:|\n";
  for (const std::string& track : run.tracks) {
    for (int difficulty : run.difficulties) {
      const DriverSplit s = split_by_driver(rows_of(run, track, difficulty));
      out << "| " << md_cell(track) << " | " << difficulty_name(difficulty) << " (" << difficulty << ") | "
          << spread_cells(s.computer_times)
          << (s.autopilot_times ? fixed(s.autopilot_times->median, 1) + " s" : std::string("-")) << " | ";
      // A computer median of 150 s over an autopilot median of 125 s gives 1.200, so values above
      // 1 mean slower computer cars. The ratio needs both medians and a divisor above 0.
      if (s.computer_times && s.autopilot_times && s.autopilot_times->median > 0.0)
        out << fixed(s.computer_times->median / s.autopilot_times->median, 3);
      else
        out << "-";
      out << " | " << s.autopilot_wins << " of " << s.autopilot_races << " |\n";
    }
  }
}

}  // namespace

std::string difficulty_name(int difficulty) {
  static const char* const kNames[] = {"Easy", "Medium", "Expert"};
  // A number outside the table is spelled out, such as "difficulty 3", instead of indexing past
  // the names.
  return difficulty >= 0 && difficulty < 3 ? kNames[difficulty] : "difficulty " + std::to_string(difficulty);
}

void write_races_csv(const std::string& path, const std::vector<RaceRecord>& records) {
  std::ostringstream out;
  out << kRacesCsvHeader << "\n";
  for (const RaceRecord& race : records) {
    std::vector<ReportRow> rows = race.rows;
    // A race that delivered no rows still gets one line with its track, difficulty and seed, so it
    // does not vanish from the CSV.
    if (rows.empty()) {
      ReportRow none;
      none.track = race.track;
      none.difficulty = race.difficulty;
      none.seed = race.seed;
      rows.push_back(none);
    }
    for (const ReportRow& r : rows) {
      // The fields must stay in step with kRacesCsvHeader. An unranked car leaves its place empty
      // and an unfinished one its race time, but a best lap is written even for a car that did not
      // finish.
      out << csv_field(r.track) << ',' << r.difficulty << ',' << r.seed << ',' << csv_field(r.car) << ','
          << csv_field(r.driver) << ',' << (r.place > 0 ? std::to_string(r.place) : "") << ','
          << (r.finished ? seconds_or_empty(r.race_time) : "") << ',' << seconds_or_empty(r.best_lap) << ','
          << r.respawns << ',' << (r.finished ? "true" : "false") << "\n";
    }
  }
  write_file(path, out.str());
}

void write_summary_md(const std::string& path, const ReportRun& run) {
  std::ostringstream out;
  int total = 0, failed = 0;
  // Counted ahead of the tables because the opening sentence needs the total; the failed count
  // decides the wording of the last section.
  for (const RaceRecord& r : run.records) {
    ++total;
    if (!r.failure.empty()) ++failed;
  }
  out << "# Race report\n\n";
  out << run.races << " seeded races (seeds 1 to " << run.races << ") per track and difficulty: " << total
      << " races in " << minutes_seconds(run.wall_seconds) << " (" << fixed(run.wall_seconds, 1) << " s), "
      << run.jobs << " at a time.\n\n";
  out << "Every race is an Arcade race with the autopilot driving player 1's car. Race times are those of the "
         "cars that finished, every car of every race together, in seconds. The IQR (interquartile range) is the "
         "spread of the middle half of those times, from the first quartile Q1 to the third Q3: the box in "
         "times.png. Respawns per car-lap: respawns of all cars over the full laps they drove.\n\n";
  out << "| track | difficulty | races | median race time | IQR (Q1 to Q3) | respawns per car-lap | cars not "
         "finished | failed races |\n";
  out << "|---|---|---:|---:|---:|---:|---:|---:|\n";
  for (const std::string& track : run.tracks) {
    for (int difficulty : run.difficulties) {
      std::vector<ReportRow> rows;
      int races = 0, failed_here = 0;
      // One pass gathers both the counts and the car rows of this group. A failed race counts
      // under races as well as under failed races.
      for (const RaceRecord& r : run.records) {
        if (r.track != track || r.difficulty != difficulty) continue;
        ++races;
        if (!r.failure.empty()) ++failed_here;
        rows.insert(rows.end(), r.rows.begin(), r.rows.end());
      }
      const GroupSummary s = summarize(rows);
      out << "| " << md_cell(track) << " | " << difficulty_name(difficulty) << " (" << difficulty << ") | " << races
          << " | ";
      // race_times is empty when there are no times to sum up; the two dashes then fill the median
      // and IQR cells.
      if (s.race_times)
        out << fixed(s.race_times->median, 1) << " s | " << fixed(s.race_times->iqr(), 1) << " s ("
            << fixed(s.race_times->q1, 1) << " to " << fixed(s.race_times->q3, 1) << ") | ";
      else
        out << "- | - | ";
      out << (s.respawns_per_car_lap ? fixed(*s.respawns_per_car_lap, 3) : "-") << " | " << s.cars_not_finished
          << " of " << s.cars << " | " << failed_here << " |\n";
    }
  }
  write_driver_split(out, run);
  out << "\n## Failed races\n\n";
  if (failed == 0) out << "None: every race ran until every car had finished.\n";
  for (const RaceRecord& r : run.records) {
    if (r.failure.empty()) continue;
    out << "- " << md_cell(r.track) << ", " << difficulty_name(r.difficulty) << " (" << r.difficulty << "), seed "
        << r.seed << ": " << md_cell(r.failure);
    // The log name is set only once the log has been copied, and it is relative to the report
    // folder, where the summary lies too.
    if (!r.log.empty()) out << " (log: " << r.log << ")";
    out << "\n";
  }
  write_file(path, out.str());
}

