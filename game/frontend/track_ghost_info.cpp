/*
 * Each update polls the menu's CurrentScene and the ghost switch, and rebuilds the line only when
 * either differs from the pair last shown, which keeps GhostLine's file read out of the other
 * frames.
 */
#include "game/frontend/track_ghost_info.h"

#include <filesystem>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/frontend/main_menu.h"
#include "game/progress/ghost_file.h"
#include "game/progress/ghost_race.h"
#include "game/progress/leaderboard_system.h"

VEXO_REGISTER_COMPONENT(TrackGhostInfo)

std::string TrackGhostInfo::GhostLine(const std::string& scene) {
  if (!GhostRace::GhostsOn(world())) return "Ghosts off (Options)";
  const std::string path = GhostRace::TrackGhostPath(world(), scene);
  std::error_code ec;
  GhostRun run;
  std::string problem;
  // The order matters: the file is loaded only once it is known to exist, and run.track is
  // compared only after a successful load. A ghost recorded on another track counts as none.
  if (path.empty() || !std::filesystem::exists(path, ec) || !LoadGhost(path, run, problem) || run.track != scene)
    return "No ghost yet: set a time";
  // Milliseconds become seconds here: a timeMs of 175768 is passed on as about 175.768.
  return "Ghost to beat: " + LeaderboardSystem::F_Timer(static_cast<float>(run.timeMs) * 0.001f);
}

void TrackGhostInfo::on_update() {
  engine::Text* text = txt_Ghost.get();
  engine::GameObject* holder = world().find(MainMenu::kObjectName);
  const MainMenu* menu = holder ? holder->get_component<MainMenu>() : nullptr;
  if (!text || !menu) return;
  const int cur = menu->CurrentScene;
  const bool on = GhostRace::GhostsOn(world());
  if (cur == shown_ && on == shownOn_) return;
  // Stored only once both the text and the menu were found, so a frame without them does not use
  // up the change.
  shown_ = cur;
  shownOn_ = on;
  text->text = cur >= 0 && cur < static_cast<int>(menu->SceneName.size()) ? GhostLine(menu->SceneName[static_cast<size_t>(cur)]) : "";
}
