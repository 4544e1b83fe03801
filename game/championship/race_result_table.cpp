// Placeholder bodies; replaced by the arcade results table.
#include "game/championship/race_result_table.h"
VEXO_REGISTER_COMPONENT(RaceResultTable)
void RaceResultTable::on_update() {}
std::vector<int> RaceResultTable::RaceOrder(const LapCounter&) { return {}; }
