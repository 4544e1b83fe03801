/*
 * Runs the content validator over one folder and turns its result into console output and an exit
 * code: faults and their count go to standard error, while a clean result is one line on standard
 * output.
 */
#include "apps/validate.h"

#include <iostream>

#include "game/tools/content_validator.h"

int run_validate(const ValidateOptions& options) {
  const content_check::ValidationResult r = content_check::validate_content(options.content);
  for (const std::string& line : r.faults) std::cerr << line << "\n";
  const std::string counts = std::to_string(r.scenes) + " scenes, " + std::to_string(r.templates) + " templates, " +
                             std::to_string(r.assets) + " assets";
  if (!r.faults.empty()) {
    std::cerr << counts << ": " << r.faults.size() << (r.faults.size() == 1 ? " fault" : " faults") << "\n";
    return 1;
  }
  std::cout << counts << ": no faults\n";
  return 0;
}
