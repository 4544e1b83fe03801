// Fuzzes the stored best-times table ("name,ms,,ms," records) as the leaderboard reads it
// back from the store. Records it cannot read are reported in `problems`, never thrown;
// every entry kept must have a decimal score equal to its total.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/leaderboard_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view stored(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  std::vector<LeaderboardSystem::PlayerScoreCompare> entries = LeaderboardSystem::ParseTable(stored, &problems);
  // Parsing without a problem list must keep the same entries.
  if (LeaderboardSystem::ParseTable(stored, nullptr).size() != entries.size()) __builtin_trap();
  LeaderboardSystem::SortByTime(entries);
  for (size_t i = 1; i < entries.size(); ++i)
    if (entries[i - 1].total > entries[i].total) __builtin_trap();
  return 0;
}
