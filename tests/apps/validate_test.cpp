// `vexo validate` from the outside: the shipped content passes (so every CI run
// checks it), and a broken copy fails with its fault line and a count.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/test_world.h"

namespace {

struct Outcome {
  int code;
  std::string out;  // standard output
  std::string err;  // standard error
};

Outcome validate(const std::string& args, const std::string& errFile) {
  // A pipe from popen carries one stream, so standard error goes to a file of its own and the two
  // can be checked apart.
  const std::string cmd = std::string(VEXO_BINARY_DIR) + "/apps/vexo validate " + args + " 2>" + errFile;
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  // The pipe has been read to its end by now, so the child cannot hang on a full pipe. Waiting for
  // it here also means the error file is complete before it is opened below.
  const int status = pclose(p);
  std::string err;
  if (FILE* f = fopen(errFile.c_str(), "r")) {
    while (size_t n = fread(buf.data(), 1, buf.size(), f)) err.append(buf.data(), n);
    fclose(f);
  }
  // The wait status is not the exit code itself. A run ended by a signal gives -1, which matches
  // neither the 0 nor the 1 the tests expect.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err};
}

class Validate : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("validate-cli"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(Validate, ShippedContentPassesWithASummaryLine) {
  const Outcome r = validate("", dir_ + "/err.txt");
  EXPECT_EQ(r.code, 0) << r.err;
  // Even a warning on standard error fails this test, whatever the exit code.
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find(" scenes, "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" assets: no faults\n"), std::string::npos) << r.out;
}

TEST_F(Validate, ABrokenCopyFailsWithItsFaultLineAndACount) {
  const std::string content = dir_ + "/content";
  // The damage is done to a copy in the temporary folder, so the shipped content stays whole for
  // other tests.
  std::filesystem::copy(testing_support::content_dir(), content, std::filesystem::copy_options::recursive);
  std::filesystem::remove(content + "/pictures/tracks/Track_01.png");
  const Outcome r = validate("--content " + content, dir_ + "/err.txt");
  EXPECT_EQ(r.code, 1);
  // A failing run must not print the summary line as well.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("scenes/menu.json: object 'ScrollMenu_Manager': component 'MainMenu': field "
                       "'TableSpriteList[0]': no picture file 'pictures/tracks/Track_01.png'"),
            std::string::npos)
      << r.err;
  // The number before the word is left open, so one missing picture may count as several faults.
  EXPECT_NE(r.err.find(" faults\n"), std::string::npos) << r.err;
}

}  // namespace
