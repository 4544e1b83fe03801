#pragma once
// The progress of `vexo report` on standard error: on a terminal one bar that
// redraws in place (races done, elapsed time, time left, failures); otherwise,
// for logs and CI, one plain line per race that ends.

#include <chrono>
#include <ostream>
#include <string>

class ReportProgress {
 public:
  /// `terminal`: draw the bar (standard error is a terminal), else write lines.
  ReportProgress(int total, std::ostream& out, bool terminal);

  /// A race ended: `what` names it and says how it went ("Track_01 Medium seed 4: 4 of 4 cars
  /// finished, 2.1 s"). A failed race is always written as a line of its own, also above the bar.
  void race_done(const std::string& what, bool failed);
  /// Redraws the bar so that the clock moves between races (nothing without a terminal).
  void tick();
  /// Ends the bar's line.
  void finish();

 private:
  void draw();
  int total_;
  int done_ = 0;
  int failed_ = 0;
  std::ostream& out_;
  bool terminal_;
  bool drawn_ = false;  // the bar is on the current line
  std::string last_;
  std::chrono::steady_clock::time_point start_;
};
