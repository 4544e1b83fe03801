#pragma once
// LogCapture: while it lives, the warning and error lines the game writes are
// kept here instead of going to standard error. `vexo validate` runs a scene's
// creation calls under one, since a warning or an error written while a scene
// opens is an authoring fault the player would otherwise meet. Captures nest:
// the innermost one gets the lines, and the one outside it gets them again
// once the inner one is gone.

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace content_check {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// The lines written so far (warnings and errors), in order.
  const std::vector<std::string>& lines() const { return lines_; }
  /// Forgets the lines written so far.
  void clear() { lines_.clear(); }

 private:
  void install();

  std::vector<std::string> lines_;
  engine::log::Level previous_;
  LogCapture* outer_;
};

}  // namespace content_check
