#pragma once
// Running the built game as a player's shell would: one command line, its exit code and
// everything it printed (standard output and error together).

#include <string>

namespace testing_support {

struct ProcessResult {
  int code;            ///< the exit code; -1 when the game did not exit normally
  std::string output;  ///< standard output and standard error, interleaved
};

/// Runs the game of this build with `args` and waits for it.
ProcessResult run_vexo(const std::string& args);

}  // namespace testing_support
