// Placeholder bodies; replaced by the press-a-key page.
#include "game/championship/menu_transition.h"
VEXO_REGISTER_COMPONENT(MenuTransition)
void MenuTransition::on_update() {}
engine::Sequence MenuTransition::Vexo_Wait() { co_return; }
engine::Sequence MenuTransition::Vexo_I_LoadNewTrackChampionship_MainMenu() { co_return; }
engine::Sequence MenuTransition::Vexo_I_LoadNewTrackChampionship_Track() { co_return; }
void MenuTransition::Vexo_RestartChampionship() {}
void MenuTransition::Vexo_LoadNextChampionshipTrack() {}
void MenuTransition::Vexo_Change_whichButtonIsPressed(int) {}
