// `vexo online` as players run it: a host and two clients as separate processes on this
// machine race three laps (two driven by the computer, one by an input script) and all three
// print the same results and the same final state hash. And the command's refusals.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/run_vexo.h"
#include "support/test_world.h"

namespace {

/// A UDP port nobody uses on 127.0.0.1 right now.
uint16_t free_port() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (fd >= 0) close(fd);
    return 0;
  }
  close(fd);
  return ntohs(a.sin_port);
}

/// A game process started now and read to its end later, so that several run at once.
class Running {
 public:
  explicit Running(const std::string& args) {
    const std::string cmd = std::string(VEXO_BINARY_DIR) + "/apps/vexo " + args + " 2>&1";
    pipe_ = popen(cmd.c_str(), "r");
  }
  ~Running() {
    if (pipe_) pclose(pipe_);
  }
  testing_support::ProcessResult wait() {
    if (!pipe_) return {-1, "cannot start"};
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe_)) out.append(buf.data(), n);
    const int status = pclose(pipe_);
    pipe_ = nullptr;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }

 private:
  FILE* pipe_ = nullptr;
};

/// From the results table's heading to the state hash line, both included; empty when missing.
std::string results_of(const std::string& output) {
  const size_t from = output.find("place  car");
  const size_t hash = output.find("state hash: ", from == std::string::npos ? 0 : from);
  if (from == std::string::npos || hash == std::string::npos) return {};
  const size_t end = output.find('\n', hash);
  return output.substr(from, end == std::string::npos ? std::string::npos : end - from + 1);
}

TEST(OnlineLoopback, AHostAndTwoClientsFinishTheSameRace) {
  const uint16_t port = free_port();
  ASSERT_NE(port, 0);
  const std::string at = "127.0.0.1:" + std::to_string(port);
  const std::string common = " --log-level warning --timeout 60";
  const std::string script = testing_support::content_dir() + "/scripts/test_ground_accelerate.json";
  Running host("online host --port " + std::to_string(port) +
               " --players 3 --track Track_01 --laps 3 --name Host --autopilot" + common);
  Running pilot("online join " + at + " --name Pilot --car 1 --autopilot" + common);
  Running scripted("online join " + at + " --name Scripted --script " + script + common);
  const testing_support::ProcessResult runs[] = {host.wait(), pilot.wait(), scripted.wait()};
  const char* names[] = {"host", "autopilot client", "scripted client"};

  std::vector<std::string> results;
  for (size_t k = 0; k < 3; ++k) {
    ASSERT_EQ(runs[k].code, 0) << names[k] << ":\n" << runs[k].output;
    results.push_back(results_of(runs[k].output));
    ASSERT_FALSE(results.back().empty()) << names[k] << " printed no results:\n" << runs[k].output;
  }
  EXPECT_EQ(results[1], results[0]) << "host:\n" << results[0] << "autopilot client:\n" << results[1];
  EXPECT_EQ(results[2], results[0]) << "host:\n" << results[0] << "scripted client:\n" << results[2];
  EXPECT_TRUE(std::regex_search(results[0], std::regex("state hash: [0-9a-f]{16}\n$"))) << results[0];
  // Four places on the grid: three players' cars and a computer car; someone finished.
  const std::string table = results[0].substr(0, results[0].find("state hash"));
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 5) << table;
  EXPECT_TRUE(std::regex_search(table, std::regex("\n1 +\\S+ +\\S+ +[0-9]+:[0-9]{2}:[0-9]{3}"))) << table;
}

TEST(OnlineLoopback, ARaceThatCannotBeginEndsWithOneLine) {
  const uint16_t port = free_port();
  ASSERT_NE(port, 0);
  const testing_support::ProcessResult nobody =
      testing_support::run_vexo("online join 127.0.0.1:" + std::to_string(port) + " --autopilot");
  EXPECT_EQ(nobody.code, 1) << nobody.output;
  EXPECT_NE(nobody.output.find("vexo: online: Could not reach a host at 127.0.0.1:" + std::to_string(port) + "."),
            std::string::npos)
      << nobody.output;

  struct Refused {
    const char* args;
    const char* names;
  };
  const Refused cases[] = {
      {"online host --players 5", "--players"},
      {"online host --laps 0", "--laps"},
      {"online host --track ../x", "--track"},
      {"online join", "address"},
      {"online join 127.0.0.1:99999", "99999"},
      {"online host --track Track_99", "Track_99"},
      {"online", "subcommand"},
  };
  for (const Refused& c : cases) {
    const testing_support::ProcessResult r = testing_support::run_vexo(c.args);
    EXPECT_NE(r.code, 0) << c.args;
    EXPECT_NE(r.output.find(c.names), std::string::npos) << c.args << ":\n" << r.output;
  }
}

}  // namespace
