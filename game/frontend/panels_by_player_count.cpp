#include "game/frontend/panels_by_player_count.h"

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"

VEXO_REGISTER_COMPONENT(PanelsByPlayerCount)

void PanelsByPlayerCount::on_update() {
  // An inactive page gets no frames: a gap in the frame numbers means it has just opened again.
  const uint64_t frame = world().frame_count();
  if (!seen_ || frame != last_frame_ + 1) Apply();
  seen_ = true;
  last_frame_ = frame;
}

void PanelsByPlayerCount::Apply() {
  const bool two = world().store().get_int(PrefKeys::HowManyPlayers) == 2;
  for (auto& o : onePlayer)
    if (engine::GameObject* g = o.get()) g->set_active(!two);
  for (auto& o : twoPlayers)
    if (engine::GameObject* g = o.get()) g->set_active(two);
}
