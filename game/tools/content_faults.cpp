#include "game/tools/content_faults.h"

#include <algorithm>
#include <utility>

namespace content_check {

FaultPlace FaultPlace::at_field(std::string f) const {
  FaultPlace p = *this;
  p.field = std::move(f);
  return p;
}

std::string fault_line(const FaultPlace& place, const std::string& what) {
  std::string m = place.file;
  if (!place.object.empty()) m += ": object '" + place.object + "'";
  if (!place.component.empty()) m += ": component '" + place.component + "'";
  if (!place.field.empty()) m += ": field '" + place.field + "'";
  return m + ": " + what;
}

void ContentFaults::add_line(std::string line) {
  // A fault met twice (two cars reading the same missing file) is still one fault.
  if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(std::move(line));
}

}  // namespace content_check
