#pragma once
// What the race configuration assets must hold, for `vexo validate`:
//   * InventoryGlobalPrefs has its entry 0, which the race manager reads in
//     every mode;
//   * InventoryCar has at least one grid slot, every slot lists at least one
//     car template, and every car template can race (car_template_check.h).

#include "engine/data/asset.h"
#include "game/tools/content_context.h"

/// Checks `asset` when it is one of the race configuration assets; `where` names its file.
void check_race_config(engine::Asset& asset, const content_check::FaultPlace& where,
                       content_check::ContentContext& context);
