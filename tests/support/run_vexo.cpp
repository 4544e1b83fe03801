/*
 * Runs the built program through a shell pipe and gathers its merged output until the pipe closes.
 */
#include "support/run_vexo.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testing_support {

ProcessResult run_vexo(const std::string& args) {
  const std::string cmd = std::string(VEXO_BINARY_DIR) + "/apps/vexo " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "cannot start: " + cmd};
  std::string out;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  // Reading to the end comes first: a child blocked on a full pipe would never exit.
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace testing_support
