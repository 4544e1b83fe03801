// Placeholder bodies; replaced by the results screen.
#include "game/championship/time_result.h"
VEXO_REGISTER_COMPONENT(TimeResult)
void TimeResult::on_start() {}
void TimeResult::on_update() {}
void TimeResult::Vexo_InstantiateScorePrefab(int) {}
void TimeResult::PlayerName(int, engine::Text*, int) {}
std::string TimeResult::F_Timer(float) { return {}; }
std::string TimeResult::PlacingMessage(int) { return {}; }
std::string TimeResult::OrdinalSuffix(int) { return {}; }
int TimeResult::CoinsForPlace(int) { return 0; }
void TimeResult::Vexo_NextTrackOrRestartChampionship() {}
void TimeResult::Vexo_NextTrackOrRestartChampionship_Part2(const std::vector<int>&, const std::vector<int>&) {}
void TimeResult::Vexo_checkIfNewChampionshipNeedToBeUnlocked(const std::vector<int>&, const std::vector<int>&) {}
void TimeResult::Vexo_RestartChampionship() {}
void TimeResult::Vexo_LoadNextChampionshipTrack() {}
std::string TimeResult::StandingsName(int, int) const { return {}; }
void TimeResult::RecordFinishers() {}
void TimeResult::FadeSounds() {}
void TimeResult::CompleteRows() {}
bool TimeResult::IsChampionship() const { return false; }
