/*
 * Runs child processes side by side from one thread by polling. Each round of run_processes()
 * first fills the free places through start(), then asks each running child, without blocking,
 * whether it has ended. A child leaves the list when it has been reaped, stopped at the time limit
 * or lost, and on_done then gets its index in the job list with the outcome. Both callbacks run on
 * the calling thread, so a slow one delays the next poll.
 */
#include "apps/report_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Running {
  size_t index;
  pid_t pid;
  Clock::time_point started;
};

/// Starts one job; returns 0 and the pid, or the errno of the failure.
int start(const ProcessJob& job, pid_t& pid) {
  // The pointers borrow the job's own strings, so the job must stay unchanged during the call; the
  // closing null marks the end of the array.
  std::vector<char*> argv;
  for (const std::string& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, job.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child carries out these actions in the order they were added. Standard error is copied
  // from standard output after that has been opened on the log; the other way round it would still
  // go to the parent's output.
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  // posix_spawnp looks a bare name up on PATH and takes a path with a slash as it is.
  const int rc = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  return rc;
}

ProcessOutcome outcome_of(int status, double seconds) {
  ProcessOutcome o;
  o.seconds = seconds;
  if (WIFEXITED(status)) {
    o.end = ProcessOutcome::End::Exited;
    o.code = WEXITSTATUS(status);
  } else {
    o.end = ProcessOutcome::End::Signalled;
    o.code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return o;
}

}  // namespace

std::string ProcessOutcome::describe() const {
  switch (end) {
    case End::Exited:
      return "exit " + std::to_string(code);
    case End::Signalled:
      return std::string("killed by signal ") + std::to_string(code) + " (" + strsignal(code) + ")";
    case End::TimedOut:
    {
      char text[64];
      std::snprintf(text, sizeof text, "stopped at the time limit, after %.1f s", seconds);
      return text;
    }
    case End::NotStarted:
      return std::string("could not start: ") + std::strerror(code);
    case End::Lost:
      return std::string("exit code lost: ") + std::strerror(code);
  }
  return "?";
}

void run_processes(const std::vector<ProcessJob>& jobs, int parallel, double timeout_seconds,
                   const std::function<void(size_t, const ProcessOutcome&)>& on_done,
                   const std::function<void()>& on_tick) {
  parallel = std::max(parallel, 1);
  std::vector<Running> running;
  size_t next = 0;
  Clock::time_point last_tick = Clock::now();
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
      const size_t index = next++;
      pid_t pid = 0;
      const Clock::time_point started = Clock::now();
      if (const int err = start(jobs[index], pid); err != 0) {
        ProcessOutcome o;
        o.end = ProcessOutcome::End::NotStarted;
        o.code = err;
        on_done(index, o);
        // A job that could not start takes no place, so the loop goes straight on to the next one.
        continue;
      }
      running.push_back({index, pid, started});
    }
    bool ended = false;
    for (auto it = running.begin(); it != running.end();) {
      int status = 0;
      // With WNOHANG the call returns 0 while the child still runs, and its pid once it has ended
      // and been reaped.
      const pid_t got = waitpid(it->pid, &status, WNOHANG);
      const double seconds = seconds_since(it->started);
      if (got == it->pid) {
        on_done(it->index, outcome_of(status, seconds));
      } else if (got == 0 && timeout_seconds > 0.0 && seconds > timeout_seconds) {
        // SIGKILL cannot be caught or ignored, so the blocking wait that follows is for a child on
        // its way out; it reaps the child so that no zombie stays behind.
        kill(it->pid, SIGKILL);
        waitpid(it->pid, &status, 0);
        ProcessOutcome o;
        o.end = ProcessOutcome::End::TimedOut;
        o.seconds = seconds;
        on_done(it->index, o);
      } else if (got < 0 && errno != EINTR) {
        // Reaped elsewhere or gone: the exit code is lost, which is a failure to report.
        ProcessOutcome o;
        o.end = ProcessOutcome::End::Lost;
        o.code = errno;
        o.seconds = seconds;
        on_done(it->index, o);
      } else {
        ++it;
        continue;
      }
      ended = true;
      // erase() returns the element after the removed one, so the loop does not advance the
      // iterator itself here.
      it = running.erase(it);
    }
    if (seconds_since(last_tick) >= 0.1) {
      last_tick = Clock::now();
      if (on_tick) on_tick();
    }
    // Sleeps only when no child ended in this round, so that a freed place is filled at once; the
    // pause keeps the polling from taking a whole core.
    if (!ended && !running.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string last_line_of(const std::string& path, size_t max) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) last = line;
  }
  // The dots count towards the limit: with max at 200, a line of 250 characters keeps its first
  // 197.
  if (last.size() > max) last = last.substr(0, max - 3) + "...";
  return last;
}
