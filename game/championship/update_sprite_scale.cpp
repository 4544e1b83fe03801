// The standings' track preview.
#include "game/championship/update_sprite_scale.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/championship/championship_state.h"

VEXO_REGISTER_COMPONENT(UpdateSpriteScale)

namespace {

std::string Where(const UpdateSpriteScale& u) { return "UpdateSpriteScale on '" + u.game_object().name + "': "; }

/// The championship manager on "championshipManager", or nullptr with one error line.
championshipM* Manager(const UpdateSpriteScale& u) {
  // A missing object and an object without the component both end as nullptr here, so callers have
  // a single case to test.
  engine::GameObject* holder = u.world().find(championshipM::kObjectName);
  championshipM* manager = holder ? holder->get_component<championshipM>() : nullptr;
  if (!manager)
    engine::log::error(Where(u) + "no object '" + std::string(championshipM::kObjectName) +
                       "' with a championshipM; no track preview");
  return manager;
}

}  // namespace

void UpdateSpriteScale::Vexo_UpdateNextTrackSprite() {
  // Without a manager the call stops here, so ShowTrack does not look it up again and log the same
  // error twice.
  if (championshipM* manager = Manager(*this)) ShowTrack(manager->currentTrackInTheList);
}

void UpdateSpriteScale::Vexo_UpdateTrackSprite() { ShowTrack(0); }

// `t` counts from zero. The manager, championship and index checks all come before the first
// widget is written, so a failed check leaves the previous preview standing.
void UpdateSpriteScale::ShowTrack(int t) {
  championshipM* manager = Manager(*this);
  if (!manager) return;
  const championshipInventory::_Championship* championship = manager->CurrentChampionship();
  if (!championship) return;  // reported by the manager
  const int pictures = static_cast<int>(championship->scenesSprite.size());
  const int names = static_cast<int>(championship->TracksName.size());
  // The picture and the name come from separate lists whose lengths may differ, so the index must
  // fit both. With 4 pictures and 3 names, track 3 is refused. Negative values must be caught
  // before the cast to size_t.
  if (t < 0 || t >= pictures || t >= names) {
    engine::log::error(Where(*this) + "track " + std::to_string(t) + " is outside championship " +
                       std::to_string(manager->currentSelectedChampionship) + " (" + std::to_string(pictures) +
                       " pictures in 'scenesSprite', " + std::to_string(names) +
                       " names in 'TracksName'); no track preview");
    return;
  }
  const std::string& picture = championship->scenesSprite[static_cast<size_t>(t)];
  // An empty picture entry also keeps the old name and position, and logs nothing.
  if (picture.empty()) return;

  // Each widget reference is tested on its own, so one missing field costs an error line while the
  // others still update.
  if (trackSprite)
    trackSprite->sprite = picture;
  else
    engine::log::error(Where(*this) + "field 'trackSprite' is empty");
  if (trackName)
    trackName->text = championship->TracksName[static_cast<size_t>(t)];
  else
    engine::log::error(Where(*this) + "field 'trackName' is empty");
  // The total is the number of names, not pictures: t = 1 with 4 names gives "Track 2/4".
  if (trackPositionInList)
    trackPositionInList->text = "Track " + std::to_string(t + 1) + "/" + std::to_string(names);
  else
    engine::log::error(Where(*this) + "field 'trackPositionInList' is empty");
}
