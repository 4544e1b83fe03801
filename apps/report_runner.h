#pragma once
// Runs programs side by side, a given number at a time: `vexo report` starts
// one process per race. Each program gets its arguments as an array (no shell
// ever reads them), standard input from /dev/null and its standard output and
// error in one log file.

#include <functional>
#include <string>
#include <vector>

struct ProcessJob {
  std::vector<std::string> argv;  ///< argv[0] is the program: a path, or a name looked up on PATH
  std::string log;                ///< the file that receives standard output and error
};

struct ProcessOutcome {
  enum class End { Exited, Signalled, TimedOut, NotStarted, Lost };
  End end = End::NotStarted;
  int code = 0;         ///< exit code (Exited) or signal number (Signalled); errno for NotStarted and Lost
  double seconds = 0.0; ///< wall time from start to end
  /// One line for a person: "exit 1", "killed by signal 11 (Segmentation fault)", ...
  std::string describe() const;
  bool succeeded() const { return end == End::Exited && code == 0; }
};

/// Runs every job, `parallel` at a time (at least 1), stopping any that runs longer than
/// `timeout_seconds` (0: no limit). `on_done(index, outcome)` is called as each one ends, in
/// the order they end; `on_tick()` about every tenth of a second while jobs run.
void run_processes(const std::vector<ProcessJob>& jobs, int parallel, double timeout_seconds,
                   const std::function<void(size_t, const ProcessOutcome&)>& on_done,
                   const std::function<void()>& on_tick);

/// The last non-empty line of a text file, at most `max` characters ("" when there is none).
std::string last_line_of(const std::string& path, size_t max = 200);
