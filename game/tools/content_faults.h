#pragma once
// The faults `vexo validate` finds in the content folder, one line each, in
// the loader's own format so that every designer-facing message reads alike:
//   "<file>: object '<object>': component '<component>': field '<field>': <what>"
// Parts that do not apply are left out.

#include <string>
#include <vector>

namespace content_check {

/// Where a fault lies. `file` is relative to the content folder; the rest may be empty.
struct FaultPlace {
  std::string file;
  std::string object;
  std::string component;
  std::string field;

  /// The same place, one field further in.
  FaultPlace at_field(std::string f) const;
};

/// The line for a fault at `place`.
std::string fault_line(const FaultPlace& place, const std::string& what);

/// The faults found so far, in the order they were found.
class ContentFaults {
 public:
  /// Adds a line that already names its place (a loader error, a game log line).
  void add_line(std::string line);
  void add(const FaultPlace& place, const std::string& what) { add_line(fault_line(place, what)); }
  const std::vector<std::string>& lines() const { return lines_; }
  bool empty() const { return lines_.empty(); }
  size_t size() const { return lines_.size(); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace content_check
