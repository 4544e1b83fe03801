#include "game/race/kmh.h"

#include <algorithm>
#include <cmath>

#include "game/race/cam_follow.h"
#include "game/race/game_manager.h"
#include "game/vehicle/car_controller.h"

VEXO_REGISTER_COMPONENT(KMH)

std::string KMH::SpeedText(float kmh) {
  // The car reports whole numbers; print them without fraction digits.
  if (kmh == std::floor(kmh) && std::fabs(kmh) < 1e9f) return "KMH: " + std::to_string(static_cast<long long>(kmh));
  std::string s = std::to_string(kmh);
  s.erase(s.find_last_not_of('0') + 1);
  return "KMH: " + s;
}

void KMH::Show(engine::Text& text, float kmh, float& shown) {
  // A text emptied since it was written (a page reset) is written again.
  if (kmh == shown && !text.text.empty()) return;
  text.text = SpeedText(kmh);
  shown = kmh;
}

void KMH::on_update() {
  Game_Manager* gm = gManager.get();
  if (!gm) return;
  const auto& cars = gm->list_Cars;
  const size_t p1 = static_cast<size_t>(std::max(gm->playerOneSlot, 0));
  if (engine::Text* t = txtP1.get(); p1 < cars.size() && cars[p1] && t) Show(*t, cars[p1]->Vexo_KMH(), shownP1_);
  if (engine::Text* t = txtP2.get();
      cars.size() > 1 && cars[1] && t && gm->cam_P2 && gm->cam_P2->game_object().active_in_hierarchy())
    Show(*t, cars[1]->Vexo_KMH(), shownP2_);
}
