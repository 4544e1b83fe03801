#pragma once
// `vexo validate`: loads every scene of the build list and every template and
// asset, and reports each authoring fault the game would otherwise meet at run
// time, one line per fault naming file, object and field.

#include <string>

struct ValidateOptions {
  std::string content;  ///< the content folder (default: the game's own)
};

/// Prints every fault to standard error; returns 0 when there is none, 1 otherwise.
int run_validate(const ValidateOptions& options);
