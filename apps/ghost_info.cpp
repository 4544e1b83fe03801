/*
 * Loads a ghost file and prints its facts to standard output, or prints the loader's reason to
 * standard error and returns 1 before any fact is written.
 */
#include "apps/ghost_info.h"

#include <cstdio>
#include <iostream>

#include "game/progress/ghost_file.h"
#include "game/progress/leaderboard_system.h"

int run_ghost_info(const std::string& file) {
  GhostRun run;
  std::string problem;
  if (!LoadGhost(file, run, problem)) {
    std::cerr << "vexo: error: " << file << ": " << problem << "\n";
    return 1;
  }
  // Length comes from the pose count, separately from the stored finish time: 600 poses at a step
  // of 0.02 give 12.00 s and 50 steps a second.
  const double seconds = static_cast<double>(run.poses.size()) * run.step;
  char length[64];
  std::snprintf(length, sizeof length, "%zu poses, %.2f s at %.0f steps a second", run.poses.size(), seconds,
                1.0 / run.step);
  std::cout << "track: " << run.track << "\n"
            << "car: " << run.car << "\n"
            << "time: " << LeaderboardSystem::F_Timer(static_cast<float>(run.timeMs) * 0.001f) << " (" << run.timeMs
            << " ms)\n"
            << "length: " << length << "\n"
            << "splits:";
  for (float s : run.splits) {
    char t[32];
    std::snprintf(t, sizeof t, " %.3f", s);
    std::cout << t;
  }
  std::cout << "\n";
  return 0;
}
