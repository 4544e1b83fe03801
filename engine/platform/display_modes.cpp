/*
 * Copies SDL's mode list for one display into plain structs, asking SDL afresh on each call.
 */
#include "engine/platform/display_modes.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"

namespace engine {

std::vector<DisplayMode> display_modes(int display) {
  std::vector<DisplayMode> modes;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return modes;
  const int count = SDL_GetNumDisplayModes(display);
  if (count < 0) {
    log::debug(std::string("no display modes: ") + SDL_GetError());
    return modes;
  }
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    // Modes that SDL fails to read or gives no size are skipped, so the result can be shorter than
    // count.
    if (SDL_GetDisplayMode(display, i, &m) == 0 && m.w > 0 && m.h > 0) modes.push_back({m.w, m.h, m.refresh_rate});
  }
  return modes;
}

}  // namespace engine
