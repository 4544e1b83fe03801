// The game executable from the outside: options, errors, dumps.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/test_world.h"

namespace {

struct ProcessResult {
  int code;
  std::string output;  // standard output and error together
};

ProcessResult vexo(const std::string& args) {
  std::string cmd = std::string(VEXO_BINARY_DIR) + "/apps/vexo " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("cli"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(Cli, SampleSceneRunsHeadlessAndDumpsItsFields) {
  ProcessResult r = vexo("--headless --scene Sample --frames 120 --frame-time 0.02 --log-level debug --data-dir " + dir_ +
               " --dump " + dir_ + "/dump.json");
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
  EXPECT_EQ(fields["stepsSeen"], 120);
  EXPECT_EQ(fields["wakeCount"], 2);  // started at 0.02 s: wakes at 1.02 s and 2.02 s
  EXPECT_EQ(probe["children"][0]["name"], "Child");
}

TEST_F(Cli, ErrorsAreOneClearLineAndNonZero) {
  struct Case {
    std::string args;
    std::string expected;
  };
  testing_support::write_file(dir_ + "/content/project.json",
                              R"({"scenes": [{"name": "Broken", "file": "scenes/broken.json"}]})");
  testing_support::write_file(dir_ + "/content/scenes/broken.json",
                              R"({"objects": [{"name": "Thing", "components": [{"type": "LifecycleProbe", "fields": {"interval": "soon"}}]}]})");
  const Case cases[] = {
      {"--bogus", "--bogus"},
      {"--headless --scene Nope --data-dir " + dir_, "no scene named \"Nope\""},
      {"--headless --frames 1 --content " + dir_ + "/content --data-dir " + dir_,
       "scenes/broken.json: object 'Thing': component 'LifecycleProbe': field 'interval': expected a number"},
      {"--headless --script " + dir_ + "/missing.json --data-dir " + dir_, "missing.json"},
  };
  for (const Case& c : cases) {
    ProcessResult r = vexo(c.args);
    EXPECT_NE(r.code, 0) << c.args;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST_F(Cli, StoreLivesInTheDataFolder) {
  ProcessResult r = vexo("--headless --frames 1 --data-dir " + dir_ + "/saves");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/saves/prefs.sqlite"));
}

}  // namespace
