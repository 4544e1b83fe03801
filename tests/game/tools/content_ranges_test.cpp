// `vexo validate` reports a designer number out of range with the loader's
// one line, as the game meets it when it opens the scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/tools/content_validator.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The faults of a copy of the shipped content with `from` replaced by `to` in `file`.
std::vector<std::string> FaultsWith(const std::string& file, const std::string& from, const std::string& to) {
  const std::string dir = testing_support::make_temp_dir("content-ranges");
  fs::copy(testing_support::content_dir(), dir, fs::copy_options::recursive);
  std::string text = Read(fs::path(dir) / file);
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from << " not in " << file;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  testing_support::write_file(dir + "/" + file, text);
  std::vector<std::string> faults = content_check::validate_content(dir).faults;
  fs::remove_all(dir);
  return faults;
}

bool Has(const std::vector<std::string>& faults, const std::string& part) {
  for (const std::string& f : faults)
    if (f.find(part) != std::string::npos) return true;
  return false;
}

TEST(ContentRanges, AZeroLapTrackIsOneFaultNamingFileObjectFieldAndRange) {
  const auto faults = FaultsWith("scenes/track_02.json", "\"lapNumber\": 3", "\"lapNumber\": 0");
  int onTrack = 0;
  for (const std::string& f : faults) onTrack += f.find("track_02") != std::string::npos;
  EXPECT_EQ(onTrack, 1) << ::testing::PrintToString(faults);
  EXPECT_TRUE(Has(faults, "scenes/track_02.json: object 'StartLine_lapCounter': component 'LapCounter': field "
                          "'lapNumber': 0 is outside the allowed range 1 to 99"))
      << ::testing::PrintToString(faults);
}

}  // namespace
