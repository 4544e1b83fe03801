// Placeholder bodies; replaced by the championship manager's behaviour.
#include "game/championship/championship_state.h"

void championshipM::on_create() {}
void championshipM::on_start() {}
void championshipM::Vexo_Save_ChampionshipData() {}
void championshipM::Vexo_Load_ChampionshipData() {}
void championshipM::Vexo_UnlockTrackInArcadeAndTimeTrialMode(int) {}
void championshipM::Vexo_Init_Championship() {}
void championshipM::Vexo_LoadASceneWhenPlayIsPressed_MainMenu() {}
engine::Sequence championshipM::AsynchronousLoad() { co_return; }
void championshipM::StartAsynchronousLoad() {}
void championshipM::Vexo_CalculateResult(const std::vector<int>&, const std::vector<int>&) {}
void championshipM::AddPointsAndRank(const std::vector<int>&, const std::vector<int>&, int, std::vector<int>&,
                                     std::vector<int>&) {}
std::string championshipM::StateText(const std::vector<bool>&) { return {}; }
std::vector<bool> championshipM::ParseState(std::string_view) { return {}; }
int championshipM::ChampionshipCount() const { return 0; }
bool championshipM::IsUnlocked(int) const { return false; }
