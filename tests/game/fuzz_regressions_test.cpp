// Replays the inputs under fuzz/regressions/<target>/ that once broke a fuzz target (see
// scripts/fuzz.sh), through the same reader the target fuzzes: each must now be read or
// refused with the reader's own error, never crash or throw anything else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "engine/input/scripted_input.h"
#include "game/championship/championship_state.h"
#include "game/progress/leaderboard_system.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = fs::path(VEXO_SOURCE_CONTENT) / ".." / "fuzz" / "regressions";

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Only the readers that have reproducers so far; a folder without a reader here fails below.
const std::map<std::string, std::function<void(const std::string&)>> kReaders = {
    {"fuzz_scripted_input",
     [](const std::string& text) {
       try {
         engine::ScriptedInput::from_json_text(text, "regression.json");
       } catch (const engine::InputScriptError&) {
       }
     }},
    {"fuzz_leaderboard_table",
     [](const std::string& text) {
       std::vector<std::string> problems;
       auto entries = LeaderboardSystem::ParseTable(text, &problems);
       LeaderboardSystem::SortByTime(entries);
     }},
    {"fuzz_championship_state", [](const std::string& text) { championshipM::ParseState(text); }},
};

TEST(FuzzRegressions, SavedInputsAreReadOrRefusedCleanly) {
  ASSERT_TRUE(fs::is_directory(kRegressions)) << kRegressions;
  int replayed = 0;
  for (const auto& folder : fs::directory_iterator(kRegressions)) {
    if (!folder.is_directory()) continue;
    const std::string target = folder.path().filename().string();
    const auto reader = kReaders.find(target);
    ASSERT_NE(reader, kReaders.end()) << "no reader for " << target;
    for (const auto& file : fs::directory_iterator(folder.path())) {
      SCOPED_TRACE(file.path().string());
      EXPECT_NO_THROW(reader->second(read_bytes(file.path())));
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
