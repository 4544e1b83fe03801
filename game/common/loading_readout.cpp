/*
 * Turns a fraction into a whole-percent progress line, rounding halves away from zero and grouping
 * digits by thousands.
 */
#include "game/common/loading_readout.h"

#include <cmath>

std::string LoadingReadout(float progress) {
  std::string digits = std::to_string(std::lround(progress * 100.0f));
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return "Loading " + digits + "%";
}
