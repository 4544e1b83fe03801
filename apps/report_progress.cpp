/*
 * Shows how far a run of races has come, either as a bar that overwrites its own line or as one
 * line per race. race_done() moves the counters, and draw() turns them and the time since
 * construction into text. tick() calls draw() again between races, and finish() leaves the cursor
 * below the bar.
 */
#include "apps/report_progress.h"

#include <cstdio>

namespace {

std::string minutes(double seconds) {
  const int s = static_cast<int>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  return text;
}

}  // namespace

ReportProgress::ReportProgress(int total, std::ostream& out, bool terminal)
    : total_(total), out_(out), terminal_(terminal), start_(std::chrono::steady_clock::now()) {
  if (terminal_) draw();
}

void ReportProgress::race_done(const std::string& what, bool failed) {
  ++done_;
  if (failed) ++failed_;
  const std::string count = std::to_string(done_) + "/" + std::to_string(total_);
  if (!terminal_) {
    out_ << "report: " << count << " " << what << "\n" << std::flush;
    return;
  }
  // The failure text takes the bar's line, so the bar is no longer on the current line until
  // draw() puts it on the next.
  if (failed) {
    out_ << "\r\x1b[K" << "report: " << what << "\n";
    drawn_ = false;
  }
  draw();
}

void ReportProgress::tick() {
  if (terminal_) draw();
}

void ReportProgress::finish() {
  if (terminal_ && drawn_) out_ << "\n" << std::flush;
  drawn_ = false;
}

void ReportProgress::draw() {
  constexpr int kWidth = 30;
  // With 7 of 20 races done, 7 * 30 / 20 fills 10 of 30 cells; a total of zero shows a full bar.
  const int filled = total_ > 0 ? done_ * kWidth / total_ : kWidth;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::string line = "\r\x1b[K[" + std::string(filled, '#') + std::string(kWidth - filled, '-') + "] " +
                     std::to_string(done_) + "/" + std::to_string(total_) + " races  " + minutes(elapsed);
  // Assumes the remaining races go at the average pace so far: 5 of 20 done after 60 s gives 60 /
  // 5 * 15 = 180 s, shown as 3:00.
  if (done_ > 0 && done_ < total_) line += "  about " + minutes(elapsed / done_ * (total_ - done_)) + " left";
  if (failed_ > 0) line += "  " + std::to_string(failed_) + " failed";
  if (drawn_ && line == last_) return;  // the clock shows whole seconds: most ticks change nothing
  out_ << line << std::flush;
  last_ = line;
  drawn_ = true;
}
