// Golden results: a seeded race on every shipped track, run as a player's shell would, must give
// exactly the results it gave when the values below were recorded. A change of physics, driving,
// timing or race rules that alters any car's place, time, best lap, respawns or laps shows up here.
//
// Refreshing on purpose (after a change that is meant to alter races): run
//   vexo --headless --scene Track_0N --mode Arcade --autopilot --until all-finished --seed 7
//        --difficulty 1 --results-json r.json --data-dir $(mktemp -d)
// and check the new results make sense, then run this test and copy each "got" hash it prints
// into kGolden. Never refresh a hash just to make a failure go away.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_vexo.h"
#include "support/test_world.h"

namespace {

struct Golden {
  const char* track;
  uint64_t hash;  ///< FnvHash of the race's CanonicalResults
};

constexpr Golden kGolden[] = {
    {"Track_01", 0x962779089af76914ULL}, {"Track_02", 0x96a92194e7fcaa89ULL}, {"Track_03", 0x1bac0b843fe6e358ULL},
    {"Track_04", 0x7c3be91bf3e9fb9bULL}, {"Track_05", 0x7e70cad7330ec04aULL}, {"Track_06", 0x123062bdd9367791ULL},
};

/// FNV-1a, 64 bits.
uint64_t FnvHash(const std::string& text) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

/// One line per car in results order, keys sorted, so the hash follows the results and not the
/// file's layout (indentation, key order).
std::string CanonicalResults(const nlohmann::json& results) {
  std::string text;
  for (const nlohmann::json& car : results.at("cars")) text += car.dump() + "\n";
  return text;
}

struct Race {
  std::string track;
  testing_support::ProcessResult run;
  std::string results;  ///< CanonicalResults, or the reason there are none
  bool read = false;
};

/// The golden race on `track`, on a data folder of its own.
Race RunGoldenRace(const std::string& track, const std::string& label) {
  const std::string dir = testing_support::make_temp_dir("determinism-" + label);
  const std::string file = dir + "/results.json";
  Race race{track, testing_support::run_vexo("--headless --scene " + track +
                                             " --mode Arcade --autopilot --until all-finished --seed 7 --difficulty 1"
                                             " --log-level error --content " + testing_support::content_dir() +
                                             " --results-json " + file + " --data-dir " + dir + "/data"),
            "", false};
  std::ifstream in(file);
  try {
    race.results = CanonicalResults(nlohmann::json::parse(in));
    race.read = true;
  } catch (const nlohmann::json::exception& e) {
    race.results = std::string("cannot read ") + file + ": " + e.what();
  }
  std::filesystem::remove_all(dir);
  return race;
}

std::string Hex(uint64_t h) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Every track's race plus a second run of the first one, all at once: each is its own process, so
// the test takes about as long as the longest race.
TEST(GoldenRaces, EveryTrackGivesItsGoldenResultsAndTheSameRaceTwice) {
  std::vector<std::future<Race>> runs;
  for (const Golden& g : kGolden) runs.push_back(std::async(std::launch::async, RunGoldenRace, g.track, g.track));
  std::future<Race> again = std::async(std::launch::async, RunGoldenRace, kGolden[0].track, "again");

  std::string first_results;
  for (size_t k = 0; k < runs.size(); ++k) {
    const Race race = runs[k].get();
    ASSERT_EQ(race.run.code, 0) << race.track << ":\n" << race.run.output;
    ASSERT_TRUE(race.read) << race.track << ": " << race.results;
    EXPECT_EQ(Hex(FnvHash(race.results)), Hex(kGolden[k].hash))
        << race.track << ": the results differ from the recorded ones (got the first hash); they are now:\n"
        << race.results;
    if (k == 0) first_results = race.results;
  }
  const Race second = again.get();
  ASSERT_EQ(second.run.code, 0) << second.run.output;
  EXPECT_EQ(second.results, first_results) << "the same command gave other results the second time";
}

}  // namespace
