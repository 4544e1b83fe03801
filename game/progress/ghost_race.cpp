/*
 * Records player 1's run in a time trial while replaying an earlier one beside it, and keeps the
 * faster. Starting decides whether the component works at all and loads the ghost; physics steps
 * then record and replay poses, while frames compare split times and time out the gap text.
 * Recording and replay share step_, which stands still during a pause, so equal indices mean equal
 * race time. Either kind of update may see the finish first, and finished_ lets Finish run once.
 */
#include "game/progress/ghost_race.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/data_files.h"
#include "engine/store/store.h"
#include "game/common/game_modes.h"
#include "game/common/math_helpers.h"
#include "game/common/pref_keys.h"
#include "game/progress/lap_counter.h"
#include "game/progress/leaderboard_system.h"
#include "game/race/game_manager.h"
#include "game/track/car_path_follow.h"
#include "game/vehicle/car_controller.h"

VEXO_REGISTER_COMPONENT(GhostRace)

namespace {

std::string Where(const GhostRace& g) { return "GhostRace on '" + g.game_object().name + "': "; }

LapCounter* FindLapCounter(const engine::World& world) {
  engine::GameObject* line = world.find(LapCounter::kObjectName);
  return line ? line->get_component<LapCounter>() : nullptr;
}

// Null until the race manager has a first car; callers then skip their work for that step or
// frame.
engine::GameObject* PlayerOneCar() {
  Game_Manager* manager = Game_Manager::instance.get();
  if (!manager || manager->list_Cars.empty() || !manager->list_Cars[0]) return nullptr;
  return &manager->list_Cars[0]->game_object();
}

/// Distance along the line the car has covered since the clock started, over all laps.
float Covered(const engine::GameObject& car) {
  const CarPathFollow* path = car.get_component<CarPathFollow>();
  if (!path || !path->Track) return 0.0f;
  // Lap 1 adds no full length: on lap 3 of a 1000-unit line, 250 units in, the result is 2250.
  return static_cast<float>(path->iLapCounter - 1) * path->Track->Length + path->progressDistance;
}

float LapLength(const engine::GameObject& car) {
  const CarPathFollow* path = car.get_component<CarPathFollow>();
  return path && path->Track ? path->Track->Length : 0.0f;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

/// Whether a shape is a blob shadow (a dark see-through quad): the ghost has none.
bool IsBlobShadow(const engine::MeshRenderer& mr) {
  return mr.primitive == engine::Primitive::Quad && mr.transparent();
}

}  // namespace

// One string for the whole program, returned by reference so that the caller can set it; it
// outlives scene changes.
std::string& GhostRace::CommandLineGhost() {
  static std::string path;
  return path;
}

bool GhostRace::GhostsOn(engine::World& world) {
  const engine::Store& store = world.store();
  // A key that was never stored counts as on.
  return !store.has_key(kGhostsOnKey) || store.get_int(kGhostsOnKey) != 0;
}

std::string GhostRace::TrackGhostPath(engine::World& world, std::string_view track) {
  return GhostPath(engine::data_folder_of(world.store().path()), track);
}

// An empty folder name means nothing is kept on disk. Entries with another extension stay.
void GhostRace::DeleteAllGhosts(engine::World& world) {
  const std::string folder = engine::data_folder_of(world.store().path());
  if (folder.empty()) return;
  std::error_code ec;
  const std::filesystem::path ghosts = std::filesystem::path(folder) / "ghosts";
  if (!std::filesystem::exists(ghosts, ec)) return;
  for (const auto& entry : std::filesystem::directory_iterator(ghosts, ec))
    if (entry.path().extension() == ".ghost" && !std::filesystem::remove(entry.path(), ec))
      engine::log::warning(entry.path().string() + ": cannot delete the ghost: " + ec.message());
}

std::string GhostRace::GapText(float seconds) {
  // Rounding to whole milliseconds comes first, so sign and digits agree: -0.0004 gives "0.000"
  // without a minus, and -1.25 becomes -1250 and then "-1.250".
  const int ms = static_cast<int>(std::lround(seconds * 1000.0f));
  if (ms == 0) return "0.000";
  char text[32];
  std::snprintf(text, sizeof text, "%c%d.%03d", ms > 0 ? '+' : '-', std::abs(ms) / 1000, std::abs(ms) % 1000);
  return text;
}

bool GhostRace::check_fields(std::string& field, std::string& problem) const {
  // CheckSplit divides the lap by this number, so it must not be 0.
  if (splitsPerLap < 1 || splitsPerLap > 64) {
    field = "splitsPerLap";
    problem = "must be 1 to 64, is " + std::to_string(splitsPerLap);
    return false;
  }
  // Written as a negation so that NaN is refused too.
  if (!(gapShowSeconds >= 0.0f)) {
    field = "gapShowSeconds";
    problem = "must be 0 or more";
    return false;
  }
  return true;
}

void GhostRace::on_start() {
  if (txt_Gap) txt_Gap->game_object().set_active(false);
  engine::World& w = world();
  const bool timeTrial = w.store().get_string(PrefKeys::Which_GameMode) == GameMode::TimeTrial;
  // A ghost given on the command line overrides the switch, but not the need for time-trial mode.
  active_ = timeTrial && (GhostsOn(w) || !CommandLineGhost().empty());
  if (!active_) return;
  lapCounter_ = FindLapCounter(w);  // looked up once: the frame and the physics step read it
  // The track and step must be set before LoadGhost, which compares the file with them.
  recording_.track = w.scenes().active_scene_name();
  recording_.step = w.fixed_delta_time();
  LoadGhost();
}

void GhostRace::LoadGhost() {
  const std::string& given = CommandLineGhost();
  const std::string path = given.empty() ? TrackGhostPath(world(), recording_.track) : given;
  if (path.empty()) return;
  std::error_code ec;
  // Only the track's own file may be missing silently; a missing file that was asked for goes on
  // to the warning below.
  if (given.empty() && !std::filesystem::exists(path, ec)) return;  // no best run yet
  std::string problem;
  GhostRun run;
  // The leading :: picks the free function, which the member of the same name hides.
  if (!::LoadGhost(path, run, problem)) {
    engine::log::warning(path + ": the ghost is not used: " + problem);
    return;
  }
  if (run.track != recording_.track) {
    engine::log::warning(path + ": field 'track': the ghost was driven on \"" + run.track + "\", not on \"" +
                         recording_.track + "\"; it is not used");
    return;
  }
  // Poses are replayed by step index, not by time: a ghost recorded at 0.02 s a step would run
  // twice as fast in a game stepping at 0.01 s.
  if (std::fabs(run.step - recording_.step) > 1e-6f) {
    engine::log::warning(path + ": field 'step': recorded at " + std::to_string(run.step) + " s a step, the game steps " +
                         std::to_string(recording_.step) + " s; it is not used");
    return;
  }
  ghost_ = std::move(run);
  hasGhost_ = true;
}

void GhostRace::BuildGhostCar(const engine::GameObject& look) {
  engine::World& w = world();
  // The lambda receives itself as self because it has no name to call for the children. Only
  // transforms and shapes are copied, and inactive children are left out with all below them.
  const auto copy = [&](auto&& self, const engine::GameObject& from, engine::GameObject* parent) -> engine::GameObject& {
    engine::GameObject& to = w.create_object("Ghost_" + from.name, parent);
    // LapCounter gathers cars and counts crossings by the "Car" tag, so another tag keeps the
    // ghost out of both.
    to.tag = "Ghost";
    to.transform.set_local_position(from.transform.local_position());
    to.transform.set_local_rotation(from.transform.local_rotation());
    to.transform.set_local_scale(from.transform.local_scale());
    if (const auto* mr = from.get_component<engine::MeshRenderer>(); mr && mr->enabled() && !IsBlobShadow(*mr)) {
      auto& shape = to.add_component<engine::MeshRenderer>();
      shape.primitive = mr->primitive;
      shape.size = mr->size;
      shape.offset = mr->offset;
      shape.rotation = mr->rotation;
      shape.lit = mr->lit;
      shape.model = mr->model;
      shape.texture = mr->texture;
      shape.textureScale = mr->textureScale;
      shape.set_mesh(mr->mesh());
      // The tint multiplies each channel, and alpha is replaced: red 0.8 with the default tint
      // 0.55 gives 0.44.
      shape.color = engine::Color{mr->color.r * ghostColor.r, mr->color.g * ghostColor.g, mr->color.b * ghostColor.b,
                                  ghostColor.a};
    }
    for (const engine::GameObject* child : from.children())
      if (child->active_self()) self(self, *child, &to);
    return to;
  };
  engine::GameObject& root = copy(copy, look, nullptr);
  // Recorded poses are world poses, so the look's own placement is dropped. The car stays hidden
  // until PlaceGhost gives it one.
  root.transform.set_local_position(engine::Vector3(0.0f));
  root.transform.set_local_rotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  root.set_active(false);
  ghostCar_ = &root;
}

void GhostRace::PlaceGhost() {
  engine::GameObject* car = ghostCar_.get();
  if (!car) return;
  // With 500 poses, steps 0 to 499 show the ghost and step 500 hides it.
  if (step_ >= ghost_.poses.size()) {
    car->set_active(false);  // the ghost's run is over
    return;
  }
  const GhostPose& pose = ghost_.poses[step_];
  car->transform.set_position(pose.position);
  car->transform.set_rotation(pose.rotation);
  car->set_active(true);
}

void GhostRace::on_fixed_update() {
  if (!active_ || finished_) return;
  LapCounter* lap = lapCounter_.get();
  engine::GameObject* car = PlayerOneCar();
  // Leaving before step_ moves freezes recording and replay together, so a pause does not shift
  // one against the other.
  if (!lap || !car || !lap->startTimer || lap->b_Pause) return;
  if (!started_) {
    started_ = true;
    // Later distances are measured from here, so the car's place on the grid does not count toward
    // the first split.
    coveredAtStart_ = Covered(*car);
    recording_.car = car->name;
    if (hasGhost_) {
      // The ghost looks like the car it was driven in when that car's template is at hand.
      const std::string tpl = "templates/cars/" + Lower(ghost_.car) + ".json";
      std::error_code ec;
      const engine::GameObject* look = car;
      if (std::filesystem::exists(world().assets().full_path(tpl), ec)) {
        try {
          look = &world().assets().load_template(tpl);
        } catch (const std::exception&) {
          // A template that fails to load costs only the look; the ghost then borrows player 1's
          // shapes.
          look = car;
        }
      }
      BuildGhostCar(*look);
    }
  }
  // Past the limit the run goes on without new poses, which keeps the file within what DecodeGhost
  // accepts.
  if (recording_.poses.size() < kMaxGhostPoses)
    recording_.poses.push_back({car->transform.position(), car->transform.rotation()});
  if (hasGhost_) PlaceGhost();
  // Raised after both uses, so the first recorded pose and the ghost's pose 0 fall on the same
  // step.
  ++step_;
  if (!lap->raceFinished.empty() && lap->raceFinished[0]) Finish();
}

void GhostRace::on_update() {
  if (!active_ || !started_) return;
  // Comes before the finished_ test, so a gap still on show at the finish is hidden in time.
  if (gapTimer_ > 0.0f) {
    gapTimer_ -= world().delta_time();
    if (gapTimer_ <= 0.0f && txt_Gap) txt_Gap->game_object().set_active(false);
  }
  if (finished_) return;
  LapCounter* lap = lapCounter_.get();
  if (!lap) return;
  if (!lap->b_Pause) CheckSplit(lap->Timer);
  // The finish is met in a physics step; the frame's update comes after it, so a run that
  // ends with this frame (the command line's --until) still keeps its ghost.
  if (!lap->raceFinished.empty() && lap->raceFinished[0]) Finish();
}

void GhostRace::CheckSplit(float raceTime) {
  engine::GameObject* car = PlayerOneCar();
  if (!car) return;
  const float length = LapLength(*car);
  // Without a length every split would lie at distance 0, and the loop below would fill the list
  // at once.
  if (length <= 0.0f) return;
  const float split = length / static_cast<float>(splitsPerLap);
  const float covered = Covered(*car) - coveredAtStart_;
  // A loop, as one frame may pass several splits, which then share a race time. With a 1000-unit
  // lap in 4 splits, covered 520 and nextSplit_ 1, the mark at 500 is recorded and the one at 750
  // ends the loop.
  while (covered >= split * static_cast<float>(nextSplit_ + 1) && recording_.splits.size() < kMaxGhostSplits) {
    const std::size_t i = recording_.splits.size();
    recording_.splits.push_back(raceTime);
    ++nextSplit_;
    // The split is already recorded by now, so a run without a ghost still collects times for its
    // own file.
    if (!hasGhost_ || i >= ghost_.splits.size()) continue;
    // Negative means ahead: 12.0 against the ghost's 12.25 gives -0.25. A tie takes aheadColor.
    const float gap = raceTime - ghost_.splits[i];
    gaps_.push_back(gap);
    if (engine::Text* text = txt_Gap.get()) {
      text->text = GapText(gap);
      text->color = gap <= 0.0f ? aheadColor : behindColor;
      text->game_object().set_active(true);
      gapTimer_ = gapShowSeconds;
    }
  }
}

int GhostRace::BestTableTimeMs() {
  const std::string stored = world().store().get_string(PrefKeys::SceneLead(recording_.track));
  // Stays INT_MAX when the table has no positive time, so a first finish counts as a best.
  int best = INT_MAX;
  for (const auto& entry : LeaderboardSystem::ParseTable(stored, nullptr))
    if (entry.total > 0) best = std::min(best, entry.total);
  return best;
}

void GhostRace::Finish() {
  finished_ = true;
  if (ghostCar_) ghostCar_->set_active(false);
  LapCounter* lap = lapCounter_.get();
  if (!lap || lap->carTime.empty()) return;
  // LapCounter converts the stored score with the same function, so both times are in the same
  // milliseconds.
  recording_.timeMs = SecondsToStoredMs(lap->carTime[0]);
  const std::string path = TrackGhostPath(world(), recording_.track);
  if (path.empty() || recording_.timeMs <= 0) return;
  int best = BestTableTimeMs();
  GhostRun kept;
  std::string problem;
  std::error_code ec;
  // A kept ghost that cannot be read has no say, so a run that beats the table replaces it.
  if (std::filesystem::exists(path, ec) && ::LoadGhost(path, kept, problem)) best = std::min(best, kept.timeMs);
  // A tie keeps the old ghost. With 61200 in the table and 60900 in the ghost, a run of 61000 is
  // not saved.
  if (recording_.timeMs >= best) return;
  if (!SaveGhost(path, recording_, problem)) {
    engine::log::error(path + ": the new best run is not kept as the ghost: " + problem);
    return;
  }
  saved_ = true;
  engine::log::info(Where(*this) + "new best " + LeaderboardSystem::F_Timer(static_cast<float>(recording_.timeMs) * 0.001f) +
                    " kept as the ghost of " + recording_.track);
}
