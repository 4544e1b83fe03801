// Placeholder bodies; replaced by the championship page.
#include "game/championship/v2_championship.h"
VEXO_REGISTER_COMPONENT(v2_Championship)
void v2_Championship::on_start() {}
void v2_Championship::InitChampionshipWhenScenStart(int) {}
void v2_Championship::InitChampionship(int) {}
void v2_Championship::NextChamp() {}
void v2_Championship::LastChamp() {}
void v2_Championship::SelectANewChampionship(int) {}
void v2_Championship::Vexo_LoadFirstChampionshipTrack() {}
void v2_Championship::Vexo_RememberChampionship(int) {}
void v2_Championship::Vexo_SelectLastChampionship() {}
std::string v2_Championship::TrackCountText(int) const { return {}; }
void v2_Championship::FillSlot(int, int) {}
void v2_Championship::HideSlot(int) {}
void v2_Championship::Focus(engine::GameObject*) {}
championshipM* v2_Championship::Manager() { return nullptr; }
