#pragma once
// The display's resolutions as the operating system reports them.

#include <vector>

namespace engine {

/// One resolution of a display: its size in pixels and refresh rate in hertz (0: unknown).
struct DisplayMode {
  int width = 0;
  int height = 0;
  int refresh = 0;
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

/// The modes of display `display` (0: the first), in SDL's order (largest first, then by
/// refresh rate). Needs the video subsystem started (a Window open); empty when it is not or
/// the display reports none (one debug line says why).
std::vector<DisplayMode> display_modes(int display = 0);

}  // namespace engine
