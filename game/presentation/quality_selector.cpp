/*
 * Drives the quality check marks and a resolution picker from the platform's current state.
 * on_start finds the candidate that matches the screen, ChooseResolution moves it and updates only
 * the text, and ValidateResolution applies it to the display. The resolution list is fetched anew
 * in each of these calls, so currentResolution is an index that must be checked against the list
 * at hand before use.
 */
#include "game/presentation/quality_selector.h"

#include <string>

#include "engine/core/log.h"
#include "engine/platform/display_platform.h"

VEXO_REGISTER_COMPONENT(QualitySelector)

namespace {

/// `i` wrapped into [0, n).
int wrap(int i, int n) { return ((i % n) + n) % n; }

}  // namespace

std::string QualitySelector::owner() const { return "QualitySelector on '" + game_object().name + "'"; }

void QualitySelector::show(int width, int height) {
  if (txt_Resolution) txt_Resolution->text = std::to_string(width) + "x" + std::to_string(height);
}

void QualitySelector::on_start() {
  for (std::size_t i = 0; i < l_QualityCheckmarks.size(); ++i)
    if (!l_QualityCheckmarks[i])
      engine::log::warning(owner() + ": l_QualityCheckmarks[" + std::to_string(i) +
                           "] is empty; level " + std::to_string(i) + " shows no check mark");
  const engine::DisplayPlatform& display = engine::display_platform();
  const engine::DisplayMode screen = display.current_resolution();
  show(screen.width, screen.height);
  const std::vector<engine::DisplayMode> list = display.resolutions();
  // The loop does not stop at a match, so the last entry of that size wins; with no match
  // currentResolution keeps its earlier value.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].width == screen.width && list[i].height == screen.height) currentResolution = static_cast<int>(i);
  InitQualitySettingsOnScreen();
}

void QualitySelector::ChooseQualitySettings(int quality) {
  // A refused level returns before the check marks are touched, so they keep showing the level in
  // use.
  if (!engine::Quality::set_level(quality, owner())) return;
  InitQualitySettingsOnScreen();
}

void QualitySelector::InitQualitySettingsOnScreen() {
  const int level = engine::Quality::level();
  for (std::size_t i = 0; i < l_QualityCheckmarks.size(); ++i)
    if (l_QualityCheckmarks[i]) l_QualityCheckmarks[i]->set_active(static_cast<int>(i) == level);
}

void QualitySelector::ChooseResolution(int value) {
  const std::vector<engine::DisplayMode> list = engine::display_platform().resolutions();
  const int n = static_cast<int>(list.size());
  if (n == 0) return;  // nothing to choose from: the text keeps the screen's size
  // With 5 entries, an index of 7 becomes 2, which makes the lookups below valid.
  currentResolution = wrap(currentResolution, n);  // the list may have changed since the set-up
  const int start = currentResolution;
  LastHeightResolution = list[static_cast<std::size_t>(start)].height;
  LastWidthResolution = list[static_cast<std::size_t>(start)].width;
  // At most one full turn: a list with no other size ends on the entry it started from.
  for (int steps = 0; steps < n; ++steps) {
    // wrap keeps backward steps in range too: from 0 with -1 and 5 entries it gives 4.
    currentResolution = wrap(currentResolution + value, n);
    const engine::DisplayMode& m = list[static_cast<std::size_t>(currentResolution)];
    show(m.width, m.height);
    // With sizes A, B, B, C and a start at index 1, a step of +1 passes index 2, which has the
    // same size, and stops at 3.
    if (m.width != LastWidthResolution || m.height != LastHeightResolution) return;
    if (currentResolution == start) return;
  }
  currentResolution = start;
  show(LastWidthResolution, LastHeightResolution);
}

void QualitySelector::ValidateResolution() {
  const std::vector<engine::DisplayMode> list = engine::display_platform().resolutions();
  // An index can outlive the list it was chosen from, so it is tested before the lookup; an empty
  // list is passed over without a warning.
  if (currentResolution < 0 || currentResolution >= static_cast<int>(list.size())) {
    if (!list.empty())
      engine::log::warning(owner() + ": currentResolution " + std::to_string(currentResolution) +
                           " is not in the display's list of " + std::to_string(list.size()) +
                           " resolutions; nothing applied");
    return;
  }
  const engine::DisplayMode& m = list[static_cast<std::size_t>(currentResolution)];
  engine::display_platform().set_resolution(m.width, m.height, true);
}
