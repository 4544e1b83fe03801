#include "engine/platform/screen_saver.h"

#include <SDL.h>

namespace engine {

namespace {
bool awake_chosen = false;
}  // namespace

void ScreenSaver::keep_awake(bool awake) {
  awake_chosen = awake;
  // The hint covers a video system started later; SDL reads it when video starts.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, awake ? "0" : "1");
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (awake)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

bool ScreenSaver::kept_awake() { return awake_chosen; }

}  // namespace engine
