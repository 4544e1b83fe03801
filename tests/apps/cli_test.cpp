// The game executable from the outside: options, errors, dumps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/progress/ghost_file.h"
#include "support/run_vexo.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProcessResult;

// Takes the whole command line as one string, so a path is joined in with its own spaces and an
// empty argument has to be written as two quotes.
ProcessResult vexo(const std::string& args) { return testing_support::run_vexo(args); }

// Splits at newlines with getline, so a final newline adds no extra entry: "a\nb\n" gives two
// lines and an empty text gives none. A blank line in the middle does count, which matters to the
// tests that demand exactly one line of output.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// Points the player's default data folder at `folder` while alive, so that a run that falls
/// back to it cannot touch the real one.
class DefaultDataFolder {
 public:
  explicit DefaultDataFolder(const std::string& folder) {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid once the variable changes.
    if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~DefaultDataFolder() {
    // A variable that was unset before is removed again, not left as an empty string, so later
    // tests see the environment they would have had.
    if (old_)
      setenv("XDG_DATA_HOME", old_->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }

 private:
  // Empty when the variable was not set at all; a variable set to an empty string is kept as a
  // value.
  std::optional<std::string> old_;
};

// Gives each test a temporary folder of its own for stores, dumps and content. TearDown also runs
// after a failed ASSERT, so the folder goes away either way.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("cli"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

// 120 frames of 0.02 s make 2.4 s of game time, enough for two wakes one second apart but not for
// a third at 3.02 s.
TEST_F(Cli, SampleSceneRunsHeadlessAndDumpsItsFields) {
  ProcessResult r = vexo("--headless --scene Sample --frames 120 --frame-time 0.02 --log-level debug --data-dir " + dir_ +
               " --dump " + dir_ + "/dump.json");
  // Stops here on failure, since the dump read below exists only after a good run.
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("sample probe: created on Probe"), std::string::npos);
  EXPECT_NE(r.output.find("sample probe: start"), std::string::npos);
  EXPECT_NE(r.output.find("sample probe: frame 120"), std::string::npos);
  EXPECT_NE(r.output.find("woke after 1.000000 s (wake 2)"), std::string::npos);

  std::ifstream in(dir_ + "/dump.json");
  nlohmann::json dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["scene"], "Sample");
  EXPECT_EQ(dump["frame"], 120);
  auto& probe = dump["objects"][0];
  EXPECT_EQ(probe["name"], "Probe");
  auto& fields = probe["components"][0]["fields"];
  EXPECT_EQ(fields["framesSeen"], 120);
  // The frame time gives one fixed step per frame here, so both counters end at 120.
  EXPECT_EQ(fields["stepsSeen"], 120);
  EXPECT_EQ(fields["wakeCount"], 2);  // started at 0.02 s: wakes at 1.02 s and 2.02 s
  EXPECT_EQ(probe["children"][0]["name"], "Child");
}

TEST_F(Cli, ErrorsAreOneClearLineAndNonZero) {
  struct Case {
    std::string args;
    std::string expected;
  };
  // A small content folder whose only scene has text where a number belongs. The error must then
  // name the file, object, component and field.
  testing_support::write_file(dir_ + "/content/project.json",
                              R"({"scenes": [{"name": "Broken", "file": "scenes/broken.json"}]})");
  testing_support::write_file(dir_ + "/content/scenes/broken.json",
                              R"({"objects": [{"name": "Thing", "components": [{"type": "LifecycleProbe", "fields": {"interval": "soon"}}]}]})");
  // The file exists and can be opened, so its refusal has to come from its three bytes and not
  // from a missing path.
  testing_support::write_file(dir_ + "/half.ghost", "VXG");
  const Case cases[] = {
      {"--bogus", "--bogus"},
      {"--headless --scene Nope --data-dir " + dir_, "no scene named \"Nope\""},
      {"--headless --frames 1 --content " + dir_ + "/content --data-dir " + dir_,
       "scenes/broken.json: object 'Thing': component 'LifecycleProbe': field 'interval': expected a number"},
      {"--headless --script " + dir_ + "/missing.json --data-dir " + dir_, "missing.json"},
      {"--headless --ghost " + dir_ + "/missing.ghost --data-dir " + dir_, "missing.ghost"},
      {"ghost-info " + dir_ + "/half.ghost", "half.ghost: not a ghost file"},
  };
  for (const Case& c : cases) {
    ProcessResult r = vexo(c.args);
    EXPECT_NE(r.code, 0) << c.args;
    // Exactly one line: a stack of follow-up errors or a usage text after the message fails the
    // case.
    EXPECT_EQ(lines_of(r.output).size(), 1u) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST_F(Cli, GhostInfoTellsWhatAGhostHolds) {
  GhostRun run;
  run.track = "Track_03";
  run.car = "Car_02";
  run.step = 0.02f;
  // 83457 ms is 1 min 23 s and 457 ms, printed below as 01:23:457.
  run.timeMs = 83457;
  run.splits = {20.0f, 41.5f};
  // The length comes from the poses and not from timeMs: 250 poses at 0.02 s each make 5.00 s, and
  // 1 / 0.02 gives the 50 steps a second.
  run.poses.resize(250);
  std::string problem;
  // The test writes the file in its own process and the executable reads it back, so both must
  // agree on the format.
  ASSERT_TRUE(SaveGhost(dir_ + "/best.ghost", run, problem)) << problem;
  const ProcessResult r = vexo("ghost-info " + dir_ + "/best.ghost");
  EXPECT_EQ(r.code, 0) << r.output;
  for (const char* line : {"track: Track_03", "car: Car_02", "time: 01:23:457 (83457 ms)",
                           "length: 250 poses, 5.00 s at 50 steps a second", "splits: 20.000 41.500"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

// A refused command line writes nothing: not the store (the given one or the player's own),
// not the sounds into a content folder, not an output file.
TEST_F(Cli, BadOptionsAreRefusedBeforeAnythingIsWritten) {
  // Must live until the last case has run. The folder is only named, never created here, so its
  // mere existence later shows that a run fell back to the default place.
  const DefaultDataFolder home(dir_ + "/home");
  // Exists but stays empty, unlike "/missing", so the two ways a content folder can be wrong are
  // told apart.
  fs::create_directories(dir_ + "/not_content");
  testing_support::write_file(dir_ + "/a_file", "not a folder");
  // The data folder is not created beforehand, for the same check as the home folder. The space at
  // the end separates it from the option each case appends.
  const std::string run = "--headless --frames 1 --data-dir " + dir_ + "/data ";
  struct Case {
    std::string args;
    std::string expected;
  };
  // Cases that test the data folder itself, or use the report and validate commands, leave out the
  // common prefix and spell out their whole command line.
  const Case cases[] = {
      // numbers that parse but cannot work
      {run + "--frame-time nan", "--frame-time: expected a finite number, got nan"},
      {run + "--frame-time -nan", "--frame-time"},
      {run + "--frame-time inf", "--frame-time"},
      {run + "--frame-time 0", "--frame-time"},
      {run + "--seed -1", "--seed"},
      {run + "--window 99999999999x720", "--window"},
      {run + "--window 1280x720x", "--window"},
      {run + "--car -1", "--car"},
      {run + "--car 4", "--car 4: out of range, the first grid slot has 4 cars (0 to 3)"},
      {run + "--car 99", "--car 99: out of range"},
      // an empty path would have meant the default place
      {"--headless --frames 1 --data-dir ''", "--data-dir: an empty path"},
      {run + "--content ''", "--content: an empty path"},
      {run + "--dump ''", "--dump: an empty path"},
      {run + "--script ''", "--script: an empty path"},
      {run + "--screenshot ''", "--screenshot: an empty path"},
      {run + "--audio-file ''", "--audio-file: an empty path"},
      {run + "--results-json ''", "--results-json: an empty path"},
      {"report --out ''", "--out: an empty path"},
      // (--tracks Nope: should the empty path fall back to the game's content, no race runs)
      {"report --content '' --tracks Nope --out " + dir_ + "/out", "--content: an empty path"},
      {"validate --content ''", "--content: an empty path"},
      // folders
      {run + "--content " + dir_ + "/missing", "--content " + dir_ + "/missing: no such folder"},
      {run + "--content " + dir_ + "/not_content", "--content " + dir_ + "/not_content: not a content folder"},
      {run + "--dump " + dir_ + "/nowhere/dump.json", "--dump " + dir_ + "/nowhere/dump.json: no folder"},
      {run + "--results-json " + dir_, "--results-json " + dir_ + ": is a folder"},
      {run + "--script " + dir_ + "/missing.json", "missing.json"},
      {run + "--scene Nope", "--scene: no scene named \"Nope\""},
      {"--headless --frames 1 --data-dir " + dir_ + "/a_file", "--data-dir " + dir_ + "/a_file: is a file"},
  };
  for (const Case& c : cases) {
    ProcessResult r = vexo(c.args);
    EXPECT_NE(r.code, 0) << c.args;
    EXPECT_EQ(lines_of(r.output).size(), 1u) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    // Checked after each case, so a failure names the command line that wrote something.
    EXPECT_FALSE(fs::exists(dir_ + "/data")) << c.args;
    EXPECT_FALSE(fs::exists(dir_ + "/home")) << c.args;
  }
  // These paths are shared by several cases, so one look after the loop covers them all.
  EXPECT_FALSE(fs::exists(dir_ + "/missing")) << "no sounds written into a folder that is not there";
  EXPECT_TRUE(fs::is_empty(dir_ + "/not_content")) << "nor into a folder that holds no game";
  EXPECT_FALSE(fs::exists(dir_ + "/out"));
}

// Car 3 is the highest index accepted, the counterpart of the refused 4 above. The saves folder
// does not exist before the run, so the program has to create it along with the store.
TEST_F(Cli, StoreLivesInTheDataFolder) {
  ProcessResult r = vexo("--headless --frames 1 --car 3 --data-dir " + dir_ + "/saves");  // the last of 4 cars
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/saves/prefs.sqlite"));
}

}  // namespace
